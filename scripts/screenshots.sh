#!/usr/bin/env bash
# Pictures of the window from the real program on a virtual X server: one per page, and one of
# the "Simulated devices" window, with the simulated mouse behind the receiver.
#
#   scripts/screenshots.sh [OUTPUT_DIR] [SCALE]
#
# OUTPUT_DIR defaults to docs/images (the README's pictures), SCALE (QT_SCALE_FACTOR) to 1.
# Builds k5w-config first if build/ has none.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/images}")
scale=${2:-1}
program=$root/build/app/k5w-config

if [[ -z ${K5W_SCREENSHOTS_INSIDE_X:-} ]]; then
  "$root/scripts/install-deps.sh"
  if [[ ! -x $program ]]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build" --target k5w-config
  fi
  # A screen that holds both windows at the scale asked for.
  screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%dx24", 1600 * s, 1200 * s }')
  exec env K5W_SCREENSHOTS_INSIDE_X=1 xvfb-run -a -s "-screen 0 $screen" "$0" "$out" "$scale"
fi

mkdir -p "$out"
# A runtime directory of its own: the simulated devices start from the factory state, and no
# running copy of the tool refuses this one.
runtime_dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$runtime_dir"' EXIT
XDG_RUNTIME_DIR=$runtime_dir QT_SCALE_FACTOR=$scale "$program" --simulate=wireless 2>/dev/null &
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
