#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build-fuzz/ and runs
# each for a bounded time from its seed corpus in fuzz/corpus/. Inputs that crash are kept in
# build-fuzz/findings/ and fail the run.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60; two targets run at a time)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
targets=(config_block set_arguments backup_file device_replies report_descriptor)

cd "$root"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DK5W_BUILD_GUI=OFF -DK5W_BUILD_TESTS=OFF -DK5W_FUZZ=ON \
  -DK5W_SANITIZE=address,undefined,fuzzer-no-link -DK5W_WERROR=ON >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/findings
# Runs one target; its verdict and figures go to its log.
run_target() {
  local target=$1 work
  work=$(mktemp -d)
  # The seeds stay as they are; what the run adds goes to a scratch corpus.
  build-fuzz/fuzz/"fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" "$work" "fuzz/corpus/$target" \
    >"build-fuzz/fuzz_$target.log" 2>&1
  local status=$?
  echo "corpus: $(find "$work" "fuzz/corpus/$target" -type f | wc -l)" >>"build-fuzz/fuzz_$target.log"
  rm -rf "$work"
  return $status
}

# Two targets at a time, one a core.
status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for target in "${targets[@]:i:2}"; do
    run_target "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
done

for target in "${targets[@]}"; do
  log="build-fuzz/fuzz_$target.log"
  if grep -q -E '^==[0-9]+==ERROR|deadly signal|Test unit written' "$log"; then
    echo "fuzz: $target found a crash; see $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
  printf 'fuzz: %-15s %8s runs %6s exec/s, corpus %s inputs\n' "$target" \
    "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" \
    "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")" \
    "$(sed -n 's/^corpus: *//p' "$log")"
done
exit $status
