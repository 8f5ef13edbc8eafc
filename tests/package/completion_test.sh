#!/usr/bin/env bash
# Checks the bash completion against a data file with awkward names: the
# commands and options complete, and item names taken from `tallyroll list`
# come back quoted so that each is one word (a space, Cyrillic letters, a
# leading "-" only after "--"). No program runs: `tallyroll list` reads the
# data file of a throwaway home directly.
#
# Usage: completion_test.sh <completion script | --installed> <folder of tallyroll>
set -euo pipefail

script=$1
bin_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tallyroll-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/home/.local/share/Duskfield/Tallyroll"
mkdir -p "$data"
cat >"$data/Numbers.v2.XML" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Tallybook>
<NumberItem Name="Счёт" Value="5" CopyFormat="&quot;INV-&quot;000000"/>
<NumberItem Name="Счёт к оплате" Value="3" CopyFormat="0"/>
<NumberItem Name="Next invoice" Value="7" CopyFormat="0"/>
<NumberItem Name="Nettle" Value="1" CopyFormat="0"/>
<NumberItem Name="it's" Value="1" CopyFormat="0"/>
<NumberItem Name="-dash" Value="1" CopyFormat="0"/>
</Tallybook>
XML

complete_words() {
    env -i PATH="$bin_dir:/usr/bin:/bin" HOME="$work/home" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_RUNTIME_DIR="$work" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus \
        LANG=C.UTF-8 bash "$here/complete.sh" "$script" tallyroll "$@"
}

# expect <what Tab offers, one a line> -- <words after "tallyroll">
expect() {
    local want=$1
    shift 2
    local got
    got=$(complete_words "$@" | sort)
    want=$(printf '%s' "$want" | sort)
    [[ "$got" == "$want" ]] || fail "tallyroll $*<Tab> offers [${got//$'\n'/ | }], expected [${want//$'\n'/ | }]"
    echo "ok: tallyroll $*<Tab>"
}

# The words are the line as typed: quotes and backslashes included.
expect 'raise' -- ra
expect $'list
get
raise
lower
copy
show
history
store' -- ''
expect $'--help
--version
--store' -- -
expect 'raise' -- --store file ra
expect $'init
import
export' -- store ''
expect '--replace' -- store import -
expect $'--copy
--drop-unreadable-rows
--' -- raise -
expect '--' -- get -
expect $'--since\n--until\n--csv\n--' -- history -
# A date follows --since: nothing is offered, and it is no name.
expect '' -- history --since ''
expect $'Nettle\nNext\\ invoice' -- history --since 2026-01-01 Ne
expect '' -- list ''
expect $'Nettle\nNext\\ invoice' -- raise Ne
expect 'Next\ invoice' -- get 'Next\ '
expect 'Next\ invoice' -- copy 'Next\ i'
# Inside an opened quote the name goes in as it is.
expect 'Next invoice' -- raise '"Next '
expect $'Счёт\nСчёт\\ к\\ оплате' -- lower Сч
expect 'Счёт к оплате' -- lower "'Счёт "
expect "it\\'s" -- get it
# A name that begins with "-" is offered only after "--".
expect $'Nettle\nNext\\ invoice\nСчёт\nСчёт\\ к\\ оплате\nit\\\'s' -- get ''
expect '-dash' -- raise -- -
# One name per command: nothing more after it but the options.
expect '' -- get Nettle ''
expect $'--copy\n--drop-unreadable-rows\n--' -- raise Nettle -

# Nothing the program offers is left out: every command of `tallyroll --help`
# completes after "tallyroll", every option after "tallyroll" or one of its
# commands.
help=$("$bin_dir/tallyroll" --help)
offered_commands=$(complete_words '')
# shellcheck disable=SC2086 # an empty command is left out, so "tallyroll -"
offered_options=$(for command in '' $offered_commands; do complete_words $command -; done | sort -u)
for command in $(sed -n 's/^ *tallyroll \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u); do
    grep -qx -- "$command" <<<"$offered_commands" || fail "the completion lacks the command $command"
done
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qx -- "$option" <<<"$offered_options" || fail "the completion lacks the option $option"
done
echo "ok: every command and option of --help"
echo "PASS"
