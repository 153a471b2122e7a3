#!/usr/bin/env bash
# Fetches Debian's current amd64 kernel into a cache and extracts what the VM test boots:
#   fetch_kernel.sh CACHE_DIR
# Prints the directory that holds "kernel" (the uncompressed ELF for a direct PVH boot, or the
# bzImage where that cannot be extracted) and the modules hid.ko, uhid.ko and hid-generic.ko.
# A kernel already extracted for the current package version is reused.
set -euo pipefail

cache=$1
modules=(hid uhid hid-generic)

# The candidate of the meta package names the kernel package and its exact version, as
# "Depends: linux-image-6.1.0-58-amd64 (= 6.1.194-1)". apt-cache is slow here, so one call.
kernel_package() {
  apt-cache show --no-all-versions linux-image-amd64 2>/dev/null |
    sed -n 's/^Depends:.*\(linux-image-[0-9][^ ,]*-amd64\) (= \([^)]*\)).*/\1 \2/p' | head -n 1
}

read -r package version < <(kernel_package) || true
if [[ -z "${package:-}" ]]; then
  apt-get update -qq >&2
  read -r package version < <(kernel_package) || true
fi
[[ -n "${package:-}" ]] || { echo "fetch_kernel: linux-image-amd64 names no kernel package" >&2; exit 1; }
target="$cache/${package}_${version}"

if [[ -f "$target/complete" ]]; then
  echo "$target"
  exit 0
fi

download="$cache/download"
# Only the current version is kept.
rm -rf "$cache"/linux-image-*_* "$download"
mkdir -p "$download" "$target"
(cd "$download" && apt-get download -qq -o APT::Sandbox::User=root "$package=$version" >&2)
deb=$(echo "$download"/*.deb)

patterns=('./boot/vmlinuz-*')
for module in "${modules[@]}"; do patterns+=("*/kernel/drivers/hid/$module.ko*"); done
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$download" --wildcards "${patterns[@]}"

for module in "${modules[@]}"; do
  file=$(find "$download" -name "$module.ko*" -print -quit)
  case "$file" in
    *.ko.xz) xz -dc "$file" >"$target/$module.ko" ;;
    *.ko) cp "$file" "$target/$module.ko" ;;
    *) echo "fetch_kernel: $package has no $module module" >&2; exit 1 ;;
  esac
done

# The bzImage holds the kernel as an xz stream; the ELF inside boots directly (PVH), skipping
# the decompression that takes seconds under emulation.
vmlinuz=$(echo "$download"/boot/vmlinuz-*)
offset=$(LC_ALL=C grep -obUaP '\xFD7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1 || true)
if [[ -n "$offset" ]] &&
  { tail -c +"$((offset + 1))" "$vmlinuz" || true; } |
  xz -dc --single-stream >"$target/kernel" 2>/dev/null &&
  [[ "$(head -c 4 "$target/kernel")" == $'\x7fELF' ]]; then
  echo "fetch_kernel: $package $version, uncompressed ELF" >&2
else
  echo "fetch_kernel: $package $version, bzImage (no ELF could be extracted)" >&2
  cp "$vmlinuz" "$target/kernel"
fi

rm -rf "$download"
touch "$target/complete"
echo "$target"
