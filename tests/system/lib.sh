# shellcheck shell=bash
# What every system test sets up the same way, sourced by each script after
# it has set `program` and `work`: the counting of checks, the bounded wait,
# the skip or failure for a missing tool, a throwaway home, a virtual X
# display with a window manager and a tray host, a private session bus, and
# the cleanup. Each test gets a display, a bus and runtime folder of its own,
# so tests can run side by side.

system_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

failures=0
pids=()

# How long a helper (Xvfb, the window manager, the tray host) may take to
# come up: long enough for a loaded machine running several tests at once.
helper_start_limit=30

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() { # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    while ((SECONDS < end)); do
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

# A missing tool skips the test on a developer's machine (status 77, a skip
# for CTest); under CI, where scripts/deps.sh installs everything, the same
# gap fails it.
missing_tool() {
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $1 is missing (install it with scripts/deps.sh test)"
        exit 1
    fi
    echo "SKIP: $1 is missing (install it with scripts/deps.sh test)"
    exit 77
}
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing_tool "$tool"
    done
}

# find_python CODE WHAT: sets `python` to an interpreter that runs CODE (its
# imports). The Debian python3 carries the Debian bindings; a python3 of
# another make earlier on PATH may not.
find_python() {
    local candidate
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c "$1" >/dev/null 2>&1; then
            python=$candidate
            return 0
        fi
    done
    missing_tool "$2"
}

# fresh_home [RUNTIME_DIR]: an empty work folder, a home and XDG folders in
# it, the runtime folder (by default in the work folder), and the program's
# data file and log paths.
fresh_home() {
    rm -rf "$work"
    mkdir -p "$work"
    use_home "${1:-$work/runtime}"
}
# use_home RUNTIME_DIR: the same in a work folder that is already there.
use_home() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$1"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export LANG=C.UTF-8
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR
    data_dir="$XDG_DATA_HOME/Duskfield/Tallyroll"
    data_file="$data_dir/Numbers.v2.XML"
    log="$work/program.log"
}

# Ends what the test started, last started first (the program before the
# buses and the display), and removes the folders listed in `cleanup_paths`.
cleanup_paths=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    for i in "${cleanup_paths[@]}"; do rm -rf "$i"; done
}
trap cleanup EXIT

# start_xvfb: a virtual X display; Xvfb picks a free number itself and writes
# it to fd 3, so two tests at once never take the same one.
start_xvfb() {
    # -noreset: by default the server resets when its last client leaves, and
    # a client connecting just then (the window manager after the probe
    # below) is refused.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    display_known() { grep -qE '^[0-9]+$' "$work/display" 2>/dev/null; }
    wait_for "$helper_start_limit" display_known || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    export QT_QPA_PLATFORM=xcb
    wait_for "$helper_start_limit" xprop -root >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; exit 1; }
}

start_openbox() {
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for "$helper_start_limit" wm_running || { echo "FAIL: openbox did not start"; exit 1; }
}

# start_trayer: an XEmbed tray host at the screen's top right.
start_trayer() {
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
        --expand false --transparent false >"$work/trayer.log" 2>&1 &
    pids+=($!)
    wait_for "$helper_start_limit" xdotool search --onlyvisible --class trayer >/dev/null 2>&1 ||
        { echo "FAIL: trayer did not start"; exit 1; }
}
# click_tray BUTTON: a click in the middle of the tray host, where our one
# icon sits.
click_tray() {
    local t; t=$(xdotool search --onlyvisible --class trayer | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$t")"
    xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click "$1"
}

# start_private_bus [CONFIG]: a session bus of the test's own (with the
# given configuration), gone with the test.
start_private_bus() {
    local info config=(--session)
    [ -n "${1:-}" ] && config=(--config-file="$1")
    info=$(dbus-daemon "${config[@]}" --fork --print-address=1 --print-pid=1) || {
        echo "FAIL: no private session bus"
        exit 1
    }
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    export DBUS_SESSION_BUS_ADDRESS
    pids+=("$(sed -n 2p <<<"$info")")
}

# start_a11y_session: a private session bus that starts nothing by itself
# and the accessibility bus on it, both gone with the test. With no tray
# watcher on the bus Qt keeps to the XEmbed tray; the program started after
# this, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set here, can be read as a
# screen reader reads it. Needs `launcher` (find_a11y_launcher).
find_a11y_launcher() {
    local l
    launcher=""
    for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$l" ] && { launcher=$l; return 0; }
    done
    missing_tool "at-spi-bus-launcher (at-spi2-core)"
}
start_a11y_session() {
    unset AT_SPI_BUS_ADDRESS
    cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/session-bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    start_private_bus "$work/session.conf"
    bus_up() { dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null 2>&1; }
    wait_for 10 bus_up || { echo "FAIL: the session bus did not start"; exit 1; }
    "$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
    pids+=($!)
    a11y_up() {
        dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
            grep -q 'unix:'
    }
    wait_for 10 a11y_up || { echo "FAIL: the accessibility bus did not start"; cat "$work/at-spi.log"; exit 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

# The program's X11 main window (of the process main_pid) and whether it is
# on the screen.
main_pid=""
alive() { kill -0 "$main_pid" 2>/dev/null; }
main_window() { xdotool search --all --pid "$main_pid" --name '^Tallyroll$' 2>/dev/null | head -n 1; }
window_visible() {
    local w; w=$(main_window)
    [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# finish WHAT: the test's status from its failed checks.
finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all $1 checks passed"
    exit 0
}
