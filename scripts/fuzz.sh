#!/usr/bin/env bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers) and runs every one
# of them at once for the given seconds (default 300). Inputs found along the way collect in
# build/fuzz/corpus/<target>; the seeds in fuzz/corpus/<target> are only read. A crash, a leak, a
# sanitizer report or a broken property fails the run and leaves the input in build/fuzz/findings:
# once mended, keep it in fuzz/corpus/<target> as a regression seed. fuzz/dict/<target>.dict,
# where present, gives the fuzzer the words of its format.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

findings=build/fuzz/findings
mkdir -p "$findings"
declare -A running
for bin in build/fuzz/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  seeds=fuzz/corpus/$name
  work=build/fuzz/corpus/$name
  mkdir -p "$work" "$seeds"
  dict=()
  if [ -f "fuzz/dict/$name.dict" ]; then dict=(-dict="fuzz/dict/$name.dict"); fi
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$findings/$name-" "$work" "$seeds" >"$findings/$name.log" 2>&1 &
  running[$name]=$!
done

failed=0
for name in $(printf '%s\n' "${!running[@]}" | sort); do
  if wait "${running[$name]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$findings/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $name: no finding in $runs runs"
  else
    failed=1
    echo "fuzz $name: FINDING (log: $findings/$name.log)"
    grep -E "ERROR|SUMMARY|fuzz property|Test unit written" "$findings/$name.log" | head -10
  fi
done
exit $failed
