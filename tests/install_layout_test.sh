#!/usr/bin/env bash
# Installs the build into a staging directory and checks that every file lands where the
# desktop, udev and man expect it, and that the desktop entry and the metainfo validate.
#   install_layout_test.sh BUILD_DIR
set -euo pipefail

build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

expected=(
  usr/bin/k5w-config
  usr/bin/k5wctl
  usr/lib/udev/rules.d/70-k5w-config.rules
  usr/share/applications/k5w-config.desktop
  usr/share/metainfo/org.k5w.config.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/k5w-config.svg
  usr/share/dbus-1/interfaces/org.k5w.config.Mouse.xml
  usr/share/k5w-config/k5w-focus.js
  usr/share/man/man1/k5w-config.1.gz
  usr/share/man/man1/k5wctl.1.gz
  usr/share/dbus-1/interfaces/org.k5w.config.Changes.xml
  usr/share/doc/k5w-config/copyright
  usr/share/doc/k5w-config/changelog.gz
)
failed=0
for file in "${expected[@]}"; do
  if [[ ! -f "$stage/$file" ]]; then
    echo "missing: /$file" >&2
    failed=1
  fi
done
for program in k5w-config k5wctl; do
  [[ -x "$stage/usr/bin/$program" ]] || { echo "not executable: $program" >&2; failed=1; }
done
for file in "$stage"/usr/share/man/man1/*.gz "$stage"/usr/share/doc/k5w-config/*.gz; do
  gzip -t "$file" || { echo "not gzip: $file" >&2; failed=1; }
done

rule="$stage/usr/lib/udev/rules.d/70-k5w-config.rules"
if [[ -f "$rule" ]]; then
  # Both devices, lower-case hex IDs, the seat's uaccess tag and no world-writable mode.
  [[ $(grep -c '^KERNEL=="hidraw\*", ATTRS{idVendor}=="[0-9a-f]\{4\}", ATTRS{idProduct}=="[0-9a-f]\{4\}", TAG+="uaccess"$' "$rule") == 2 ]] \
    || { echo "unexpected udev rule:" >&2; cat "$rule" >&2; failed=1; }
  ! grep -q 'MODE' "$rule" || { echo "the udev rule sets a mode" >&2; failed=1; }
fi

desktop-file-validate "$stage/usr/share/applications/k5w-config.desktop" || failed=1
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.k5w.config.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$stage/usr/share/metainfo/org.k5w.config.metainfo.xml" >&2; failed=1; }
exit $failed
