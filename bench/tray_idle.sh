#!/usr/bin/env bash
# Idle cost of the tray: k5w-config --tray with the simulated mouse behind the receiver, on a
# private session bus with a panel (build/bench/bench_tray_host) under a virtual X server whose
# window manager (openbox) keeps the active window, so that the tray follows the program in front
# as it does on a desktop.
#
#   bench/tray_idle.sh [build dir] [seconds]
#
# Once the icon is in the panel and the start-up's reads are over, the processor time of the
# process (utime + stime of /proc/PID/stat) over the period, in ticks and in percent of one core,
# and its resident memory (VmRSS, and the peak VmHWM, of /proc/PID/status) at the end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-60}
program=$build/app/k5w-config
host=$build/bench/bench_tray_host
# The start-up through the receiver waits about 2.5 s of device pauses.
settle_seconds=5

for file in "$program" "$host"; do
  if [[ ! -x $file ]]; then
    echo "tray_idle: $file is not built" >&2
    exit 1
  fi
done
if [[ -z ${K5W_BENCH_INSIDE_DESKTOP:-} ]]; then
  exec env K5W_BENCH_INSIDE_DESKTOP=1 dbus-run-session -- xvfb-run -a \
    env QT_QPA_PLATFORM=xcb "$0" "$build" "$seconds" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

# A runtime directory of its own: no running copy refuses the benchmark's, and the simulated
# devices start from the factory state.
runtime_dir=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime_dir
host_out=$(mktemp)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime_dir" "$host_out"
}
trap cleanup EXIT

openbox &
pids+=($!)
"$host" >"$host_out" &
pids+=($!)
sleep 0.5
"$program" --tray --simulate=wireless >/dev/null &
tray=$!
pids+=("$tray")
for _ in $(seq 1 200); do
  grep -q '^registered ' "$host_out" && break
  sleep 0.05
done
if ! grep -q '^registered ' "$host_out"; then
  echo "tray_idle: the tray icon never reached the panel" >&2
  exit 1
fi
sleep "$settle_seconds"

cpu_ticks() {
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
status_kib() {
  awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}
before=$(cpu_ticks "$tray")
sleep "$seconds"
after=$(cpu_ticks "$tray")
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN { printf "idle CPU over %d s: %d ticks = %.3f%% of one core\n", s, t, 100 * t / hz / s }'
echo "resident memory: $(status_kib "$tray" VmRSS) KiB (peak $(status_kib "$tray" VmHWM) KiB)"
