#!/usr/bin/env bash
# Runs the fuzz targets longer than the test suite does, all at once and at
# the lowest priority, each from a corpus kept in build/fuzz/long/<target>
# (seeded from tests/fuzz/corpus, so runs build on each other), with the words
# of each target's grammar from tests/fuzz/dict.
# Usage: scripts/fuzz.sh [seconds per target, default 1800] [target ...]
# Targets: datafile valuerule format (default: all three). The timeout per
# input is generous because the runs share the machine at the lowest priority.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
[[ $# -gt 0 ]] && shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(datafile valuerule format)

scripts/deps.sh test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

declare -A max_len=([datafile]=4096 [valuerule]=256 [format]=1028)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
    [[ -n "${max_len[$t]:-}" ]] || { echo "unknown target: $t" >&2; exit 2; }
    dir=build/fuzz/long/$t
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp -n tests/fuzz/corpus/"$t"/* "$dir/corpus/"
    echo "== fuzz_$t: ${seconds}s, log in $dir/log"
    nice -n 19 build/fuzz/bin/fuzz_"$t" "$dir/corpus" -dict=tests/fuzz/dict/"$t".dict \
        -max_total_time="$seconds" \
        -rss_limit_mb=2048 -timeout=60 -max_len="${max_len[$t]}" \
        -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/long/$t/log" \
        | grep -o '[0-9]*$' || echo '?')
    echo "fuzz_$t: $result, $runs inputs"
    [[ $result == ok ]] || tail -n 40 "build/fuzz/long/$t/log"
done
exit $status
