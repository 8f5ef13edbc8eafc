#!/usr/bin/env bash
# Runs the store and VBA tests under valgrind's memcheck: any invalid access,
# use of uninitialised memory or definite/possible leak fails the run.
# Usage: scripts/memcheck.sh [build folder, default build/debug] [test name regex]
# Without a folder argument the debug preset is configured and built first; a
# given folder must hold a non-sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

build=${1:-}
filter=${2:-.}
if [[ -z "$build" ]]; then
    build=build/debug
    cmake --preset debug >/dev/null
    cmake --build --preset debug
fi
if grep -q '^TALLYROLL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "$build is a sanitizer build; valgrind needs a plain one" >&2
    exit 2
fi

supp=$PWD/scripts/memcheck.supp
listing=$(ctest --test-dir "$build" -N -V -R "$filter" 2>/dev/null)

# The tests whose working folder lies in the store's or the VBA tests' folder.
mapfile -t numbers < <(grep -E '^[0-9]+: Working Directory: .*/tests/(store|vba)(/|$)' \
    <<<"$listing" | cut -d: -f1)
[[ ${#numbers[@]} -gt 0 ]] || { echo "no store or VBA tests in $build" >&2; exit 1; }

logs=$(mkdir -p "$build/memcheck" && cd "$build/memcheck" && pwd)
rm -f "$logs"/*.failed
# Patterns of a million characters take the engine seconds and valgrind tens
# of minutes; the AddressSanitizer build runs them instead.
not_under_valgrind=(tst_format_long)

# check NAME NUMBER: one test under memcheck; leaves NAME.failed when it fails.
check() {
    local name=$1 n=$2 command workdir log=$logs/$1.log environment argv
    command=$(grep -E "^$n: Test command: " <<<"$listing" | sed -E "s/^$n: Test command: //")
    workdir=$(grep -E "^$n: Working Directory: " <<<"$listing" | sed -E "s/^$n: Working Directory: //")
    mapfile -t environment < <(grep -E "^$n:  [A-Za-z_][A-Za-z0-9_]*=" <<<"$listing" \
        | sed -E "s/^$n:  //")
    eval "argv=($command)"
    if (cd "$workdir" && env "${environment[@]}" valgrind --quiet --error-exitcode=101 \
            --leak-check=full --errors-for-leak-kinds=definite,possible \
            --show-leak-kinds=definite,possible --track-origins=yes \
            --suppressions="$supp" --gen-suppressions=all --log-file="$log" \
            "${argv[@]}" >/dev/null 2>&1); then
        echo "== $name: clean"
    else
        echo "== $name: FAILED (exit $?): see $log"
        touch "$logs/$name.failed"
    fi
}

# The tests share nothing (each has its own folders), so they run side by
# side, one per processor.
jobs=$(nproc)
running=0
for n in "${numbers[@]}"; do
    name=$(grep -E "^ +Test +#$n: " <<<"$listing" | sed -E 's/.*: //')
    if [[ " ${not_under_valgrind[*]} " == *" $name "* ]]; then
        echo "== $name: left to the AddressSanitizer build"
        continue
    fi
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    check "$name" "$n" &
    running=$((running + 1))
done
wait
if compgen -G "$logs/*.failed" >/dev/null; then
    exit 1
fi
exit 0
