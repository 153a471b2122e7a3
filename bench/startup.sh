#!/usr/bin/env bash
# Start-up and idle cost of the window with the simulated mouse, on its cable and through the
# receiver, on a virtual X server.
#
#   bench/startup.sh [path/to/k5w-config] [runs]
#
# For each connection: the time from starting the process to the window first shown and painted,
# and to the settings shown (the program prints a marker at each while K5W_STARTUP_MARKER is
# set); the latter divided by the pauses the connection detection must wait on that path. On the
# cable: 150 + 300 + 110 ms for the mouse's identity, battery and configuration reads. Through
# the receiver: four link checks of 300 ms and the reads' 150 + 350 + 350 + 400 ms. Idle: the
# processor time of the running window over 10 s with the mouse on its cable, in percent of one
# core.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/app/k5w-config}
runs=${2:-5}
idle_seconds=10

if [[ ! -x $program ]]; then
  echo "startup: $program is not built" >&2
  exit 1
fi
if [[ -z ${K5W_BENCH_INSIDE_X:-} ]]; then
  exec env K5W_BENCH_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program" "$runs"
fi

# A runtime directory of its own, so that no running copy of the tool refuses the benchmark's and
# the simulated devices' state is the benchmark's own.
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR=$scratch/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
out=$scratch/out
trap 'rm -rf "$scratch"' EXIT

# The real-time stamp of a marker in the output, waiting up to 10 s for it.
marker_time() {
  local line=""
  for _ in $(seq 1 400); do
    line=$(grep -m1 "^k5w-config $1 " "$out" || true)
    [[ -n $line ]] && break
    sleep 0.025
  done
  [[ -n $line ]] || return 1
  echo "${line##* }"
}

# Starts the window on the given connection and prints "<pid> <ms to shown> <ms to settings>".
start_window() {
  : >"$out"
  local started shown settings
  started=$(date +%s%N)
  K5W_STARTUP_MARKER=1 "$program" --simulate="$1" >"$out" 2>/dev/null &
  local pid=$!
  if ! shown=$(marker_time shown) || ! settings=$(marker_time "settings shown"); then
    echo "startup: no start-up marker from $program" >&2
    kill "$pid"
    exit 1
  fi
  echo "$pid $(((shown - started) / 1000000)) $(((settings - started) / 1000000))"
}

# The window was started in a subshell, so it is no child to wait for: its end is polled, so
# that the next start does not find the instance lock still held.
stop_window() {
  kill "$1"
  while kill -0 "$1" 2>/dev/null; do sleep 0.01; done
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

measure() {
  local connection=$1 mandated_ms=$2 pid shown settings
  local shown_times=() settings_times=()
  for _ in $(seq 1 "$runs"); do
    read -r pid shown settings < <(start_window "$connection")
    stop_window "$pid"
    shown_times+=("$shown")
    settings_times+=("$settings")
  done
  echo "$connection: start to window shown (ms): ${shown_times[*]}; median $(median "${shown_times[@]}")"
  echo "$connection: start to settings shown (ms): ${settings_times[*]}"
  awk -v m="$(median "${settings_times[@]}")" -v p="$mandated_ms" -v c="$connection" \
    'BEGIN { printf "%s: median %d ms / mandated pauses %d ms = %.3f\n", c, m, p, m / p }'
}

# The first start fills the font and shader caches; it is not counted.
read -r pid _ < <(start_window wired)
stop_window "$pid"

measure wired 560
measure wireless 2450

# Idle: utime + stime (fields 14 and 15 of /proc/<pid>/stat, in clock ticks) over the period.
cpu_ticks() {
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
read -r pid _ < <(start_window wired)
sleep 1
before=$(cpu_ticks "$pid")
sleep "$idle_seconds"
after=$(cpu_ticks "$pid")
stop_window "$pid"
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
  'BEGIN { printf "idle CPU over %d s: %d ticks = %.2f%% of one core\n", s, t, 100 * t / hz / s }'
