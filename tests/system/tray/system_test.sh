#!/usr/bin/env bash
# Runs the real program on a virtual X display with a window manager and a
# tray host, and checks what a person would see: it hides into the tray at
# start, the icon opens it, a second copy leaves at once, another program's
# broken file turns it red and a good one clears it, items are added, raised
# and copied through the real editor and keys, "Выход" ends it, and its
# placement comes back at the next start.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

require_tools Xvfb openbox trayer xdotool xclip import xprop xwininfo

fresh_home
# A dead bus: no autolaunched daemons, and Qt falls back to the XEmbed tray.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

start_xvfb
start_openbox
start_trayer

start_program() {
    # The sound service says in the log what it asked for.
    QT_LOGGING_RULES="tallyroll.sound.info=true" "$program" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
}
window_hidden() { ! window_visible; }

# pixel X Y: the colour at a screen point as "#RRGGBB".
pixel() {
    import -silent -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# A point in the list's empty area: below the rows, above the scroll bar.
empty_area_is_red() {
    local w; w=$(main_window)
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)))" = "#FF0000" ]
}

# The program's visible windows, one id a line (the tray icon among them).
program_windows() { xdotool search --all --onlyvisible --pid "$main_pid" 2>/dev/null; }
# A popup menu of the program's on the screen: a visible override-redirect
# window straight on the root (the tray icon is also override-redirect, but
# sits inside the tray host).
menu_open() {
    local id
    for id in $(program_windows); do
        xwininfo -id "$id" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)' &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
menu_closed() { ! menu_open; }
# The tray icon sits in the tray host: a visible window of the program's that
# is not the main window.
tray_icon_ready() {
    local main id; main=$(main_window)
    for id in $(program_windows); do
        [ "$id" != "$main" ] && return 0
    done
    return 1
}

# Opens the tray menu (up to three right clicks, each given 5 s to show it)
# and picks its last entry, "Выход". False when the menu never opened.
exit_from_tray() {
    local try
    wait_for 10 tray_icon_ready || { echo "FAIL: the tray icon is not in the tray"; return 1; }
    for try in 1 2 3; do
        click_tray 3
        if wait_for 5 menu_open; then
            xdotool key Up Return
            wait_for 5 menu_closed
            return 0
        fi
        echo "the tray menu did not open (try $try)"
    done
    echo "FAIL: the tray menu did not open after 3 right clicks"
    return 1
}

# --- 1. Start: hidden into the tray, the icon there.
start_program
if wait_for 10 main_window >/dev/null && [ -n "$(main_window)" ]; then
    if wait_for 5 window_hidden; then pass "the window hides after start"; else fail "the window did not hide"; fi
else
    fail "no main window appeared"
fi
alive && pass "the program runs in the tray" || fail "the program ended after start"

# --- 2. A second start leaves at once and the first goes on.
second_start=$SECONDS
timeout 10 "$program" >>"$log" 2>&1
second_rc=$?
if [ "$second_rc" -eq 0 ] && ((SECONDS - second_start < 5)); then pass "a second copy exits at once"; else fail "second copy: rc=$second_rc"; fi
alive && pass "the first copy is still running" || fail "the first copy ended"

# --- 3. The tray icon opens the window.
click_tray 1
if wait_for 5 window_visible; then pass "a click on the tray icon shows the window"; else fail "the tray icon did not show the window"; fi

# --- 4. Another program's broken file turns it red; a good one clears it.
mkdir -p "$data_dir"
printf '<?xml version="1.0" encoding="utf-8"?>\n<Tallybook><NumberItem Name="broken"' >"$data_file"
if wait_for 5 empty_area_is_red; then pass "a broken data file turns the window red"; else fail "no red window for a broken file"; fi
cat >"$data_file" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Tallybook><NumberItem Name="Parcels" Value="7" CopyFormat="0"/></Tallybook>
XML
touch -d '+2 seconds' "$data_file"
empty_area_is_normal() { ! empty_area_is_red; }
if wait_for 5 empty_area_is_normal; then pass "a good data file clears the red"; else fail "the window stayed red after a good file"; fi

# --- 5. Exit with the window shown: placement stored.
w=$(main_window)
xdotool windowsize "$w" 520 380
xdotool windowmove "$w" 200 150
# The window manager has applied both: the size asked for, and the place
# (the frame's top left at 200,150, so the window itself a border and a
# title bar further in).
placed() {
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 520 ] && [ "$HEIGHT" = 380 ] && ((X >= 200 && X < 260 && Y >= 150 && Y < 230))
}
wait_for 5 placed || fail "the window manager did not apply the size and place asked for"
eval "$(xdotool getwindowgeometry --shell "$w")"
saved_w=$WIDTH saved_h=$HEIGHT saved_x=$X saved_y=$Y
exit_from_tray || fail "no tray menu (window shown)"
if wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null"; then pass "\"Выход\" ends the program (window shown)"; else fail "\"Выход\" did not end the program (window shown)"; fi
if grep -rqsE 'Window( |%20)placement' "$XDG_CONFIG_HOME"; then pass "the placement is stored"; else fail "no stored placement under $XDG_CONFIG_HOME"; fi

# --- 6. The placement comes back; exit with the window hidden.
start_program
wait_for 10 main_window >/dev/null
wait_for 5 window_hidden
click_tray 1
wait_for 5 window_visible
w=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$w")"
if [ "$WIDTH" = "$saved_w" ] && [ "$HEIGHT" = "$saved_h" ] &&
    ((X - saved_x < 40 && saved_x - X < 40 && Y - saved_y < 40 && saved_y - Y < 40)); then
    pass "the placement is restored (${WIDTH}x${HEIGHT}+$X+$Y)"
else
    fail "placement ${WIDTH}x${HEIGHT}+$X+$Y, stored ${saved_w}x${saved_h}+$saved_x+$saved_y"
fi

# --- 7. Add an item through the real editor, raise it, copy it.
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key --window "$w" Insert
editor_open() { xdotool search --onlyvisible --pid "$main_pid" --name 'Добавление элемента' >/dev/null 2>&1; }
if wait_for 5 editor_open; then
    pass "Insert opens the editor"
    xdotool type --delay 20 "Invoices"
    xdotool key Tab Tab
    xdotool type --delay 20 "41"
    xdotool key Tab Tab
    xdotool type --delay 20 '"INV-"000000'
    xdotool key Return
    if wait_for 5 grep -q 'Name="Invoices"' "$data_file"; then pass "the new item is saved"; else fail "the new item is not in the data file"; fi
else
    fail "Insert did not open the editor"
fi
# "Invoices" sorts before "Parcels": the first row. A click gives the list
# the focus, Home selects its first row. X delivers the keys in order, once
# the main window is the active one again (the editor has closed).
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; }
wait_for 5 window_active || fail "the main window did not become active again"
xdotool mousemove --window "$w" 40 84 click 1
xdotool key Home plus
if wait_for 5 grep -q 'Name="Invoices" Value="42"' "$data_file"; then pass "\"+\" raises the value"; else fail "\"+\" did not raise the value"; fi
xdotool key ctrl+Insert
if wait_for 5 bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "INV-000042" ]'; then
    pass "Ctrl+Insert copies the rendered value"
else
    fail "clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)'"
fi
if wait_for 5 grep -q 'canberra event "bell"' "$log"; then
    pass "the copy asks the sound theme for its \"bell\" through canberra"
else
    fail "the copy asked canberra for no sound"
fi

# Hide it again with Esc, then exit from the tray while hidden.
xdotool key Escape
wait_for 5 window_hidden && pass "Esc hides the window" || fail "Esc did not hide the window"
exit_from_tray || fail "no tray menu (window hidden)"
if wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null"; then pass "\"Выход\" ends the program (window hidden)"; else fail "\"Выход\" did not end the program (window hidden)"; fi

# --- 8. "Выход" on several fresh starts.
for round in 1 2 3; do
    start_program
    wait_for 10 main_window >/dev/null
    wait_for 5 window_hidden
    exit_from_tray || fail "no tray menu on fresh start $round"
    if wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null"; then pass "\"Выход\" on fresh start $round"; else fail "\"Выход\" refused on fresh start $round"; kill "$main_pid"; fi
done

echo "---- program output"
cat "$log"
finish system
