#!/usr/bin/env bash
# Runs the real program as a native Wayland client under a headless sway,
# beside a StatusNotifierItem tray host on a private session bus, and checks
# what a person on such a desktop sees: the icon registers with the right
# tip, a click on it opens the window, its menu holds the right entries,
# keys raise an item and copy it to the Wayland clipboard, "Выход" ends the
# program, and a tray host that comes up after the program (the log-in race)
# still gets the icon, as does one that goes away and comes back.
#
# sway will not run as root: as root, the script hands itself to an
# unprivileged user of its own (created when missing) and runs as that user.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}
test_user=${TALLYROLL_TEST_USER:-tallytest}
script=$(readlink -f "${BASH_SOURCE[0]}")

source "$(dirname "$script")/../lib.sh"
source "$(dirname "$script")/../sni/sni_lib.sh"

require_tools sway swaymsg wtype wl-paste wl-copy grim dbus-daemon setpriv
find_sni_python

# The user may not enter the folders the clone and its build tree live in
# (a CI clone under /root): the program with its share/ folder, these
# scripts and the tray host run from a world-readable copy under /tmp, and
# the work folder is copied back for whoever reads the results.
if [ "$(id -u)" -eq 0 ]; then
    if ! id "$test_user" >/dev/null 2>&1; then
        useradd --create-home --shell /bin/bash "$test_user" ||
            { echo "FAIL: cannot create the test user $test_user"; exit 1; }
    fi
    rm -rf "$work"
    mkdir -p "$work"
    stage=$(mktemp -d /tmp/tallyroll-wayland-run.XXXXXX) || exit 1
    chmod 0755 "$stage"
    mkdir -p "$stage/bin" "$stage/tests/system/wayland" "$stage/tests/system/sni"
    cp "$program" "$stage/bin/tallyroll"
    program_share="$(dirname "$(dirname "$(readlink -f "$program")")")/share"
    [ -d "$program_share" ] && cp -r "$program_share" "$stage/share"
    cp "$script" "$stage/tests/system/wayland/"
    cp "$system_dir/lib.sh" "$stage/tests/system/"
    cp "$sni_dir"/*.sh "$sni_dir"/*.py "$stage/tests/system/sni/"
    find "$stage" -type d -exec chmod 0755 {} +
    find "$stage" -type f -exec chmod 0644 {} +
    chmod 0755 "$stage/bin/tallyroll"
    mkdir -m 0755 "$stage/work"
    chown "$test_user:" "$stage/work"
    as_user=(setpriv --reuid="$test_user" --regid="$test_user" --init-groups)
    "${as_user[@]}" env TALLYROLL_WAYLAND_AS_USER=1 \
        bash "$stage/tests/system/wayland/$(basename "$script")" "$stage/bin/tallyroll" "$stage/work"
    status=$?
    cp -r "$stage/work/." "$work/" 2>/dev/null
    rm -rf "$stage"
    exit "$status"
fi
# Sockets live in the runtime folder: a short path keeps them under the
# socket name limit, and one of its own for each run keeps sway's Wayland
# and IPC sockets apart from any other test's.
runtime=$(mktemp -d /tmp/tallyroll-wayland.XXXXXX) || exit 1
cleanup_paths+=("$runtime")
if [ -z "${TALLYROLL_WAYLAND_AS_USER:-}" ]; then
    fresh_home "$runtime"
else
    use_home "$runtime"
fi
unset DISPLAY SWAYSOCK QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

# Every failure leaves a picture of the screen behind.
shots=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        shots=$((shots + 1))
        grim "$work/failure-$shots.png" 2>/dev/null && echo "    screen: $work/failure-$shots.png"
    fi
}

start_private_bus

cat >"$work/sway.config" <<'EOF'
output HEADLESS-1 resolution 1280x800
xwayland disable
focus_on_window_activation focus
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
SWAYSOCK="$XDG_RUNTIME_DIR/sway-ipc.$(id -u).$sway_pid.sock"
export SWAYSOCK
sway_up() { [ -S "$SWAYSOCK" ] && swaymsg -t get_outputs >/dev/null 2>&1; }
wait_for 15 sway_up || { echo "FAIL: sway did not start"; cat "$work/sway.log"; exit 1; }
for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
    [[ "$socket" == *.lock ]] || export WAYLAND_DISPLAY=${socket##*/}
done
[ -n "${WAYLAND_DISPLAY:-}" ] || { echo "FAIL: sway opened no Wayland socket"; exit 1; }

# sway's window events from the start: a window the program shows and
# hides again within a millisecond leaves nothing to poll, only these.
swaymsg --monitor --raw -t subscribe '["window"]' >"$work/window-events.log" 2>&1 &
pids+=($!)

starts=0
start_program() {
    echo "---- start $((++starts))" >>"$log"
    # The sound service says in the log what it asked for.
    QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tallyroll.sound.info=true" \
        "$program" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
}
# window_state: "focused|unfocused visible|invisible" of the program's main
# window, nothing when it has none (a hidden Qt window has no
# surface on the desktop).
window_state() {
    swaymsg -t get_tree 2>/dev/null | "$python" -c '
import json, sys
pid, title = int(sys.argv[1]), sys.argv[2]
def walk(node):
    yield node
    for key in ("nodes", "floating_nodes"):
        for child in node.get(key, []):
            yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("pid") == pid and node.get("name") == title:
        print("focused" if node.get("focused") else "unfocused",
              "visible" if node.get("visible") else "invisible")
        break
' "$main_pid" Tallyroll
}
window_visible() { window_state | grep -qw visible; }
# window_events: what sway told about the program's windows, in order.
window_events() {
    "$python" -c '
import json, sys
pid, text = int(sys.argv[1]), open(sys.argv[2], encoding="utf-8").read()
decoder, at = json.JSONDecoder(), 0
while True:
    while at < len(text) and text[at].isspace():
        at += 1
    if at >= len(text):
        break
    try:
        event, at = decoder.raw_decode(text, at)
    except ValueError:
        break  # an event still being written
    if isinstance(event, dict) and event.get("container", {}).get("pid") == pid:
        print(event.get("change"))
' "$main_pid" "$work/window-events.log"
}
# With a tray the window goes into it at once: Qt may not even put it on the
# desktop, or shows it for a moment. So: off the desktop for a while after
# the icon registered, and every window sway saw open closed again.
window_stays_off_desktop() {
    local end=$((SECONDS + 2))
    while ((SECONDS < end)); do
        window_gone || return 1
        sleep 0.2
    done
    [ "$(window_events | grep -cx new)" = "$(window_events | grep -cx close)" ]
}
window_gone() { [ -z "$(window_state)" ]; }
window_focused() { window_state | grep -qw focused; }

value_in_file() { sed -n -E 's/.*Name="Счёт" Value="([0-9]+)".*/\1/p' "$data_file"; }
value_changed() { [ "$(value_in_file)" != "5" ]; }
clipboard() { timeout 5 wl-paste --no-newline 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# --- The tray host is up before the program; one item in the data file.
echo "== tray host up before the program"
mkdir -p "$data_dir"
printf '%s' '<?xml version="1.0" encoding="UTF-8"?><Tallybook><NumberItem Name="Счёт" Value="5" CopyFormat="&quot;INV-&quot;000000"/></Tallybook>' >"$data_file"
start_host
start_program
check "the icon registers with the tray host" wait_for 10 registered
if registered; then
    tip_text=$(tip)
    check "the icon's tip is \"Tallyroll\" (got \"$tip_text\")" [ "$tip_text" = "Tallyroll" ]
    check "the window stays off the desktop after start, in the tray" window_stays_off_desktop
    sni activate || fail "activating the icon"
    check "a click on the icon opens the window (the default, \"Открыть\")" wait_for 5 window_visible
    check_menu 0

    # A window that opens gets the keyboard on sway; asking for it by the
    # program's pid also covers a window that came up behind another.
    swaymsg "[pid=$main_pid] focus" >/dev/null
    check "the window has the keyboard" wait_for 5 window_focused
    # Each wtype run is a virtual keyboard of its own that leaves with it.
    # With no other keyboard the seat loses and regains its keyboard every
    # run, the program builds its keyboard anew, and a key sent before that
    # is lost: one idle wtype keeps a keyboard on the seat throughout.
    wtype -s 86400000 &
    pids+=($!)
    # The list has the focus with no row current and none selected: Home
    # selects the first row, "+" raises it. wtype builds a keymap per run and
    # a key right after a keymap change can still be lost, so each step is
    # checked and repeated while nothing happened ("+" does nothing without
    # a selected row, and Home selects the same row again).
    for attempt in 1 2 3; do
        wtype -s 100 -k Home
        wtype -s 100 +
        wait_for 3 value_changed && break
        echo "    (keys lost, attempt $attempt)"
    done
    check "Home and \"+\" raise the selected item (Value=\"$(value_in_file)\")" [ "$(value_in_file)" = 6 ]
    for attempt in 1 2 3; do
        wtype -s 100 -M ctrl -k Insert -m ctrl
        wait_for 3 clipboard_is "INV-000006" && break
        echo "    (keys lost, attempt $attempt)"
    done
    check "Ctrl+Insert puts \"INV-000006\" on the clipboard (got \"$(clipboard)\")" clipboard_is "INV-000006"
    check "the copy asks the sound theme for its \"bell\" through canberra" \
        grep -q 'canberra event "bell"' "$log"
    exit_from_menu
    check "the icon leaves the tray with the program" wait_for 5 unregistered
else
    end_program
fi
stop_host

# --- The tray host comes up 3 s after the program, as at log-in.
echo "== tray host up 3 s after the program"
start_program
program_started=$SECONDS
check "without a tray the window stays on screen" wait_for 10 window_visible
while ((SECONDS - program_started < 3)); do sleep 0.2; done
alive || fail "the program ended without a tray"
start_host
if wait_for 5 registered; then
    check "a tray host that comes up late gets the icon within a second" registration_delay_within 1.0
    sni activate || fail "activating the late icon"
    check "a click on the late icon shows the window" wait_for 5 window_visible
    exit_from_menu
else
    fail "a tray host that comes up late gets the icon within a second (none in 5 s)"
    end_program
fi
stop_host

# --- The tray host goes away and comes back (a panel restart).
echo "== tray host restarted under the program"
start_host
start_program
check "the icon registers with the tray host" wait_for 10 registered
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
finish Wayland
