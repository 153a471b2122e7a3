#!/usr/bin/env bash
# Builds the window alone and runs it against the simulated mouse. It builds in build/, as
# scripts/test.sh does and with the same settings, so that the tests later reuse what it built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=(build/app/k5w-config --simulate)

"$root/scripts/install-deps.sh" window
cd "$root"
echo "run: building the window in build/ and starting it with the simulated mouse;" \
  "the first build takes about 2 minutes on 2 cores"
# The tests' packages are not installed yet: a new build/ leaves the tests and benchmarks out
# until scripts/test.sh turns them on.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DK5W_BUILD_TESTS=OFF -DK5W_BUILD_BENCH=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK5W_WERROR=ON \
  ${options[@]+"${options[@]}"} >/dev/null
cmake --build build --target k5w-config
exec "${program[@]}"
