#!/usr/bin/env bash
# Two desks on one PostgreSQL server: two copies of the real tray program,
# each on a display, home and session bus of its own, as on two machines.
# Desk A adds, raises, edits and deletes through its own window; desk B's
# window shows each change without being asked. Desk B's list is read over
# its accessibility bus, as a screen reader reads it: that read cannot make
# the program fetch anything, so what it shows came by itself. (Whether it
# came by the announcement or by the fallback poll a second later only time
# tells: bench/pg/bench_desks.sh measures it.) A journal row without an
# announcement proves the fallback. Then both desks raise one counter at
# once, by key and over D-Bus: every value issued once, every step in the
# journal once.
set -uo pipefail

program=${1:?program path}
work=${2:?work folder}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

source "$here/../lib.sh"

require_tools Xvfb openbox trayer xdotool xprop xwininfo dbus-daemon dbus-send psql
find_a11y_launcher
find_python 'import pyatspi' python3-pyatspi
socket=${TALLYROLL_TEST_PG_SOCKET:-}
[ -n "$socket" ] || { echo "FAIL: TALLYROLL_TEST_PG_SOCKET is not set: run the test through ctest"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
database=desks
sql_on() { psql -X -q -At -v ON_ERROR_STOP=1 -h "$socket" -U tallyroll -d "$1" -c "$2"; }
sql() { sql_on "$database" "$1"; }
sql_on postgres "DROP DATABASE IF EXISTS $database WITH (FORCE)" &&
    sql_on postgres "CREATE DATABASE $database" || { echo "FAIL: no database of the test's own"; exit 1; }
store_url="host=$socket user=tallyroll dbname=$database"

source "$here/desks_lib.sh"

check "store init makes the schema" "$program" --store "$store_url" store init

# The server's list, one "name=value" a line in name order, as the windows
# show it.
server_rows() { sql "SELECT name || '=' || value FROM tallyroll.items ORDER BY name, position"; }
server_rows_are() { [ "$(server_rows)" = "$(printf '%s\n' "$@")" ]; }

# probe_on DESK SCRIPT ARGS...: a question to the desk's accessibility bus
# about its program; its ok:/FAIL: lines count as this test's own.
probe_on() {
    local desk=$1 script=$2 out; shift 2
    out=$(in_desk "$desk" bash -c '"$0" "$1" --pid "$main_pid" "${@:2}"' "$python" "$script" "$@" 2>&1)
    echo "$out"
    if ! grep -q '^ok:' <<<"$out" || grep -q '^FAIL:' <<<"$out"; then failures=$((failures + 1)); fi
}
# shows DESK WHAT NAME=VALUE...: the desk's window reads exactly these rows.
shows() {
    local desk=$1 what=$2; shift 2
    probe_on "$desk" "$here/desks_probe.py" rows "desk $desk: $what" "$@"
}

# The editor of desk A's program is open.
editor_open() { xdotool search --onlyvisible --pid "$main_pid" --name 'элемента' >/dev/null 2>&1; }
# in the editor: replace the focused box's text.
retype() { xdotool key Home shift+End; xdotool type --delay 20 "$1"; }
# add_item NAME VALUE FORMAT: through desk A's editor (Insert ... Enter).
add_item() {
    xdotool key Insert
    wait_for 10 editor_open || { echo "FAIL: the editor did not open"; return 1; }
    retype "$1"
    xdotool key Tab Tab
    retype "$2"
    xdotool key Tab Tab
    retype "$3"
    xdotool key Return
}
rename_selected() {
    xdotool key F2
    wait_for 10 editor_open || { echo "FAIL: the editor did not open"; return 1; }
    retype "$1"
    xdotool key Return
}

start_desk A
start_desk B
shows B "the list starts empty"

# --- 1. Each change of desk A's, by its window, appears in desk B's.
in_desk A add_item "Invoices" 41 0
wait_for 10 server_rows_are "Invoices=41"
check "desk A's new item is on the server" server_rows_are "Invoices=41"
shows B "desk A's new item appears" "Invoices=41"

in_desk A xdotool key KP_Add
wait_for 10 server_rows_are "Invoices=42"
check "desk A's \"+\" raises on the server" server_rows_are "Invoices=42"
shows B "desk A's raise appears" "Invoices=42"

in_desk A rename_selected "Invoices 2026"
wait_for 10 server_rows_are "Invoices 2026=42"
check "desk A's edit is on the server" server_rows_are "Invoices 2026=42"
shows B "desk A's edit appears" "Invoices 2026=42"

in_desk A add_item "Acts" 5 0
wait_for 10 server_rows_are "Acts=5" "Invoices 2026=42"
check "desk A's second item is on the server" server_rows_are "Acts=5" "Invoices 2026=42"
shows B "desk A's second item appears, in name order" "Acts=5" "Invoices 2026=42"
probe_on A "$here/../a11y/a11y_probe.py" window "Delete on desk A asks first; Enter deletes" \
    "Удалить этот элемент?" --key Delete --close Return
wait_for 10 server_rows_are "Invoices 2026=42"
check "desk A's delete is on the server" server_rows_are "Invoices 2026=42"
shows B "desk A's delete appears" "Invoices 2026=42"

# --- 2. A command line's raise appears in both windows; a journal row that
# came without an announcement (one lost with a dropped connection) is found
# by the fallback poll.
id=$(sql "SELECT id FROM tallyroll.items WHERE name = 'Invoices 2026'")
check "a command line on desk A raises" in_desk A "$program" --store "$store_url" raise "Invoices 2026"
shows B "the command line's raise appears" "Invoices 2026=43"
shows A "it appears on the desk whose window did not make it either" "Invoices 2026=43"
sql "BEGIN; UPDATE tallyroll.items SET value = 600 WHERE id = $id;
     INSERT INTO tallyroll.journal (user_name, host, source, action, item_id, name, copy_format, old_value, new_value)
     VALUES ('test', 'test', 'test', 'edit', $id, 'Invoices 2026', '0', 43, 600); COMMIT"
shows B "a journal row that came without an announcement is found by the poll" "Invoices 2026=600"

# --- 3. Both desks raise the one counter at once, each by key and over
# D-Bus: every value issued once, every step in the journal once.
keys=50 calls=100
mark=$(sql "SELECT coalesce(max(id), 0) FROM tallyroll.journal")
# The delete left no row in hand: Home takes the first for "+".
in_desk A xdotool key Home
in_desk B xdotool key Home
raise_by_calls() { # DESK: prints each value the desk's program answered
    local i
    for ((i = 0; i < calls; i++)); do
        desk_call "$1" Raise string:"Invoices 2026" boolean:false
        echo
    done
}
raise_by_calls A >"$work/values-A" 2>&1 &
calls_a=$!
raise_by_calls B >"$work/values-B" 2>&1 &
calls_b=$!
in_desk A xdotool key --delay 15 --repeat "$keys" KP_Add &
keys_a=$!
in_desk B xdotool key --delay 15 --repeat "$keys" KP_Add &
keys_b=$!
wait "$calls_a" "$calls_b" "$keys_a" "$keys_b"
steps=$((2 * (keys + calls)))
final=$((600 + steps))
values_issued() { cat "$work/values-A" "$work/values-B" | tr -d ' ' | sed '/^$/d'; }
check "every D-Bus raise answered a number ($((2 * calls)) of them)" \
    test "$(values_issued | grep -cE '^[0-9]+$')" -eq $((2 * calls))
check "no number was answered twice" test "$(values_issued | sort | uniq -d | wc -l)" -eq 0
values_issued | grep -vE '^[0-9]+$' | head -n 5
wait_for 10 server_rows_are "Invoices 2026=$final"
check "the counter rose by every step of both desks ($steps)" server_rows_are "Invoices 2026=$final"
journal=$(sql "SELECT count(*) || ' ' || count(DISTINCT new_value) || ' ' || min(new_value) || ' ' || max(new_value)
               FROM tallyroll.journal WHERE id > $mark AND action = 'raise' AND item_id = $id")
check "the journal holds each step once, $((600 + 1))..$final ($journal)" \
    test "$journal" = "$steps $steps $((600 + 1)) $final"
check "no other journal row was written meanwhile" \
    test "$(sql "SELECT count(*) FROM tallyroll.journal WHERE id > $mark")" -eq "$steps"
# The same as tallyroll history prints it (new value in the 8th column).
history_steps=$("$program" --store "$store_url" history "Invoices 2026" |
    awk -F'\t' -v low=600 -v high="$final" '$8 > low && $8 <= high { print $8 }' | sort -n)
check "tallyroll history shows each step once" \
    test "$(wc -l <<<"$history_steps") $(uniq <<<"$history_steps" | wc -l)" = "$steps $steps"
shows B "desk B's list ends at the final value" "Invoices 2026=$final"
shows A "desk A's list ends at the final value" "Invoices 2026=$final"

for desk in A B; do
    check "desk $desk's program is still running" in_desk "$desk" alive
done
for desk in A B; do in_desk "$desk" cat_log; done
finish "two desks"
