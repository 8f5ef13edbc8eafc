# shellcheck shell=bash
# Shared pieces of the system tests that put the program beside a
# StatusNotifierItem tray host (sni_host.py) on a private session bus.
# Sourced after ../lib.sh.

sni_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The autostart entry's caption.
autostart_captions='Запускать при входе в систему'

# find_sni_python: the interpreter with dbus-python and GObject.
find_sni_python() {
    find_python 'import dbus, dbus.mainloop.glib, gi
gi.require_version("GLib", "2.0")
from gi.repository import GLib' "python3 with dbus-python and GObject (python3-dbus, python3-gi)"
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

# exit_from_menu: "Выход" from the tray menu, then the program's status.
exit_from_menu() {
    local status
    sni click "Выход" || { fail "clicking \"Выход\""; return 1; }
    if wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null"; then
        wait "$main_pid"
        status=$?
        if [ "$status" -eq 0 ]; then pass "\"Выход\" ends the program with status 0"; else fail "\"Выход\" ended the program with status $status"; fi
    else
        fail "\"Выход\" did not end the program"
        kill "$main_pid"
    fi
}
# end_program: the way out for a program with no icon and so no menu.
end_program() {
    if alive; then
        kill "$main_pid"
        wait_for 10 bash -c "! kill -0 $main_pid 2>/dev/null" || kill -9 "$main_pid"
    fi
    wait "$main_pid" 2>/dev/null
}
