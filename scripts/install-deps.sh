#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test the tool, only those still missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libhidapi-dev libudev-dev libgtest-dev libgmock-dev
  libxcb1-dev libxcb-xtest0-dev
  qt6-qpa-plugins fonts-dejavu-core xvfb xauth
  qemu-system-x86 busybox-static cpio xz-utils
  desktop-file-utils appstream dpkg-dev
  g++-mingw-w64-x86-64-posix googletest wine64 zip man-db
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
# Recommended packages would triple what qemu alone pulls in; what the tests need is listed.
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
