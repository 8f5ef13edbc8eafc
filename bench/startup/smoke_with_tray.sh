#!/usr/bin/env bash
# Runs bench_startup for one round on a virtual X display of its own with a
# window manager and a tray host, so the test command notices the day the
# start-up benchmark no longer runs. No figure is judged here.
# Usage: smoke_with_tray.sh <bench_startup> <work folder>
set -uo pipefail

bench=${1:?bench_startup path}
work=${2:?work folder}

# A missing tool fails under CI (scripts/deps.sh installs them all) and
# skips (77) on a developer's machine.
for tool in Xvfb openbox trayer xprop xdotool; do
    if ! command -v "$tool" >/dev/null; then
        [ -n "${CI:-}" ] && { echo "FAIL: $tool is missing"; exit 1; }
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    while ((SECONDS < end)); do
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

# Xvfb picks a free display and writes its number to fd 3, so this run and
# the system tests never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display_known() { grep -qE '^[0-9]+$' "$work/display" 2>/dev/null; }
wait_for 10 display_known || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
wait_for 10 xprop -root >/dev/null 2>&1 || { echo "FAIL: Xvfb did not answer"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 10 wm_running || { echo "FAIL: openbox did not start"; exit 1; }
trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --expand false --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --class trayer >/dev/null 2>&1 ||
    { echo "FAIL: trayer did not start"; exit 1; }

# A dead session bus: no daemon is started for the run, and the tray icon
# docks through XEmbed into trayer.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$bench" 1
