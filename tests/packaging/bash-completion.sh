#!/usr/bin/env bash
# The bash completion of lorvane-cli, run as bash runs it: commands, options,
# code pages and the files each command reads.
# usage: bash-completion.sh LORVANE_CLI COMPLETION_SCRIPT
set -uo pipefail
cli=$1
source /usr/share/bash-completion/bash_completion || exit 1
source "$2" || exit 1
# Outside a real completion there is no display to change.
compopt() { :; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch a.pcb b.SCH c.lia d.net e.txt
mkdir sub

# What completing LINE offers, sorted, on one line. The words are split as
# bash splits them, with "=" a word of its own.
offered() {
    local line="$cli $1"
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *[\ =] ]] && [[ $line != *= ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lorvane_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}

failed=0
while IFS='|' read -r typed expected; do
    got=$(offered "$typed")
    if [[ $got != "$expected" ]]; then
        echo "completing '$typed': got '$got', expected '$expected'" >&2
        failed=1
    fi
done <<'CASES'
sc|scan
pin|pinswap
--v|--version
scan --c|--codepage
rename --m|--map
rename board.pcb --co|--codepage --copy
unique --p|--postfix
scan --codepage |1250 1251 1252
scan --codepage 125|1250 1251 1252
scan --codepage=125|1250 1251 1252
autorename a.pcb --mask |
scan |a.pcb b.SCH c.lia sub
repeats |a.pcb b.SCH c.lia sub
tango |d.net sub
wirelist |d.net sub
pinswap |c.lia sub
unique --postfix AB |c.lia sub
rename a.pcb --map |a.pcb b.SCH c.lia d.net e.txt sub
renumber a.pcb --map-out |a.pcb b.SCH c.lia d.net e.txt sub
renumber a.pcb --order up-|up-left up-right
renumber a.pcb --bottom |continue separate
renumber a.pcb --grid |
renumber a.pcb --b|--bottom --bottom-start
renumber a.pcb |a.pcb b.SCH c.lia sub
scan -- |a.pcb b.SCH c.lia sub
scan -- --c|
pinswap -- --codepage |c.lia sub
CASES

# Nothing offers the program's version after a command.
if [[ $(offered "scan --") == *--version* ]]; then
    echo "completing 'scan --' offers --version" >&2
    failed=1
fi
exit $failed
