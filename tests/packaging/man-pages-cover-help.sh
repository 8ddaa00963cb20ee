#!/usr/bin/env bash
# Every command, option and environment variable that the programs' --help
# names must be in their manual page, so the pages grow with the programs.
# usage: man-pages-cover-help.sh LORVANE_CLI LORVANE MAN_DIR
set -euo pipefail
cli=$1 gui=$2 man_dir=$3
failed=0

# The page as plain text: roff font changes and escapes taken out.
page_text() {
    sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\(em/-/g' "$1"
}

# The command names listed under a "commands:" heading of a help text.
commands_in() {
    awk 'tolower($0) ~ /^[a-z ]*commands:[ \t]*$/ { inside = 1; next }
         inside && /^[ \t]+[a-z]/ { print $1; next }
         { inside = 0 }'
}

# Long options and LORVANE_ variables a help text names.
words_in() {
    grep -o -E -e '--[a-z][a-z0-9-]*|LORVANE_[A-Z0-9_]+' | sort -u
}

# Each WORD must stand in the page as a whole word (not inside a longer one).
require() {
    local page=$1 what=$2 word text
    shift 2
    text=$(page_text "$page")
    for word in "$@"; do
        if ! grep -q -E -e "(^|[^A-Za-z0-9_-])${word}([^A-Za-z0-9_-]|$)" <<<"$text"; then
            echo "$(basename "$page"): $what $word from --help is missing" >&2
            failed=1
        fi
    done
}

top=$("$cli" --help)
mapfile -t commands < <(commands_in <<<"$top")
if [ ${#commands[@]} -lt 2 ]; then
    echo "found no commands in lorvane-cli --help" >&2
    exit 1
fi
help_texts=$top
for c in "${commands[@]}"; do
    help_texts+=$'\n'$("$cli" "$c" --help)
done
require "$man_dir/lorvane-cli.1" command "${commands[@]}"
mapfile -t words < <(words_in <<<"$help_texts")
require "$man_dir/lorvane-cli.1" option "${words[@]}"

mapfile -t words < <("$gui" --help | words_in)
if [ ${#words[@]} -lt 2 ]; then
    echo "found no options in lorvane --help" >&2
    exit 1
fi
require "$man_dir/lorvane.1" option "${words[@]}"

exit $failed
