#!/usr/bin/env bash
# The commands a script gives (list, get, raise, lower, copy, show) against
# the real program on a virtual X display with its own session bus, and
# against the data file when no program runs: what they print, their exit
# statuses, the file, the clipboard and the window.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

for tool in Xvfb openbox xdotool xclip xprop xwininfo dbus-daemon gdbus; do
    if ! command -v "$tool" >/dev/null; then
        if [ -n "${CI:-}" ]; then
            echo "FAIL: $tool is missing (scripts/deps.sh test installs it)"
            exit 1
        fi
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8
unset WAYLAND_DISPLAY QT_SCALE_FACTOR

data_dir="$XDG_DATA_HOME/Duskfield/Tallyroll"
data_file="$data_dir/Numbers.v2.XML"
failures=0
pids=()

cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    while ((SECONDS < end)); do
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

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
dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>"$work/dbus.log" &
pids+=($!)
bus_known() { grep -q '^unix:' "$work/bus-address" 2>/dev/null; }
wait_for 10 bus_known || { echo "FAIL: dbus-daemon did not start"; cat "$work/dbus.log"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display_known() { grep -qE '^[0-9]+$' "$work/display" 2>/dev/null; }
wait_for 10 display_known || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
wait_for 10 xprop -root >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 10 wm_running || { echo "FAIL: openbox did not start"; exit 1; }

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
main_window() { xdotool search --all --pid "$main_pid" --name '^Tallyroll$' 2>/dev/null | head -n 1; }
window_visible() {
    local w; w=$(main_window)
    [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'
}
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

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all command checks passed"
