#!/usr/bin/env bash
# Runs the real program on a virtual X display with no XEmbed tray, beside a
# StatusNotifierItem tray host on a private session bus, as on the desktops
# whose tray speaks D-Bus. Checks that the icon registers and reads right, a
# click on it opens the window, its menu holds the right entries, the check
# mark follows the autostart entry, "Выход" ends the program; that a tray
# host coming up after the program (the log-in race) still gets the icon;
# and that a tray host that goes away and comes back gets it again.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib.sh"
source "$here/sni_lib.sh"

require_tools Xvfb openbox xdotool xprop xwininfo xev dbus-daemon
find_sni_python

fresh_home
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

start_xvfb
start_private_bus
start_openbox

xev -root -event substructure >"$work/x-events.log" 2>&1 &
pids+=($!)

starts=0
start_program() {
    echo "---- start $((++starts))" >>"$log"
    "$program" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
}
window_hidden() { [ -n "$(main_window)" ] && ! window_visible; }
# The hide after start follows the first show within a millisecond, too fast
# to poll, and whether the window manager framed the window in that moment
# depends on timing. What the user sees is what counts: the window exists and
# is not on screen once the icon is in the tray.
window_went_into_tray() { window_hidden; }

# --- a. The tray host is up before the program.
echo "== tray host up before the program"
start_host
start_program
check "the icon registers with the tray host" wait_for 10 registered
if registered; then
    tip_text=$(tip)
    check "the icon's tip is \"Tallyroll\" (got \"$tip_text\")" [ "$tip_text" = "Tallyroll" ]
    check "the window goes into the tray after start" wait_for 10 window_went_into_tray
    sni activate || fail "activating the icon"
    check "a click on the icon opens the window (the default, \"Открыть\")" wait_for 5 window_visible
    check_menu 0
    autostart_toggle_check
    # Esc puts the window back into the tray.
    xdotool windowactivate --sync "$(main_window)" 2>/dev/null
    xdotool key Escape
    check "Esc puts the window into the tray" wait_for 5 window_hidden
    sni click "Открыть" || fail "clicking \"Открыть\""
    check "\"Открыть\" in the menu opens the window" wait_for 5 window_visible
    exit_from_menu
    check "the icon leaves the tray with the program" wait_for 5 unregistered
else
    end_program
fi
stop_host

# --- b. The tray host comes up 3 s after the program, as at log-in.
echo "== tray host up 3 s after the program"
start_program
program_started=$SECONDS
check "without a tray the window stays on screen" wait_for 10 window_visible
while ((SECONDS - program_started < 3)); do sleep 0.2; done
alive || fail "the program ended without a tray"
start_host
if wait_for 5 registered; then
    check "a tray host that comes up late gets the icon within a second" registration_delay_within 1.0
    tip_text=$(tip)
    check "the late icon's tip is \"Tallyroll\" (got \"$tip_text\")" [ "$tip_text" = "Tallyroll" ]
    sni activate || fail "activating the late icon"
    check "a click on the late icon shows the window" wait_for 5 window_visible
    exit_from_menu
else
    fail "a tray host that comes up late gets the icon within a second (none in 5 s)"
    end_program
fi
stop_host

# --- c. The tray host goes away and comes back.
echo "== tray host restarted under the program"
start_host
start_program
check "the icon registers with the tray host" wait_for 10 registered
wait_for 10 window_went_into_tray
stop_host
check "the program outlives its tray host" alive
start_host
if wait_for 5 registered; then
    check "a tray host that comes back gets the icon again within a second" registration_delay_within 1.0
    sni activate || fail "activating the icon after the host came back"
    check "a click on it opens the window" wait_for 5 window_visible
    exit_from_menu
else
    fail "a tray host that comes back gets the icon again (none in 5 s)"
    end_program
fi
stop_host

echo "---- tray host log"
cat "$work/host.log"
echo "---- program output"
cat "$log"
finish StatusNotifierItem
