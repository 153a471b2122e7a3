#!/bin/busybox sh
# shellcheck shell=dash
# Inside the VM of bench/vm_concurrency.sh: four k5wctl programs at once through the simulated
# receiver, plugged in through /dev/uhid. Each loops status, set (a CPI level of its own) and
# show for the benchmark's time, and sorts every run:
#   ok      the run did what it should;
#   wrong   a reply that was not its own (a status other than a lone run's, a failed command, a
#           read-back that did not match);
#   lost    show did not find the last value this program set, that only it sets;
#   gave-up the program waited the whole bound for the others and said so.
# The wait of a run is its length less the length of the same command run alone.

duration=60
programs=4
log=/tmp/runs.log

now_cs() {
  local up
  read -r up _ </proc/uptime
  echo "${up%.*}${up#*.}"
}

sim_start() {
  mkfifo /tmp/sim.in
  k5w-uhid-sim </tmp/sim.in >/tmp/sim.out 2>&1 &
  exec 3<>/tmp/sim.in
  until grep -q '^ready start$' /tmp/sim.out; do sleep 0.1; done
}

sim() {
  local before
  before=$(wc -l </tmp/sim.out)
  echo "$*" >&3
  until [ "$(wc -l </tmp/sim.out)" -gt "$before" ]; do sleep 0.1; done
  tail -n 1 /tmp/sim.out | grep -qx "ready $*"
}

# timed NAME ARGUMENTS...: runs k5wctl with its output in /tmp/NAME.out; prints its exit code
# and its length in centiseconds.
timed() {
  local name=$1 started result
  shift
  started=$(now_cs)
  timeout 60 k5wctl "$@" >"/tmp/$name.out" 2>&1
  result=$?
  echo "$result $(($(now_cs) - started))"
}

cpi_shown() { grep " cpi$1.x\$" "$2" | awk '{ print $(NF - 1) }'; }

# program N: loops until the end time, logging "N COMMAND VERDICT CENTISECONDS" per run.
program() {
  local n=$1 round=0 written="" result took verdict value
  while [ "$(now_cs)" -lt "$end" ]; do
    round=$((round + 1))
    set -- $(timed "program$n-status" status)
    result=$1 took=$2
    if [ "$result" -eq 0 ] && cmp -s "/tmp/program$n-status.out" /tmp/alone-status.out; then
      verdict=ok
    elif grep -q 'Another program is using the mouse' "/tmp/program$n-status.out"; then
      verdict=gave-up
    else
      verdict=wrong
      sed "s/^/program $n status: /" "/tmp/program$n-status.out"
    fi
    echo "$n status $verdict $took" >>"$log"

    value=$((1000 + 50 * (round % 100) + 10000 * (n % 2)))
    set -- $(timed "program$n-set" set "cpi$n=$value")
    result=$1 took=$2
    if [ "$result" -eq 0 ] && grep -q '^Written: sensor\.$' "/tmp/program$n-set.out"; then
      verdict=ok
      written=$value
    elif grep -q 'Another program is using the mouse' "/tmp/program$n-set.out"; then
      verdict=gave-up
    else
      verdict=wrong
      sed "s/^/program $n set: /" "/tmp/program$n-set.out"
    fi
    echo "$n set $verdict $took" >>"$log"

    set -- $(timed "program$n-show" show)
    result=$1 took=$2
    if [ "$result" -ne 0 ]; then
      if grep -q 'Another program is using the mouse' "/tmp/program$n-show.out"; then
        verdict=gave-up
      else
        verdict=wrong
        sed "s/^/program $n show: /" "/tmp/program$n-show.out"
      fi
    elif [ -n "$written" ] && [ "$(cpi_shown "$n" "/tmp/program$n-show.out")" != "$written" ]; then
      verdict=lost
      echo "program $n: set cpi$n=$written, show found $(cpi_shown "$n" "/tmp/program$n-show.out")"
    else
      verdict=ok
    fi
    echo "$n show $verdict $took" >>"$log"
  done
}

sim_start
sim plug receiver || { echo "K5W-BENCH FAIL the receiver could not be plugged in"; exit 1; }

# Each command alone: its output to compare with, and its length to tell the waits by.
for command in status "set cpi1=1000" show; do
  name=${command%% *}
  # shellcheck disable=SC2086 # the command's words
  set -- $(timed "alone-$name" $command)
  [ "$1" -eq 0 ] || { cat "/tmp/alone-$name.out"; echo "K5W-BENCH FAIL $command alone"; exit 1; }
  eval "alone_$name=$2"
done
echo "K5W-BENCH alone: status $alone_status cs, set $alone_set cs, show $alone_show cs"

: >"$log"
end=$(($(now_cs) + duration * 100))
n=1
pids=""
while [ "$n" -le "$programs" ]; do
  program "$n" &
  pids="$pids $!"
  n=$((n + 1))
done
# Not a plain wait: the simulator runs in the background too.
# shellcheck disable=SC2086 # one word per program
wait $pids

awk -v status="$alone_status" -v set="$alone_set" -v show="$alone_show" '
  { runs++; count[$3]++
    alone = ($2 == "status") ? status : ($2 == "set") ? set : show
    wait = $4 - alone
    if (wait > longest) { longest = wait; longestRun = $2 } }
  END {
    printf "K5W-BENCH %d programs, %d s: commands run %d (ok %d), wrong replies %d, lost changes %d, gave up %d, longest wait %.2f s (%s)\n",
      '"$programs"', '"$duration"', runs, count["ok"], count["wrong"], count["lost"],
      count["gave-up"], longest / 100, longestRun }' "$log"
echo quit >&3
