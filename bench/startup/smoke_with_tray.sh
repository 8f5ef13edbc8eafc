#!/usr/bin/env bash
# Runs bench_startup for one round on a virtual X display of its own with a
# window manager and a tray host (the system tests' set-up), so the test
# command notices the day the start-up benchmark no longer runs. No figure is
# judged here.
# Usage: smoke_with_tray.sh <bench_startup> <work folder>
set -uo pipefail

bench=${1:?bench_startup path}
work=${2:?work folder}
# shellcheck source=../../tests/system/lib.sh
source "$(dirname "$0")/../../tests/system/lib.sh"

require_tools Xvfb openbox trayer xprop xdotool
fresh_home
start_xvfb
start_openbox
start_trayer
# A dead session bus: no daemon is started for the run, and the tray icon
# docks through XEmbed into trayer.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
"$bench" 1
