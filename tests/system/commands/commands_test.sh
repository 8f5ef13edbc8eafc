#!/usr/bin/env bash
# The commands a script gives (list, get, raise, lower, copy, show) against
# the real program on a virtual X display with its own session bus, and
# against the data file when no program runs: what they print, their exit
# statuses, the file, the clipboard and the window.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

require_tools Xvfb openbox xdotool xclip xprop xwininfo dbus-daemon gdbus

fresh_home

# run ARGS...: the command's standard output, standard error and status in
# $out, $err and $rc.
run() {
    out=$("$program" "$@" 2>"$work/stderr")
    rc=$?
    err=$(cat "$work/stderr")
}

# expect STATUS OUT ERR ARGS...: one command and everything it shows.
expect() {
    local want_rc=$1 want_out=$2 want_err=$3; shift 3
    run "$@"
    if [ "$rc" = "$want_rc" ] && [ "$out" = "$want_out" ] && [ "$err" = "$want_err" ]; then
        pass "tallyroll $* -> $rc"
    else
        fail "tallyroll $*: rc=$rc (want $want_rc) out='$out' (want '$want_out') err=$(printf %q "$err") (want '$want_err')"
    fi
}

value_in_file() { grep -o "Name=\"$1\" Value=\"[0-9]*\"" "$data_file" | grep -o '[0-9]*"$' | tr -d '"'; }

# A private session bus: the program's name lives only here.
start_private_bus
start_xvfb
start_openbox

on_bus() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner io.github.duskfield.tallyroll 2>/dev/null | grep -q true
}
# The process that holds the name, as the bus daemon knows it.
program_pid() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetConnectionUnixProcessID io.github.duskfield.tallyroll 2>/dev/null |
        grep -o '[0-9][0-9]*' | tail -n 1
}

mkdir -p "$data_dir"
cat >"$data_file" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Tallybook>
<NumberItem Name="Top" Value="2147483647" CopyFormat=""/>
<NumberItem Name="Twice" Value="1" CopyFormat=""/>
<NumberItem Name="Twice" Value="2" CopyFormat=""/>
<NumberItem Name="Zero" Value="0" CopyFormat="0.00"/>
<NumberItem Name="Счёт" Value="41" CopyFormat="&quot;INV-&quot;000000"/>
</Tallybook>
XML

# --- 1. No program: the file itself.
list_41=$'Top\t2147483647\t2147483647\nTwice\t1\t1\nTwice\t2\t2\nZero\t0\t0.00\nСчёт\t41\tINV-000041'
expect 0 "$list_41" "" list
expect 0 "INV-000041" "" get "Счёт"
expect 0 "INV-000042" "" raise "Счёт"
[ "$(value_in_file "Счёт")" = 42 ] && pass "raise saved the file" || fail "file after raise: $(value_in_file "Счёт")"
expect 0 "INV-000041" "" lower "Счёт"
expect 0 "INV-000042" "" raise "Счёт"
expect 1 "" 'tallyroll: нет элемента "счёт"' get "счёт"
expect 1 "" 'tallyroll: имя "Twice" носят несколько элементов (2)' raise Twice
expect 1 "" 'tallyroll: значение "Top" нельзя увеличить: оно уже 2147483647' raise Top
expect 1 "" 'tallyroll: значение "Zero" нельзя уменьшить: оно уже 0' lower Zero
expect 2 "" 'tallyroll: команде get нужно имя элемента' get
expect 2 "" 'tallyroll: неизвестная команда "bump" (справка: tallyroll --help)' bump x
run --help
[ "$rc" = 0 ] && [[ $out == Использование:* ]] && [ -z "$err" ] && pass "--help" || fail "--help: rc=$rc"
on_bus && fail "a file command started the program" || pass "file commands start no program"

# --- 2. copy starts the program, then copies.
expect 0 "INV-000042" "" copy "Счёт"
on_bus && pass "copy started the program" || fail "the program is not on the bus after copy"
main_pid=$(program_pid)
[ -n "$main_pid" ] && pids+=("$main_pid")
# A session of its own: closing the terminal that ran the command (its
# session's hang-up) never reaches the program.
session_of() { sed -E 's/.*\) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f4; }
[ -n "$main_pid" ] && [ -n "$(session_of "$main_pid")" ] && [ "$(session_of "$main_pid")" != "$(session_of $$)" ] &&
    pass "the program copy started runs in a session of its own" ||
    fail "the program copy started shares the command's session ($(session_of "$main_pid"))"
clip() { xclip -o -selection clipboard 2>/dev/null; }
clip_is() { [ "$(clip)" = "$1" ]; }
wait_for 5 clip_is "INV-000042" && pass "copy put the text on the clipboard" || fail "clipboard: '$(clip)'"

# --- 3. The running program: raise --copy, the file, the list, the clipboard.
expect 0 "INV-000043" "" raise "Счёт" --copy
[ "$(value_in_file "Счёт")" = 43 ] && pass "the program saved the raise" || fail "file: $(value_in_file "Счёт")"
wait_for 5 clip_is "INV-000043" && pass "--copy copied the new text" || fail "clipboard: '$(clip)'"
expect 0 "${list_41/Счёт$'\t'41$'\t'INV-000041/Счёт$'\t'43$'\t'INV-000043}" "" list
expect 1 "" 'tallyroll: имя "Twice" носят несколько элементов (2)' get Twice
expect 1 "" 'tallyroll: значение "Top" нельзя увеличить: оно уже 2147483647' raise Top --copy
gdbus call --session -d io.github.duskfield.tallyroll -o /io/github/duskfield/tallyroll \
    -m io.github.duskfield.tallyroll.Counters.Get "Нет" >/dev/null 2>"$work/gdbus.err"
grep -q 'io.github.duskfield.tallyroll.Error.NoSuchItem' "$work/gdbus.err" &&
    pass "another program sees the D-Bus error name" || fail "gdbus: $(cat "$work/gdbus.err")"

# --- 4. show opens the window; the window's "+" and commands at once.
expect 0 "" "" show
wait_for 5 window_visible && pass "show opens the window" || fail "the window is not shown"
w=$(main_window)
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 40 84 click 1
xdotool key End
before=$(value_in_file "Счёт")
(for i in $(seq 20); do "$program" raise "Счёт" >/dev/null || echo "raise $i failed"; done) &
raiser=$!
for i in $(seq 20); do xdotool key --window "$w" plus; sleep 0.05; done
wait "$raiser"
all_steps() { [ "$(value_in_file "Счёт")" = $((before + 40)) ]; }
wait_for 10 all_steps && pass "20 window \"+\" and 20 commands at once all counted" ||
    fail "after 40 steps from $before: $(value_in_file "Счёт")"

# --- 5. The program ends; commands go back to the file.
kill -TERM "$main_pid"
gone() { ! kill -0 "$main_pid" 2>/dev/null; }
wait_for 10 gone || fail "the program did not end"
last=$(value_in_file "Счёт")
run raise "Счёт"
[ "$rc" = 0 ] && [ "$(value_in_file "Счёт")" = $((last + 1)) ] && pass "raise on the file after the program ended" ||
    fail "raise after the end: rc=$rc err=$err"

finish command
