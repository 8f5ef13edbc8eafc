#!/usr/bin/env bash
# A few steps from each source, then `tallyroll history`: the window's keys
# ("+", "-", Ctrl+"+", Ctrl+Insert), command lines with and without the
# program running, and a script's D-Bus calls. The real program on a virtual
# X display with a private session bus; the history and its CSV go to
# standard output, to paste where the journal is shown.
#
# Usage: history_transcript.sh <tallyroll> <work folder>
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/system/lib.sh"

require_tools Xvfb openbox xdotool xclip dbus-daemon gdbus
fresh_home
start_private_bus
start_xvfb
start_openbox

mkdir -p "$data_dir"
cat >"$data_file" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Tallybook>
<NumberItem Name="Счёт" Value="416" CopyFormat="&quot;INV-&quot;000000"/>
</Tallybook>
XML
value_in_file() { grep -o "Value=\"[0-9]*\"" "$data_file" | grep -o '[0-9]*'; }
holds() { [ "$(value_in_file)" = "$1" ]; }

echo "\$ tallyroll raise Счёт            # no program: the data file itself"
"$program" raise "Счёт"

"$program" show
main_pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID io.github.duskfield.tallyroll |
    grep -o '[0-9][0-9]*' | tail -n 1)
pids+=("$main_pid")
wait_for 10 window_visible || { echo "the window did not show"; exit 1; }
w=$(main_window)
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 40 84 click 1
xdotool key --window "$w" End
echo "(window: \"+\", \"+\", \"-\", Ctrl+\"+\", Ctrl+Insert)"
xdotool key --window "$w" plus && wait_for 5 holds 418
xdotool key --window "$w" plus && wait_for 5 holds 419
xdotool key --window "$w" minus && wait_for 5 holds 418
xdotool key --window "$w" ctrl+plus && wait_for 5 holds 419
xdotool key --window "$w" ctrl+Insert
sleep 1

echo "\$ tallyroll raise Счёт --copy     # the program runs: over the bus"
"$program" raise "Счёт" --copy
echo "\$ gdbus call ... Counters.Raise Счёт false; ... Counters.Copy Счёт"
gdbus call --session -d io.github.duskfield.tallyroll -o /io/github/duskfield/tallyroll \
    -m io.github.duskfield.tallyroll.Counters.Raise "Счёт" false
gdbus call --session -d io.github.duskfield.tallyroll -o /io/github/duskfield/tallyroll \
    -m io.github.duskfield.tallyroll.Counters.Copy "Счёт"

echo "\$ tallyroll history"
"$program" history
echo "\$ tallyroll history Счёт --csv"
"$program" history "Счёт" --csv
echo "\$ ls -l $(basename "$data_dir")"
ls -l "$data_dir" | sed 1d | awk '{print $1, $NF}'
