#!/usr/bin/env bash
# Builds and runs every test with CTest: the debug build (unit, widget,
# system and package tests), the AddressSanitizer+UBSan build, and the
# libFuzzer targets for a bounded time each; the store and VBA tests once
# more under valgrind's memcheck.
set -euo pipefail
# CI set: a test that cannot run here (a missing tool or right) fails rather
# than skips, so a run that passes has run everything.
export CI=${CI:-1}
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

for preset in debug asan fuzz; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -- -j"$jobs"
done

status=0
passed=0
failed=0
for preset in debug asan fuzz; do
    echo "== $preset: tests"
    log=build/$preset/ctest-summary.log
    set +e
    ctest --preset "$preset" -j"$jobs" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    [[ $rc -eq 0 ]] || status=1
    # "100% tests passed, 0 tests failed out of 35"
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [[ -n "$line" ]]; then
        f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
        passed=$((passed + total - f))
        failed=$((failed + f))
    else
        status=1
    fi
done

echo "== memcheck: store and VBA tests under valgrind"
if scripts/memcheck.sh build/debug; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    status=1
fi

echo "tests: $passed passed, $failed failed"
exit $status
