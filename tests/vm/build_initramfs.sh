#!/usr/bin/env bash
# Builds the VM test's initramfs: busybox, the init and check scripts, the HID modules, and the
# test programs of a build with every shared library they load. The tests carry their fixtures.
#   build_initramfs.sh SOURCE_DIR BUILD_DIR KERNEL_DIR OUTPUT
# The archive is left uncompressed: that spares the emulated guest the decompression.
set -euo pipefail

source_dir=$1
build_dir=$2
kernel_dir=$3
output=$4

programs=(
  cli/k5wctl
  sim/k5w-uhid-sim
  tests/device_frontends_test
  tests/hotplug_uhid_test
)

binaries=("${programs[@]/#/$build_dir/}")
for binary in "${binaries[@]}"; do
  [[ -x "$binary" ]] || { echo "build_initramfs: $binary is missing" >&2; exit 1; }
done

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
# It becomes the guest's /, which the checks' unprivileged user must be able to enter.
chmod 755 "$staging"
mkdir -p "$staging"/{bin,dev,proc,sys,tmp,lib/modules}

cp /bin/busybox "${binaries[@]}" "$staging/bin/"
strip --strip-debug "$staging/bin/"*
cp "$source_dir/tests/vm/init" "$source_dir/tests/vm/guest_checks.sh" "$staging/"
chmod +x "$staging/init"
cp "$kernel_dir"/{hid,uhid,hid-generic}.ko "$staging/lib/modules/"

# Every absolute path ldd names: the libraries and the dynamic loader, at the same paths.
mapfile -t libraries < <(ldd "${binaries[@]}" | grep -o '^\s*/[^ ]*\|=> /[^ ]*' |
  grep -o '/[^ ]*' | grep -v ':$' | sort -u)
cp -L --parents -t "$staging" "${libraries[@]}"

mkdir -p "$(dirname "$output")"
(cd "$staging" && find . | cpio -o -H newc --quiet) >"$output"
