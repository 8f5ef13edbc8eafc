#!/usr/bin/env bash
# Runs the real program on a virtual X display with a window manager and a
# tray host, and checks that its window lands exactly where the user left
# it: after the first start's centring, the program ended and started
# again; moved, hidden into the tray and shown again; moved, the program
# ended and started again, twice over (a window that creeps by its title
# bar's height shows on the first restart or the second). Last, a second
# start while it runs: silent from the autostart entry, the window shown from
# the menu.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

require_tools Xvfb openbox trayer xdotool xprop xwininfo dbus-daemon

fresh_home
# A private session bus carries "tallyroll show"; with no StatusNotifierItem
# host on it Qt puts the icon in the XEmbed tray.
start_private_bus
start_xvfb
start_openbox
start_trayer

window_hidden() { ! window_visible; }
# The main window among the program's windows of that name: the tray icon
# may carry the name too, and is far smaller.
main_window() {
    local id
    for id in $(xdotool search --all --pid "$main_pid" --name '^Tallyroll$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
        if ((${WIDTH:-0} >= 100)); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Started, hidden into the tray at start, then shown.
start_and_show() {
    "$program" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
    wait_for 10 main_window >/dev/null && [ -n "$(main_window)" ] || { fail "no main window appeared"; return 1; }
    wait_for 5 window_hidden || { fail "the window did not hide after start"; return 1; }
    show_window
}
# As the tray icon or the menu entry does: "tallyroll show" over the bus.
show_window() {
    "$program" show >>"$log" 2>&1 || { fail "tallyroll show failed"; return 1; }
    wait_for 5 window_visible || { fail "the window did not show"; return 1; }
}
# Esc as a person presses it: a click in the list gives it the keyboard.
hide_with_esc() {
    local w; w=$(main_window)
    xdotool mousemove --window "$w" 200 200 click 1
    window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; }
    wait_for 5 window_active || fail "the click did not make the window the active one"
    xdotool key Escape
    wait_for 5 window_hidden || fail "Esc did not hide the window"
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

# --- 1. The first start (nothing stored, the window centred), ended and
# started again: the same place.
start_and_show || finish placement
left=$(placement)
end_program
start_and_show || finish placement
same_place "the first restart" "$left"

# --- 2. Hidden into the tray and shown again: the same place.
move_to 300 200
left=$(placement)
hide_with_esc
show_window
same_place "shown again after Esc" "$left"

# --- 3. Moved, ended, started again: the same place, twice over.
for round in 1 2; do
    move_to $((150 + 60 * round)) $((120 + 40 * round))
    left=$(placement)
    end_program
    start_and_show || finish placement
    same_place "restart $round" "$left"
done

# --- 4. Not moved at all: a restart keeps it where it stood.
left=$(placement)
end_program
start_and_show || finish placement
same_place "restart without a move" "$left"

# --- 5. A second start while the window is in the tray: the autostart
# entry's stays silent, the menu's shows the running window, where it was.
hide_with_esc
timeout 20 "$program" --autostart >>"$log" 2>&1
check "a second start from the autostart entry ends at once" [ $? -eq 0 ]
sleep 1
check "a second start from the autostart entry leaves the window in the tray" window_hidden
timeout 20 "$program" >>"$log" 2>&1
check "a second start from the menu ends at once" [ $? -eq 0 ]
wait_for 5 window_visible && pass "a second start from the menu shows the running window" ||
    fail "a second start from the menu did not show the running window"
same_place "shown by a second start" "$left"
end_program

finish placement
