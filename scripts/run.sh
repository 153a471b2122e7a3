#!/usr/bin/env bash
# Builds the tool and runs it against the simulated mouse.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=(build/app/k5w-config --simulate)

"$root/scripts/install-deps.sh"
cd "$root"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [[ ! -x "${program[0]}" ]]; then
  echo "run: ${program[0]} was not built" >&2
  exit 1
fi
exec "${program[@]}"
