#!/usr/bin/env bash
# Pictures of the window from the real program on a virtual X server: one per page, one of the
# "Simulated devices" window and one of the "Profiles" dialog with a few profiles, with the
# simulated mouse behind the receiver.
#
#   scripts/screenshots.sh [OUTPUT_DIR] [SCALE]
#
# OUTPUT_DIR defaults to docs/images (the README's pictures), SCALE (QT_SCALE_FACTOR) to 1.
# Builds k5w-config and k5wctl first if build/ has none.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/images}")
scale=${2:-1}
program=$root/build/app/k5w-config
k5wctl=$root/build/cli/k5wctl

if [[ -z ${K5W_SCREENSHOTS_INSIDE_X:-} ]]; then
  "$root/scripts/install-deps.sh"
  if [[ ! -x $program || ! -x $k5wctl ]]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build" --target k5w-config k5wctl
  fi
  # A screen that holds both windows at the scale asked for.
  screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%dx24", 1600 * s, 1200 * s }')
  exec env K5W_SCREENSHOTS_INSIDE_X=1 xvfb-run -a -s "-screen 0 $screen" "$0" "$out" "$scale"
fi

mkdir -p "$out"
# A runtime directory of its own: the simulated devices start from the factory state, and no
# running copy of the tool refuses this one.
runtime_dir=$(mktemp -d)
# A configuration folder of its own, with a few profiles of the simulated mouse and one file that
# cannot be read; the mouse holds "Desktop".
config_home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$runtime_dir" "$config_home"' EXIT
export XDG_RUNTIME_DIR=$runtime_dir XDG_CONFIG_HOME=$config_home
ctl() { "$k5wctl" --simulate=wireless "$@" >/dev/null; }
ctl set polling=2000 motion-sync=on && ctl profile save "CS night"
ctl set angle-snapping=on && ctl profile save "Drawing"
ctl set polling=4000 motion-sync=off angle-snapping=off && ctl profile save "Desktop"
echo '{}' >"$config_home/k5w-config/profiles/Old laptop.json"
QT_SCALE_FACTOR=$scale "$program" --simulate=wireless 2>/dev/null &
pid=$!

window=$(timeout 30 xdotool search --sync --name '^Vantor K5w 4k Configuration Tool$' | head -n 1)
simulator=$(timeout 30 xdotool search --sync --name '^Simulated devices$' | head -n 1)
xdotool windowfocus --sync "$window"

# Waits for the window to settle, then saves it.
shoot() {
  sleep 1
  import -window "$1" -strip "$out/$2.png"
  echo "$out/$2.png"
}

shoot "$window" basic-settings
# Alt+P shows the Pairing page and puts the focus inside the pages; from there Ctrl+Shift+Tab
# goes back through the pages. (A drop-down list with the focus would take Ctrl+Tab for itself:
# the Basic page, whose first control is one, comes last.)
xdotool key alt+p
shoot "$window" pairing
for page in power-settings button-mapping advanced-settings; do
  xdotool key ctrl+shift+Tab
  shoot "$window" "$page"
done
shoot "$simulator" simulated-devices
xdotool windowfocus --sync "$window" key alt+r
shoot "$(timeout 30 xdotool search --sync --name '^Profiles$' | head -n 1)" profiles-dialog
