#!/usr/bin/env bash
# Builds the shipped programs as Release in build-release/, makes the Debian package from them,
# checks it with lintian (an error fails), installs it on this machine with apt-get and runs the
# installed programs. The tests are built and run by scripts/test.sh; building them again at -O3
# here took CI six minutes of its hour.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK5W_WERROR=ON \
  -DK5W_BUILD_TESTS=OFF -DK5W_BUILD_BENCH=OFF >/dev/null
cmake --build build-release
cd build-release
cpack -G DEB >/dev/null
package=$(ls -t "$root"/build-release/k5w-config_*.deb | head -n 1)
dpkg-deb --field "$package" Package Version Depends Recommends
lintian --fail-on error "$package"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "$package"
/usr/bin/k5wctl --version
XDG_RUNTIME_DIR=$(mktemp -d) /usr/bin/k5wctl --simulate status
