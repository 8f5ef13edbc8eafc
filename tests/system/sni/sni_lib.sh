# shellcheck shell=bash
# Shared pieces of the system tests that put the program beside a
# StatusNotifierItem tray host (sni_host.py) on a private session bus.
# Sourced by bash scripts; they set `work` before sourcing.

sni_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The autostart entry's caption.
autostart_captions='Запускать при входе в систему'

failures=0
pids=()

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() { # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# A missing tool skips the test on a developer's machine; under CI the
# machine is meant to have everything, so the same gap is a failure.
missing_tool() {
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $1 is missing (install it with scripts/deps.sh test)"
        exit 1
    fi
    echo "SKIP: $1 is missing"
    exit 0
}
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing_tool "$tool"
    done
}

# The Debian python3 carries dbus-python and GObject; a python3 of another
# make earlier on PATH may not.
find_python() {
    local candidate
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import dbus, dbus.mainloop.glib, gi
gi.require_version("GLib", "2.0")
from gi.repository import GLib' >/dev/null 2>&1; then
            python=$candidate
            return 0
        fi
    done
    missing_tool "python3 with dbus-python and GObject (python3-dbus, python3-gi)"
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

# start_private_bus: a session bus of the test's own, gone with the test.
start_private_bus() {
    local info
    info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || {
        echo "FAIL: no private session bus"
        exit 1
    }
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    bus_pid=$(sed -n 2p <<<"$info")
    export DBUS_SESSION_BUS_ADDRESS
    pids+=("$bus_pid")
}

sni() { "$python" "$sni_dir/sni_ctl.py" "$@"; }

host_pid=""
host_up() { sni items >/dev/null 2>&1; }
start_host() {
    "$python" "$sni_dir/sni_host.py" >>"$work/host.log" 2>&1 &
    host_pid=$!
    pids+=("$host_pid")
    wait_for 10 host_up 2>/dev/null || { fail "the tray host did not start"; return 1; }
}
stop_host() {
    [ -n "$host_pid" ] || return 0
    kill "$host_pid" 2>/dev/null
    wait "$host_pid" 2>/dev/null
    host_pid=""
}

registered() { [ -n "$(sni items 2>/dev/null)" ]; }
unregistered() { ! registered; }
tip() { sni props | "$python" -c 'import json, sys; print(json.load(sys.stdin)["ToolTipTitle"])'; }

# The menu as a person reads it, with the autostart caption made neutral.
menu_text() { sni menu-summary | sed -E "s/^(\s*)($autostart_captions)\|/\1AUTOSTART|/"; }
autostart_state() { menu_text | sed -n -E 's/^AUTOSTART\|enabled\|checkmark=([0-9-]+)$/\1/p'; }

# check_menu STATE: the entries, their order, the submenu and the check mark
# (0 or 1) of the autostart entry. The menu protocol has no mark for the
# default entry: that "Открыть" is the default is checked by activating the
# icon, which is what the default entry stands for.
check_menu() {
    local expected actual
    expected="Открыть|enabled
---
AUTOSTART|enabled|checkmark=$1
---
Справка|enabled|submenu
  Содержание...|enabled
  ---
  О программе...|enabled
Выход|enabled"
    actual=$(menu_text)
    if [ "$actual" = "$expected" ]; then
        pass "the tray menu's entries, with the autostart check mark at $1"
    else
        fail "tray menu:"
        diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /'
    fi
}

# registration_delay_within LIMIT: the newest item registered no later than
# LIMIT seconds after the watcher name was taken.
registration_delay_within() {
    local delay
    delay=$(sni delay 2>/dev/null) || return 1
    echo "    (registered $delay s after the tray host came up)"
    "$python" -c "import sys; sys.exit(0 if $delay <= $1 else 1)"
}

# autostart_toggle_check: a click on the autostart entry sets the check mark
# and writes the autostart entry, a second click takes both away.
autostart_toggle_check() {
    local folder="$XDG_CONFIG_HOME/autostart"
    entry_there() { [ -n "$(ls -A "$folder" 2>/dev/null)" ]; }
    no_entry() { ! entry_there; }
    state_is() { [ "$(autostart_state)" = "$1" ]; }
    local caption
    caption=$(sni menu-summary | sed -n -E "s/^($autostart_captions)\|.*/\1/p")
    sni click "$caption" || { fail "clicking the autostart entry"; return; }
    check "the autostart entry's click sets its check mark" wait_for 5 state_is 1
    check "... and writes the autostart entry" wait_for 5 entry_there
    sni click "$caption" || { fail "clicking the autostart entry again"; return; }
    check "a second click clears the check mark" wait_for 5 state_is 0
    check "... and removes the autostart entry" wait_for 5 no_entry
}

sni_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
