#!/usr/bin/env bash
# Builds the Debian package from build/, checks it with lintian (an error fails), installs it on
# this machine with apt-get and runs the installed programs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root/build"
cpack -G DEB >/dev/null
package=$(ls -t "$root"/build/k5w-config_*.deb | head -n 1)
dpkg-deb --field "$package" Package Version Depends Recommends
lintian --fail-on error "$package"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "$package"
/usr/bin/k5wctl --version
XDG_RUNTIME_DIR=$(mktemp -d) /usr/bin/k5wctl --simulate status
