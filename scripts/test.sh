#!/usr/bin/env bash
# Builds and runs every test with CTest: the debug build (unit, widget,
# system and package tests, and each benchmark once in its smoke mode), the
# AddressSanitizer+UBSan build, and the libFuzzer targets for a bounded time
# each; the store and VBA tests once more under valgrind's memcheck. Each
# preset builds only what its tests run. At the end a table gives the time
# of every stage, so the next slow-down shows where it is.
set -euo pipefail
# CI set: a test that cannot run here (a missing tool or right) fails rather
# than skips, so a run that passes has run everything.
export CI=${CI:-1}
cd "$(dirname "$0")/.."
jobs=$(nproc)

stage_names=()
stage_seconds=()
run_started=$EPOCHREALTIME
# timed NAME COMMAND...: runs the command and keeps its wall time for the table.
timed() {
    local name=$1 started=$EPOCHREALTIME rc=0
    shift
    "$@" || rc=$?
    stage_names+=("$name")
    stage_seconds+=("$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')")
    return $rc
}
print_stage_times() {
    local i total
    total=$(awk -v a="$run_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
    echo "== stage times"
    for i in "${!stage_names[@]}"; do
        printf '  %-28s %5d s  %3d:%02d\n' "${stage_names[$i]}" "${stage_seconds[$i]}" \
            $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    done
    printf '  %-28s %5d s  %3d:%02d\n' total "$total" $((total / 60)) $((total % 60))
}

# What each preset builds: the debug build everything (its tests run the
# program, the tools, the package and the benchmarks); the sanitizer build has
# no benchmarks (its preset leaves them out) and the fuzz build only the fuzz
# targets, so "all" is already each one's test set.
build_preset() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -- -j"$jobs"
}

timed deps scripts/deps.sh test
for preset in debug asan fuzz; do
    echo "== $preset: configure and build"
    timed "configure+build $preset" build_preset "$preset"
done

status=0
passed=0
failed=0
run_tests() {
    local preset=$1 log=build/$1/ctest-summary.log rc line f total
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
}
for preset in debug asan fuzz; do
    echo "== $preset: tests"
    timed "tests $preset" run_tests "$preset"
done

echo "== memcheck: store and VBA tests under valgrind"
if timed memcheck scripts/memcheck.sh build/debug; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    status=1
fi

print_stage_times
echo "tests: $passed passed, $failed failed"
exit $status
