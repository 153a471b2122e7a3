#!/usr/bin/env bash
# Installs the Debian 12 packages the tool needs, only those still missing.
#   scripts/install-deps.sh          to build and test: the tests, fuzzers, VM test and package too,
#                                    and the comma-decimal locale the widget tests also run under
#   scripts/install-deps.sh window   only to build and run the window
set -euo pipefail

window_packages=(
  cmake ninja-build g++ lld pkg-config
  qt6-base-dev libhidapi-dev libudev-dev libsystemd-dev libxcb1-dev libwayland-dev
  nlohmann-json3-dev
  qt6-qpa-plugins fonts-dejavu-core fonts-droid-fallback
)
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libxcb-xtest0-dev
  xvfb xauth locales
  # a private session bus for the tests of the tray and the notices
  dbus-bin dbus-daemon
  qemu-system-x86 busybox-static cpio xz-utils
  desktop-file-utils appstream dpkg-dev lintian
  # scripts/windows.sh
  g++-mingw-w64-x86-64-posix googletest wine64 zip man-db
  # scripts/screenshots.sh
  xdotool imagemagick
  # the desktops the program in front is followed on: openbox on Xvfb, headless sway with foot,
  # KWin on a virtual output
  openbox sway foot kwin-wayland
)
# Writes "1,03" where the C locale writes "1.03".
comma_locale=de_DE.UTF-8

case "${1:-}" in
  "") packages=("${window_packages[@]}" "${test_packages[@]}") need_locale=1 ;;
  window) packages=("${window_packages[@]}") need_locale=0 ;;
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
# locale -a writes the codeset as "utf8".
has_locale() {
  [[ $need_locale -eq 0 ]] || locale -a 2>/dev/null | grep -qx "${comma_locale%.UTF-8}.utf8"
}
[[ ${#missing[@]} -eq 0 ]] && has_locale && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install: ${missing[*]} $comma_locale" >&2; exit 1; }
  as_root=(sudo)
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  # Recommended packages would triple what qemu alone pulls in; what the tests need is listed.
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! has_locale; then
  echo "install-deps: generating the locale $comma_locale"
  "${as_root[@]}" localedef -i "${comma_locale%.UTF-8}" -c -f UTF-8 "$comma_locale"
fi
