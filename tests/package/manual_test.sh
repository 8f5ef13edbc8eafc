#!/usr/bin/env bash
# Checks the manual page against the program: it renders without a warning,
# and every command and option that `tallyroll --help` lists has its entry
# (a command in COMMANDS as "tallyroll <command>", an option as a tag in
# OPTIONS). A command added to the program without its page fails here.
#
# Usage: manual_test.sh <tallyroll> <manual page: a tallyroll.1 file, or
#        "tallyroll" for the installed page>
set -euo pipefail

program=$1
page=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tallyroll-manual.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [[ $page == tallyroll ]]; then
    man_args=(tallyroll)
else
    [[ -f $page ]] || fail "no manual page at $page"
    man_args=(-l "$page")
fi
# Wide lines, so that no entry wraps; plain text without overstrikes.
LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 "${man_args[@]}" \
    2>"$work/warnings" | col -b >"$work/page"
if [[ -s "$work/warnings" ]]; then
    cat "$work/warnings" >&2
    fail "the manual page renders with warnings"
fi
grep -q '^NAME' "$work/page" || fail "the manual page rendered empty"

# The text of one section of the rendered page.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$work/page"; }
section COMMANDS >"$work/commands"
section OPTIONS >"$work/options"

"$program" --help >"$work/help"
# Commands: "  tallyroll <word>" lines of the usage; options: every --word.
sed -n 's/^ *tallyroll \([a-z][a-z-]*\).*/\1/p' "$work/help" | sort -u >"$work/help-commands"
grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u >"$work/help-options"
[[ -s "$work/help-commands" && -s "$work/help-options" ]] \
    || { cat "$work/help"; fail "no commands or options found in --help"; }

missing=0
while IFS= read -r command; do
    if grep -Eq "^ +tallyroll $command( |\$)" "$work/commands"; then
        echo "ok: command $command"
    else
        echo "missing from COMMANDS: $command" >&2
        missing=1
    fi
done <"$work/help-commands"
while IFS= read -r option; do
    if grep -Eq -- "^ +$option( |\$)" "$work/options"; then
        echo "ok: option $option"
    else
        echo "missing from OPTIONS: $option" >&2
        missing=1
    fi
done <"$work/help-options"
[[ $missing -eq 0 ]] || fail "the manual page lacks what --help lists"
echo "PASS"
