# shellcheck shell=bash
# Two desks on one PostgreSQL store, for the system test and the benchmark
# that follow one desk's change into the other desk's window. Sourced after
# lib.sh, with `program` (the real program), `work` (the root folder) and
# `store_url` set. Each desk is a machine of its own: a virtual display with
# a window manager and a tray host, a home and XDG folders, a private session
# bus with the accessibility bus on it, and a copy of the tray program
# started with --store. `in_desk NAME COMMAND...` runs COMMAND with that
# desk's environment, so lib.sh's helpers (main_window, click_tray...) act on
# that desk.

desks_root=$work
desk_names=()

# start_desk NAME: the desk's machine and its program, the window shown.
start_desk() {
    local name=$1 var
    work="$desks_root/$name"
    fresh_home
    start_xvfb
    start_openbox
    start_trayer
    start_a11y_session
    "$program" --store "$store_url" >>"$log" 2>&1 &
    main_pid=$!
    pids+=("$main_pid")
    for var in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR \
        DISPLAY DBUS_SESSION_BUS_ADDRESS main_pid work log; do
        printf 'export %s=%q\n' "$var" "${!var}"
    done >"$work/env"
    desk_names+=("$name")
    work=$desks_root
    in_desk "$name" show_window || { echo "FAIL: desk $name's window did not open"; in_desk "$name" cat_log; exit 1; }
}

in_desk() { # in_desk NAME COMMAND...
    local name=$1; shift
    (
        # shellcheck disable=SC1090,SC1091
        source "$desks_root/$name/env"
        "$@"
    )
}

# The program starts in the tray; the Counters interface's Show brings the
# window up, which then holds the keyboard focus of the desk's display. (A
# click on the tray icon would do the same, but the tray host may still be
# placing the icon then.)
show_window() {
    wait_for 20 main_window >/dev/null || return 1
    wait_for 20 desk_call_here Show || return 1
    wait_for 10 window_visible
}
desk_call_here() { # METHOD ARGS...: as desk_call, within the desk's environment
    local method=$1; shift
    dbus-send --session --print-reply=literal --dest=io.github.duskfield.tallyroll \
        /io/github/duskfield/tallyroll "io.github.duskfield.tallyroll.Counters.$method" "$@"
}

cat_log() { echo "---- program output ($work)"; cat "$log"; }

# desk_call NAME METHOD ARGS...: one call of the Counters interface of the
# desk's program on the desk's own bus; prints the answer's values.
desk_call() {
    local name=$1; shift
    in_desk "$name" desk_call_here "$@"
}
