#!/usr/bin/env bash
# Installs the Debian 12 packages the tool needs, only those still missing.
#   scripts/install-deps.sh          to build and test: the tests, fuzzers, VM test and package too
#   scripts/install-deps.sh window   only to build and run the window
set -euo pipefail

window_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libhidapi-dev libudev-dev libxcb1-dev
  qt6-qpa-plugins fonts-dejavu-core
)
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libxcb-xtest0-dev
  xvfb xauth
  qemu-system-x86 busybox-static cpio xz-utils
  desktop-file-utils appstream dpkg-dev
)

case "${1:-}" in
  "") packages=("${window_packages[@]}" "${test_packages[@]}") ;;
  window) packages=("${window_packages[@]}") ;;
  *)
    echo "usage: $0 [window]" >&2
    exit 2
    ;;
esac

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
