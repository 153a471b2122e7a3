#!/usr/bin/env bash
# Four k5wctl programs at once through the receiver, for 60 s, against the simulated receiver
# plugged in through /dev/uhid in the VM of the VM test (bench/vm_concurrency_guest.sh says what
# each program does). Prints the commands run, the wrong replies (must be 0), the lost changes
# (must be 0), the runs that gave up waiting and the longest wait for the other programs.
#   bench/vm_concurrency.sh [BUILD_DIR]        default: build
# Takes about two minutes; not part of the test suite.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cache="${XDG_CACHE_HOME:-${HOME:-$build}/.cache}/k5w-vm"
work="$build/vm-bench"
time_limit=240

kernel_dir=$("$root/tests/vm/fetch_kernel.sh" "$cache")
"$root/tests/vm/build_initramfs.sh" "$root" "$build" "$kernel_dir" "$work/initramfs.cpio"
# The kernel unpacks archives put one after the other in order, so the benchmark, appended as
# guest_checks.sh, takes the place of the VM test's checks.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp "$root/bench/vm_concurrency_guest.sh" "$staging/guest_checks.sh"
(cd "$staging" && echo guest_checks.sh | cpio -o -H newc --quiet) >>"$work/initramfs.cpio"

console="$work/console.log"
timeout "$time_limit" qemu-system-x86_64 -nodefaults -nographic -serial mon:stdio -m 512 \
  -no-reboot -kernel "$kernel_dir/kernel" -initrd "$work/initramfs.cpio" \
  -append "console=ttyS0 quiet panic=-1" </dev/null >"$console" || true

# Console output of the boot may stand before a result on its line.
result=$(tr -d '\r' <"$console" | grep -o 'K5W-BENCH.*' || true)
if [[ -z $result ]] || grep -q '^K5W-BENCH FAIL' <<<"$result"; then
  tr -d '\r' <"$console" >&2
  echo "vm-concurrency: no result" >&2
  exit 1
fi
echo "${result//K5W-BENCH /}"
