#!/usr/bin/env bash
# Start-up and idle cost of the window with the simulated wired mouse, on a virtual X server.
#
#   bench/startup.sh [path/to/k5w-config] [runs]
#
# Start-up: the time from starting the process to the window first shown and painted (the
# program prints a marker then while K5W_STARTUP_MARKER is set), divided by the pauses the
# connection detection must wait on that path: 150 + 300 + 110 ms for the wired mouse's
# identity, battery and configuration reads. Idle: the processor time of the running window
# over 10 s with the mouse connected, in percent of one core.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/app/k5w-config}
runs=${2:-5}
mandated_ms=560
idle_seconds=10

if [[ ! -x $program ]]; then
  echo "startup: $program is not built" >&2
  exit 1
fi
if [[ -z ${K5W_BENCH_INSIDE_X:-} ]]; then
  exec env K5W_BENCH_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program" "$runs"
fi

# A runtime directory of its own, so that no running copy of the tool refuses the benchmark's.
runtime_dir=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime_dir
out=$(mktemp)
trap 'rm -rf "$runtime_dir" "$out"' EXIT

# Starts the window, waits for its marker and prints "<pid> <ms from start to shown>".
start_window() {
  : >"$out"
  local started
  started=$(date +%s%N)
  K5W_STARTUP_MARKER=1 "$program" --simulate=wired >"$out" 2>/dev/null &
  local pid=$!
  local line=""
  for _ in $(seq 1 400); do
    line=$(grep -m1 '^k5w-config shown ' "$out" || true)
    [[ -n $line ]] && break
    sleep 0.025
  done
  if [[ -z $line ]]; then
    echo "startup: no start-up marker from $program" >&2
    kill "$pid"
    exit 1
  fi
  echo "$pid $(((${line##* } - started) / 1000000))"
}

# The window was started in a subshell, so it is no child to wait for: its end is polled, so
# that the next start does not find the instance lock still held.
stop_window() {
  kill "$1"
  while kill -0 "$1" 2>/dev/null; do sleep 0.01; done
}

# The first start fills the font and shader caches; it is not counted.
read -r pid _ < <(start_window)
stop_window "$pid"

times=()
for _ in $(seq 1 "$runs"); do
  read -r pid ms < <(start_window)
  stop_window "$pid"
  times+=("$ms")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "start-up to window shown (ms): ${times[*]}"
awk -v m="$median" -v p="$mandated_ms" \
  'BEGIN { printf "median %d ms / mandated pauses %d ms = %.3f\n", m, p, m / p }'

# Idle: utime + stime (fields 14 and 15 of /proc/<pid>/stat, in clock ticks) over the period.
cpu_ticks() {
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
read -r pid _ < <(start_window)
sleep 1
before=$(cpu_ticks "$pid")
sleep "$idle_seconds"
after=$(cpu_ticks "$pid")
stop_window "$pid"
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
  'BEGIN { printf "idle CPU over %d s: %d ticks = %.2f%% of one core\n", s, t, 100 * t / hz / s }'
