#!/usr/bin/env bash
# Runs the real program on a virtual X display with a window manager and a
# tray host, and checks that its window lands exactly where the user left
# it: moved, hidden into the tray and shown again; moved, the program ended
# and started again, twice over (a window that creeps by its title bar's
# height shows on the first restart or the second).
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

require_tools Xvfb openbox trayer xdotool xprop xwininfo

fresh_home
# A dead bus: no autolaunched daemons, and Qt falls back to the XEmbed tray.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

start_xvfb
start_openbox
start_trayer

window_hidden() { ! window_visible; }

# Started, hidden into the tray at start, then shown from the tray icon.
start_and_show() {
    "$program" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
    wait_for 10 main_window >/dev/null && [ -n "$(main_window)" ] || { fail "no main window appeared"; return 1; }
    wait_for 5 window_hidden || { fail "the window did not hide after start"; return 1; }
    show_from_tray
}
show_from_tray() {
    local try
    for try in 1 2 3; do
        click_tray 1
        wait_for 5 window_visible && return 0
    done
    fail "the tray icon did not show the window"
    return 1
}
# The session ending (as at log-out) stores the placement.
end_program() {
    kill -TERM "$main_pid"
    wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null" || fail "the program did not end"
}

# The window's own area on the screen, "WIDTHxHEIGHT+X+Y", once the window
# manager has settled it (the same answer twice, a moment apart).
placement() {
    local w before="" now
    w=$(main_window)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        now="${WIDTH}x${HEIGHT}+$X+$Y"
        [ "$now" = "$before" ] && break
        before=$now
        sleep 0.3
    done
    echo "$now"
}
# move_to X Y: the frame's top left to X,Y, as a drag by the title bar does.
move_to() {
    local w; w=$(main_window)
    xdotool windowmove "$w" "$1" "$2"
    moved() {
        eval "$(xdotool getwindowgeometry --shell "$w")"
        ((X >= $1 && X < $1 + 60 && Y >= $2 && Y < $2 + 80))
    }
    wait_for 5 moved "$1" "$2" || fail "the window manager did not move the window to $1,$2"
}
# same_place WHAT EXPECTED
same_place() {
    local now; now=$(placement)
    if [ "$now" = "$2" ]; then pass "$1 ($now)"; else fail "$1: at $now, left at $2"; fi
}

# --- 1. Hidden into the tray and shown again: the same place.
start_and_show || finish placement
move_to 300 200
left=$(placement)
w=$(main_window)
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key --window "$w" Escape
wait_for 5 window_hidden || fail "Esc did not hide the window"
show_from_tray
same_place "shown again from the tray" "$left"

# --- 2. Moved, ended, started again: the same place, twice over.
for round in 1 2; do
    move_to $((150 + 60 * round)) $((120 + 40 * round))
    left=$(placement)
    end_program
    start_and_show || finish placement
    same_place "restart $round" "$left"
done

# --- 3. Not moved at all: a restart keeps it where it stood.
left=$(placement)
end_program
start_and_show || finish placement
same_place "restart without a move" "$left"
end_program

finish placement
