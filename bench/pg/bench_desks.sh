#!/usr/bin/env bash
# bench_desks.sh PROGRAM [--smoke]: a "+" on one desk until another desk's
# window shows it, on a PostgreSQL server of the benchmark's own
# (tests/pg/pg_server.sh). Two copies of the real tray program, each on a
# display, home and session bus of its own (tests/system/desks), one counter;
# desks_latency.py presses and reads, and prints median and worst of the
# keypress to commit, the commit to the other desk's list, and both in all.
# --smoke: three samples, to show it still runs; no figure is judged.
set -uo pipefail

program=${1:?program path}
smoke=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
system=$here/../../tests/system
work=$(mktemp -d /tmp/tallyroll-desks-bench.XXXXXX)

source "$system/lib.sh"
cleanup_paths+=("$work")

require_tools Xvfb openbox trayer xdotool xprop xwininfo dbus-daemon dbus-send psql
find_a11y_launcher
find_python 'import pyatspi' python3-pyatspi

# A short socket path: a Unix socket's path has a small limit.
pg_dir=/tmp/tallyroll-pg-desks-$$
trap 'cleanup; bash "$here/../../tests/pg/pg_server.sh" stop "$pg_dir"' EXIT
bash "$here/../../tests/pg/pg_server.sh" start "$pg_dir" >/dev/null ||
    { echo "ERROR OCCURRED: the benchmark's server did not start"; exit 1; }
psql=(psql -X -q -At -v ON_ERROR_STOP=1 -h "$pg_dir" -U tallyroll -d tallyroll)
# Commits made durable as a real server makes them (the test servers skip
# fsync), each stamped with its time, which the benchmark reads back.
"${psql[@]}" -c "ALTER SYSTEM SET fsync = on" -c "ALTER SYSTEM SET track_commit_timestamp = on" &&
    bash "$here/../../tests/pg/pg_server.sh" crash "$pg_dir" &&
    bash "$here/../../tests/pg/pg_server.sh" restart "$pg_dir" ||
    { echo "ERROR OCCURRED: the benchmark's server did not restart with commit times"; exit 1; }
store_url="host=$pg_dir user=tallyroll dbname=tallyroll"
"$program" --store "$store_url" store init >/dev/null &&
    "${psql[@]}" -c "INSERT INTO tallyroll.items (position, name, value, copy_format) VALUES (0, 'bench', 0, '0')" ||
    { echo "ERROR OCCURRED: no schema or counter on the benchmark's server"; exit 1; }

source "$system/desks/desks_lib.sh"
start_desk A
start_desk B
# Desk A's first row in hand, for "+".
in_desk A xdotool key Home

samples=200
[ "$smoke" = --smoke ] && samples=3
in_desk B bash -c '"$0" "$1" --pid "$main_pid" "${@:2}"' "$python" "$here/desks_latency.py" \
    --display "$(in_desk A printenv DISPLAY)" --samples "$samples" --socket "$pg_dir"
status=$?
if [ "$status" -ne 0 ]; then
    for desk in A B; do in_desk "$desk" cat_log; done
fi
exit "$status"
