#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own cluster in DIR, a Unix
# socket in DIR and no TCP at all, run by an unprivileged user (the server
# refuses to run as root; CI runs as root, so there it runs as "nobody").
#
#   pg_server.sh start DIR   a fresh cluster (any old one in DIR is stopped
#                            and removed first), started and ready
#   pg_server.sh stop DIR    stops it at once and removes DIR
#   pg_server.sh crash DIR   stops it at once (-m immediate) and keeps DIR:
#                            a server that vanished in the middle of work
#   pg_server.sh restart DIR starts the cluster in DIR again
#
# The cluster: superuser "tallyroll" (trusted on the socket), a database
# "tallyroll", and a role "guarded" that must give the password
# "guarded-secret" (every other role authenticates by password too), so the
# tests can try a wrong one.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
action=${1:?start|stop|crash|restart}
dir=${2:?folder}
[[ $dir == /* ]] || { echo "pg_server.sh: DIR must be absolute" >&2; exit 2; }

as_server_user() {
    if [[ $(id -u) -eq 0 ]]; then
        (cd "$dir" && runuser -u nobody -- "$@")
    else
        (cd "$dir" && "$@")
    fi
}

stop_server() {
    if [[ -f $dir/data/postmaster.pid ]]; then
        as_server_user "$bin/pg_ctl" stop -D "$dir/data" -m immediate -w >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case $action in
start)
    [[ -x $bin/initdb ]] || { echo "pg_server.sh: no $bin/initdb (Debian package postgresql)" >&2; exit 1; }
    stop_server
    mkdir -p "$dir"
    chmod 755 "$dir"
    [[ $(id -u) -eq 0 ]] && chown nobody: "$dir"
    as_server_user "$bin/initdb" -D "$dir/data" -U tallyroll --auth-local=trust \
        --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    cat >"$dir/data/pg_hba.conf" <<'HBA'
local all tallyroll trust
local all all scram-sha-256
HBA
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
max_connections = 60
fsync = off
CONF
    as_server_user "$bin/pg_ctl" start -D "$dir/data" -l "$dir/server.log" -w -t 60 >/dev/null ||
        { cat "$dir/server.log" >&2; exit 1; }
    "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -U tallyroll -d postgres <<'SQL'
CREATE DATABASE tallyroll;
CREATE ROLE guarded LOGIN PASSWORD 'guarded-secret';
SQL
    echo "PostgreSQL ready on the socket in $dir"
    ;;
stop)
    stop_server
    ;;
crash)
    as_server_user "$bin/pg_ctl" stop -D "$dir/data" -m immediate -w >/dev/null
    ;;
restart)
    as_server_user "$bin/pg_ctl" start -D "$dir/data" -l "$dir/server.log" -w -t 60 >/dev/null ||
        { cat "$dir/server.log" >&2; exit 1; }
    ;;
*)
    echo "usage: $0 start|stop|crash|restart DIR" >&2
    exit 2
    ;;
esac
