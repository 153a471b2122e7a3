#!/usr/bin/env bash
# End to end through the real Linux HID stack: boots Debian's own kernel under qemu (TCG) with
# the uhid simulator, k5wctl and the uhid device tests of a build, and reads the verdict from
# the VM's console.
#   tests/vm/run.sh [BUILD_DIR]        default: build
# The kernel is cached in ~/.cache/k5w-vm between runs. Exits non-zero when any check inside
# fails, when no verdict comes, or when the VM has not powered off within the time limit.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cache="${XDG_CACHE_HOME:-${HOME:-$build}/.cache}/k5w-vm"
work="$build/vm"
# Boot takes about 4 s under TCG, the checks about a minute; a hang ends here.
time_limit=120

kernel_dir=$("$root/tests/vm/fetch_kernel.sh" "$cache")
"$root/tests/vm/build_initramfs.sh" "$root" "$build" "$kernel_dir" "$work/initramfs.cpio"

console="$work/console.log"
status=0
timeout "$time_limit" qemu-system-x86_64 -nodefaults -nographic -serial mon:stdio -m 512 \
  -no-reboot -kernel "$kernel_dir/kernel" -initrd "$work/initramfs.cpio" \
  -append "console=ttyS0 quiet panic=-1" </dev/null | tee "$console" || status=$?

# The serial console ends its lines with CR LF.
verdict=$(tr -d '\r' <"$console")
if [[ $status -eq 124 ]]; then
  echo "vm-test: FAIL, the VM did not finish within $time_limit s" >&2
  exit 1
elif [[ $status -ne 0 ]]; then
  echo "vm-test: FAIL, qemu exited with status $status" >&2
  exit 1
elif grep -q '^K5W-VM FAIL' <<<"$verdict"; then
  echo "vm-test: FAIL, $(grep -c '^K5W-VM FAIL' <<<"$verdict") check(s) failed" >&2
  exit 1
elif ! grep -qx 'K5W-VM RESULT: PASS' <<<"$verdict"; then
  echo "vm-test: FAIL, the VM gave no verdict" >&2
  exit 1
fi
echo "vm-test: PASS, $(grep -c '^K5W-VM PASS' <<<"$verdict") checks"
