# Shared by the scripts that drive the real window on a virtual X display
# (scripts/gui-smoke, scripts/package-check, scripts/test-windows): waits for
# windows and for what keys do, and what a failed wait leaves to read.

# How much longer than on a quiet machine a step may take: the load per
# core, rounded up, between 1 and 5. A window on a busy machine (under wine
# above all) takes several times as long to come as on a quiet one.
load_scale() {
    awk -v n="$(getconf _NPROCESSORS_ONLN)" \
        '{ s = int($1 / n + 0.999); print (s < 1 ? 1 : (s > 5 ? 5 : s)) }' /proc/loadavg
}

# Runs COMMAND until it succeeds, for up to SECONDS; false when it never did.
wait_for() {  # SECONDS COMMAND...
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

# The first window whose title matches REGEX, waited for up to SECONDS;
# empty when none came. Further arguments go to xdotool search (such as
# --onlyvisible). Not xdotool's own --sync: Debian 12's xdotool ends with
# an X error (BadWindow) when any window goes away while it looks, which
# menus, dialogs and wine's windows do all the time, so on a loaded machine
# a window that was there was never found. The search is asked again until
# the time is up.
window_titled() {  # REGEX SECONDS [SEARCH OPTIONS...]
    local regex="$1" end=$((SECONDS + $2)) found
    shift 2
    while :; do
        found="$(xdotool search "$@" --name "$regex" 2>/dev/null | head -n1 || true)"
        if [ -n "$found" ] || [ $SECONDS -ge $end ]; then
            echo "$found"
            return 0
        fi
        sleep 0.2
    done
}

# Whether a window titled REGEX is on the display now.
window_shows() {  # REGEX [SEARCH OPTIONS...]
    [ -n "$(window_titled "$1" 0 "${@:2}")" ]
}

# Whether no window titled REGEX is on the display: asked twice, since a
# search the X error cut short finds nothing too.
window_gone() {  # REGEX [SEARCH OPTIONS...]
    ! window_shows "$@" && sleep 0.2 && ! window_shows "$@"
}

# Presses KEYS in window WIN (activated first, as a user's click would)
# until COMMAND succeeds within SECONDS of a press, up to three presses: a
# key sent before the window takes the focus is lost.
press_until() {  # WIN KEYS SECONDS COMMAND...
    local win="$1" keys="$2" seconds="$3" try
    shift 3
    for try in 1 2 3; do
        xdotool windowactivate --sync "$win" key --clearmodifiers $keys 2>/dev/null || true
        wait_for "$seconds" "$@" && return 0
    done
    return 1
}

# What was on the display when a wait failed: every window with a title (the
# same X error can cut a search short, so it is asked again) and a
# screenshot saved as SHOT.
show_display() {  # SHOT
    local ids="" try w
    for try in 1 2 3 4 5; do
        ids="$(xdotool search --name . 2>/dev/null)" && break
        sleep 0.2
    done
    echo "windows on the display:"
    for w in $ids; do
        echo "  $w $(xdotool getwindowname "$w" 2>/dev/null || echo '(gone)')"
    done
    import -window root "$1" 2>/dev/null && echo "the screen: $1"
    return 0
}

# Starts openbox and waits until it manages the display, so the first window
# is placed and activated as under a desktop; its process id is in OPENBOX.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    OPENBOX=$!
    wait_for 30 window_manager_runs || echo "openbox did not take the display in 30 s" >&2
}
window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null
}
