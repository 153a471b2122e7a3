#!/usr/bin/env bash
# Builds Release in build-release/, makes the Debian package from it, checks it with lintian (an
# error fails), installs it on this machine with apt-get and runs the installed programs. The
# tests and benchmarks are built there too, so that every source is known to compile at -O3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK5W_WERROR=ON >/dev/null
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
