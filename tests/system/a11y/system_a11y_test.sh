#!/usr/bin/env bash
# Runs the real program on a virtual X display with a window manager, a tray
# host and the accessibility bus, and uses it as a person with a screen
# reader and no mouse would: every control it reaches has a spoken name, one
# item goes from creation to copy with keys alone, the history popups and the
# preview open from the keyboard, and a data file that fails to load is
# announced, not only painted red. What the screen reader reads is taken from
# the accessibility bus (a11y_probe.py); every control is listed as
# role | name | description.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# What the list's accessible description must say while the data file
# cannot be read (a case-insensitive regular expression).
LOAD_FAILED_PATTERN='не удалось|ошибк'

source "$here/../lib.sh"

require_tools Xvfb setxkbmap openbox trayer xdotool xclip xprop xwininfo dbus-daemon dbus-send
find_a11y_launcher
find_python 'import pyatspi' python3-pyatspi

fresh_home

# probe ARGS...: one question to the accessibility bus; its ok:/FAIL: lines
# count as this test's own.
probe() {
    local out rc n
    out=$("$python" "$here/a11y_probe.py" --pid "$main_pid" "$@" 2>&1)
    rc=$?
    [ -n "$out" ] && echo "$out"
    n=$(grep -c '^FAIL:' <<<"$out")
    if [ "$rc" -ne 0 ] && [ "$n" -eq 0 ]; then
        fail "a11y_probe.py $1 ended with status $rc"
    fi
    failures=$((failures + n))
}

# type_into PLACE TEXT: types into the focused box of the editor. With the
# Russian keyboard map every letter typed has a key of its own; should a key
# still be lost, the box is read back and typed again, at most three times.
type_into() {
    local place=$1 text=$2 attempt
    for attempt in 1 2 3; do
        xdotool key Home shift+End
        xdotool type --delay 50 "$text"
        if "$python" "$here/a11y_probe.py" --pid "$main_pid" --timeout 2 focus "$place" "typed" --text "$text" >/dev/null 2>&1; then
            return 0
        fi
        echo "  typing '$text' again (attempt $attempt did not arrive whole)"
    done
}

start_xvfb
# A Russian keyboard, as the program's users have: xdotool types a letter
# missing from the map by remapping a spare key for it, and the program may
# read that key before the new map arrives, losing the letter.
setxkbmap -layout ru || { echo "FAIL: setxkbmap could not set the Russian keyboard"; exit 1; }
start_openbox
start_trayer

start_a11y_session

"$program" >>"$log" 2>&1 &
main_pid=$!
pids+=("$main_pid")
window_hidden() { ! window_visible; }
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
write_items() {
    # ITEM...: each "name|value|format"; a new time so the change is seen.
    mkdir -p "$data_dir"
    {
        echo '<?xml version="1.0" encoding="utf-8"?>'
        echo -n '<Tallybook>'
        local item name value format
        for item in "$@"; do
            IFS='|' read -r name value format <<<"$item"
            format=${format//\"/\&quot;}
            echo -n "<NumberItem Name=\"$name\" Value=\"$value\" CopyFormat=\"$format\"/>"
        done
        echo '</Tallybook>'
    } >"$data_file.new"
    mv "$data_file.new" "$data_file"
    touch -d '+2 seconds' "$data_file"
}

# check_commands NAME VALUE WHERE: with NAME's row selected and holding
# VALUE, "+" twice and "-" once leave it one higher, and Ctrl+Insert copies
# it through its format "П-"000.
check_commands() {
    local item=$1 value=$2 where=$3
    saved_value() { grep -qs "Name=\"$item\" Value=\"$1\"" "$data_file"; }
    xdotool key plus
    if wait_for 5 saved_value $((value + 1)); then pass "\"+\" raises the selected item $where"; else fail "\"+\" did not raise the item $where"; fi
    xdotool key plus
    wait_for 5 saved_value $((value + 2))
    xdotool key minus
    if wait_for 5 saved_value $((value + 1)); then pass "\"-\" lowers the selected item $where"; else fail "\"-\" did not lower the item $where"; fi
    local copy; copy=$(printf 'П-%03d' $((value + 1)))
    xdotool key ctrl+Insert
    if wait_for 5 clipboard_is "$copy"; then
        pass "Ctrl+Insert copies $copy $where"
    else
        fail "Ctrl+Insert $where: the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', not '$copy'"
    fi
}

# --- 1. The program starts in the tray; its icon opens the window.
wait_for 10 main_window >/dev/null
wait_for 5 window_hidden
click_tray 1
if wait_for 5 window_visible; then pass "the tray icon shows the window"; else fail "the tray icon did not show the window"; fi
probe list-focus "when the window opens"

# --- 2. One item from creation to copy, keys only.
name="Письма входящие"
xdotool key Insert
probe tab-order
type_into 0 "$name"
probe focus 0 "the name box takes Cyrillic typing" --text "$name"
xdotool key Tab Tab
type_into 2 "41"
probe focus 2 "two Tabs reach the value box, which takes the value" --text "41"
xdotool key Tab Tab
type_into 4 '"П-"000'
probe focus 4 "two more Tabs reach the format box, which takes the format" --text '"П-"000'
xdotool key Return
if wait_for 5 grep -qs "Name=\"$name\" Value=\"41\"" "$data_file"; then pass "Enter saves the new item"; else fail "the new item is not in the data file"; fi
probe rows "$name"
probe list-focus "after the editor closes"
# The added row is the one in hand: selected, with no key.
probe selected 0
check_commands "$name" 41 "on a list of one"

# --- 3. More rows from the file (Cyrillic there too): Home, End and the arrows.
write_items "Акты|5|0" "$name|42|\"П-\"000" "Ящики|3|0"
probe rows "Акты" "$name" "Ящики"
# Each key moves to another row than the one before it.
probe selected 2 End
probe selected 0 Home
probe selected 1 Down
probe selected 0 Up
probe selected 2 End
probe selected 1 Up
check_commands "$name" 42 "on a list of three"

# --- 4. The editor by key: every name, the history popups, the preview.
xdotool key F2
probe focus 0 "F2 opens the editor with the focus in the name box" --text "$name"
probe names --editor
xdotool key Tab
probe focus 1 "Tab reaches the name history button"
probe popup "the name history" --key space --close Escape
xdotool key Tab Tab
probe focus 3 "Tab reaches the value history button"
probe popup "the value history" --key space --close Escape
xdotool key Tab Tab
probe focus 5 "Tab reaches the preview button"
probe window "Space on the preview shows the formatted value" "П-043" --key space --close Return
probe focus 4 "the focus is back in the format box after the preview"
xdotool key Tab Tab
probe focus 6 "Tab reaches the format history button"
probe popup "the format history" --key space --close Escape
xdotool key Escape
probe list-focus "after Escape closes the editor"

# Delete asks first; Escape keeps the item.
probe window "Delete asks before removing the item" "Удалить этот элемент?" --key Delete --close Escape
probe rows "Акты" "$name" "Ящики"

# --- 5. A file that cannot be read is announced, and the all-clear too.
printf '<?xml version="1.0" encoding="utf-8"?>\n<Tallybook><NumberItem Name="broken"' >"$data_file"
touch -d '+4 seconds' "$data_file"
probe description "the list announces that the data file failed to load" "$LOAD_FAILED_PATTERN"
write_items "Акты|5|0"
probe description "the announcement goes once the file loads again" "$LOAD_FAILED_PATTERN" --absent

if kill -0 "$main_pid" 2>/dev/null; then pass "the program is still running"; else fail "the program ended"; fi
echo "---- program output"
cat "$log"
finish accessibility
