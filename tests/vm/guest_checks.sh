#!/bin/busybox sh
# shellcheck shell=dash
# The checks run inside the VM, on busybox sh: the uhid device tests, then k5wctl (hidapi on
# hidraw) against k5w-uhid-sim: its list of device nodes, as root and as a user who may not open
# every node, then its commands wired and through the receiver. Each check prints
# "K5W-VM PASS <name>" or "K5W-VM FAIL <name>" followed by its output; the last line is
# "K5W-VM RESULT: PASS" or "K5W-VM RESULT: FAIL".

passed=0
failed=0
step_log=/tmp/step.log

# Seconds since boot, to see where the time goes.
uptime_s() { cut -d' ' -f1 /proc/uptime; }

pass() {
  echo "K5W-VM PASS $1 (at $(uptime_s) s)"
  passed=$((passed + 1))
}

fail() {
  echo "K5W-VM FAIL $1 (at $(uptime_s) s)"
  sed 's/^/    | /' "$step_log"
  failed=$((failed + 1))
}

# check NAME COMMAND...: the command's exit status decides.
check() {
  local name="$1"
  shift
  if "$@" >"$step_log" 2>&1; then pass "$name"; else fail "$name"; fi
}

# Polls COMMAND... every 0.1 s for at most 10 s.
wait_for() {
  local polls=0
  until "$@"; do
    polls=$((polls + 1))
    [ "$polls" -ge 100 ] && return 1
    sleep 0.1
  done
}

# A gtest program that passes with none of its cases skipped: here /dev/uhid must work.
gtest_all_ran() {
  timeout 60 "$1" >/tmp/gtest.log 2>&1
  local result=$?
  cat /tmp/gtest.log
  [ "$result" -eq 0 ] && ! grep -q '^\[  SKIPPED \]' /tmp/gtest.log
}

# k5wctl with its output kept for the next expect.
ctl() {
  timeout 30 k5wctl "$@" >/tmp/ctl.out 2>&1
  local result=$?
  cat /tmp/ctl.out
  return "$result"
}

# k5wctl that fails as a device failure (exit 1), not as a crash or a hang.
ctl_fails() {
  ctl "$@"
  [ $? -eq 1 ]
}

# expect PATTERN: the last k5wctl output has a line matching it.
expect() {
  grep -q -- "$1" /tmp/ctl.out || { echo "expected a line matching: $1"; return 1; }
}

# The simulator reads commands from a FIFO and answers each with one line. The FIFO is opened
# for reading too, so that the open cannot block should the simulator be gone.
sim_start() {
  mkfifo /tmp/sim.in
  k5w-uhid-sim </tmp/sim.in >/tmp/sim.out 2>&1 &
  exec 3<>/tmp/sim.in
  wait_for grep -q '^ready start$' /tmp/sim.out
}

sim_lines() { wc -l </tmp/sim.out; }
sim_answered() { [ "$(sim_lines)" -gt "$before" ]; }

# sim COMMAND...: sends one command and waits for its answer; fails unless it is "ready".
sim() {
  before=$(sim_lines)
  echo "$*" >&3
  wait_for sim_answered || { echo "no answer to: $*"; return 1; }
  tail -n 1 /tmp/sim.out
  tail -n 1 /tmp/sim.out | grep -qx "ready $*"
}

# watch_sees UNIT EVENT PATTERN: k5wctl watch prints the event that the unit sends. The first
# reports after the node is opened can be lost, so the event is sent until it shows.
watch_sees() {
  k5wctl watch >/tmp/watch.out 2>&1 &
  watch_pid=$!
  local sent=0
  until grep -q -- "$3" /tmp/watch.out; do
    sent=$((sent + 1))
    [ "$sent" -gt 40 ] && { cat /tmp/watch.out; return 1; }
    # shellcheck disable=SC2086 # the event's numbers are separate words
    sim event "$1" $2 >/dev/null
    sleep 0.25
  done
  cat /tmp/watch.out
}

# watch_skips_motion UNIT: the running watch prints nothing for 8-byte motion reports with the
# right and middle buttons held (a buttons byte like the polling-rate code) on the node it reads,
# and prints the identity report sent after them.
watch_skips_motion() {
  sim motion "$1" 6 >/dev/null && sim motion "$1" 6 >/dev/null || return 1
  sim event "$1" e 0 4b35 >/dev/null || return 1
  wait_for grep -q '(0x4B35)' /tmp/watch.out || { cat /tmp/watch.out; return 1; }
  cat /tmp/watch.out
  ! grep -q -e '^polling-rate' -e '^report ' /tmp/watch.out
}

# watch_ends_on_unplug UNIT: the running watch stops with status 1 when the unit goes.
watch_ends_on_unplug() {
  sim unplug "$1" || return 1
  wait_for sh -c "! kill -0 $watch_pid 2>/dev/null" || { kill "$watch_pid"; return 1; }
  wait "$watch_pid"
  local result=$?
  cat /tmp/watch.out
  [ "$result" -eq 1 ] && grep -q 'the device is gone' /tmp/watch.out
}

backup() { ctl backup "$1" && [ -s "$1" ]; }
then_show() { ctl "$@" && ctl show; }

# The k5wctl checks on one unit: UNIT CONNECTION CPI EVENT PATTERN. The settle times of a real
# exchange make each k5wctl run take seconds, so each run counts: the commands after the
# re-plug show that it works again; the CPI set goes into the backup, the reset's show finds
# the factory value and the restore's show the CPI set. The mouse keeps its settings from one
# unit to the next, so each unit sets a CPI of its own.
unit_checks() {
  local unit="$1"
  local cpi1='^  CPI 1 X  *'
  check "$unit: plug" sim plug "$unit"
  check "$unit: status" eval "ctl status && expect 'Connection: *$2\$'"
  check "$unit: watch" watch_sees "$unit" "$4" "$5"
  check "$unit: watch skips motion" watch_skips_motion "$unit"
  check "$unit: unplug ends watch" watch_ends_on_unplug "$unit"
  check "$unit: status unplugged fails" eval "ctl_fails status && expect 'No mouse found'"
  check "$unit: plug again" sim plug "$unit"
  check "$unit: set" eval "ctl set cpi1=$3 && expect '^Written: sensor'"
  check "$unit: backup" backup "/tmp/$unit.json"
  check "$unit: reset, show" eval "then_show reset && expect '${cpi1}400 '"
  check "$unit: restore, show" eval "then_show restore /tmp/$unit.json && expect '${cpi1}$3 '"
  check "$unit: unplug" sim unplug "$unit"
}

# node_shows DESCRIPTION PATTERN: in the last k5wctl devices output, the block of the node
# whose heading names the device has a line matching the pattern.
node_shows() {
  awk -v head="  $1, USB ID" '/^[^ ]/ { inside = index($0, head) > 0 } inside' /tmp/ctl.out |
    grep -q -- "$2" || { echo "expected under $1: $2"; return 1; }
}

# Each unit is one hidraw node that carries all three collections.
node_collections() {
  [ "$(grep -c '^/dev/hidraw' /tmp/ctl.out)" -eq 2 ] || { echo "expected two nodes"; return 1; }
  for unit in 'the mouse on its cable' 'the receiver'; do
    node_shows "$unit" '^  usage page 0xFF01, usage 0x0002: command collection$' &&
      node_shows "$unit" '^  usage page 0xFF02, usage 0x0001: event collection$' &&
      node_shows "$unit" '^  usage page 0x0001, usage 0x0002$' &&
      node_shows "$unit" '^  access: yes$' || return 1
  done
}

# A user of the system, who may open the mouse's node but not the receiver's.
add_user() {
  mkdir -p /etc
  printf 'root:x:0:0:root:/:/bin/sh\nuser:x:1000:1000:user:/tmp:/bin/sh\n' >/etc/passwd
  printf 'root:x:0:\nuser:x:1000:\n' >/etc/group
  local node
  node=$(sed -n 's|^\(/dev/hidraw[0-9]*\)  the mouse on its cable, .*|\1|p' /tmp/ctl.out)
  [ -n "$node" ] && chown 1000 "$node"
}

ctl_as_user() {
  timeout 30 su -s /bin/sh user -c "k5wctl $*" >/tmp/ctl.out 2>&1
  local result=$?
  cat /tmp/ctl.out
  return "$result"
}

# k5wctl devices against both units: as root, then as the user.
devices_checks() {
  local denied='^  access: no. The receiver is plugged in, but this user may not open it (/dev/hidraw[0-9]*)'
  check "devices: plug both" eval "sim plug wired && sim plug receiver"
  check "devices: nodes and collections" eval "ctl devices && node_collections"
  check "devices: add a user" add_user
  check "devices: a node the user may not open" eval "ctl_as_user devices &&
    node_shows 'the receiver' '$denied' && node_shows 'the mouse on its cable' '^  access: yes$'"
  check "devices: unplug both" eval "sim unplug wired && sim unplug receiver"
  check "devices: none" eval "ctl_fails devices && expect 'No mouse found'"
}

# Two k5wctl at once through the receiver: the second starts while the first waits for a reply,
# and each must get its own replies (the first one's status would otherwise read the second
# one's reply); two sets at once must both stay on the mouse.
two_statuses() {
  timeout 30 k5wctl status >/tmp/first.out 2>&1 &
  local first=$!
  sleep 0.4
  ctl status
  local second=$?
  wait "$first"
  local result=$?
  sed 's/^/first: /' /tmp/first.out
  [ "$result" -eq 0 ] && [ "$second" -eq 0 ] && grep -q '^Connection: *Wireless$' /tmp/first.out &&
    expect '^Connection: *Wireless$'
}

two_sets() {
  timeout 30 k5wctl set cpi1=1300 >/tmp/first.out 2>&1 &
  local first=$!
  ctl set lod=2mm
  local second=$?
  wait "$first"
  local result=$?
  sed 's/^/first: /' /tmp/first.out
  [ "$result" -eq 0 ] && [ "$second" -eq 0 ] && ctl show && expect '^  CPI 1 X  *1300 ' &&
    expect '^  LOD  *2mm '
}

two_program_checks() {
  check "two programs: plug" sim plug receiver
  check "two programs: statuses at once" two_statuses
  check "two programs: sets at once" two_sets
  check "two programs: unplug" sim unplug receiver
}

check "device tests through uhid" gtest_all_ran device_frontends_test
check "hotplug monitor on the kernel source" gtest_all_ran hotplug_uhid_test
check "k5wctl runs" ctl --help
check "simulator starts" sim_start

devices_checks

unit_checks wired Wired 1200 "e 0 7f00" '^identity  another mouse (0x7F00)'
unit_checks receiver Wireless 2000 "b4 32" '^battery  50%'
two_program_checks

echo quit >&3

if [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]; then
  echo "K5W-VM RESULT: PASS"
else
  echo "K5W-VM RESULT: FAIL"
fi
