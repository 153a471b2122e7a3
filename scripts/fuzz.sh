#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build-fuzz/ and runs
# each for a bounded time from its seed corpus in fuzz/corpus/. Inputs that crash are kept in
# build-fuzz/findings/ and fail the run.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
targets=(config_block set_arguments backup_file device_replies)

cd "$root"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DK5W_BUILD_GUI=OFF -DK5W_BUILD_TESTS=OFF -DK5W_FUZZ=ON \
  -DK5W_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  # The seeds stay as they are; what the run adds goes to a scratch corpus.
  if ! build-fuzz/fuzz/"fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" "$work" "fuzz/corpus/$target" \
      >"build-fuzz/fuzz_$target.log" 2>&1; then
    echo "fuzz: $target found a crash; see build-fuzz/fuzz_$target.log" >&2
    tail -n 40 "build-fuzz/fuzz_$target.log" >&2
    status=1
  fi
  printf 'fuzz: %-15s %8s runs %6s exec/s, corpus %s inputs\n' "$target" \
    "$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/fuzz_$target.log")" \
    "$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/fuzz_$target.log")" \
    "$(find "$work" "fuzz/corpus/$target" -type f | wc -l)"
  rm -rf "$work"
done
exit $status
