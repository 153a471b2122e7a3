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

# timed NAME ARGUMENTS...: runs k5wctl with its output in /tmp/NAME.out; sets result to its exit
# code and took to its length in centiseconds.
timed() {
  local name=$1 started
  shift
  started=$(now_cs)
  timeout 60 k5wctl "$@" >"/tmp/$name.out" 2>&1
  result=$?
  took=$(($(now_cs) - started))
}

# judge N COMMAND: sets verdict for program N's last run of COMMAND by its exit code.
judge() {
  local out="/tmp/program$1-$2.out"
  verdict=ok
  [ "$result" -eq 0 ] && return
  verdict=wrong
  grep -q 'Another program is using the mouse' "$out" && verdict=gave-up
  [ "$verdict" = wrong ] && sed "s/^/program $1 $2: /" "$out"
}

cpi_shown() { grep " cpi$1.x\$" "/tmp/program$1-show.out" | awk '{ print $(NF - 1) }'; }

# program N: loops until the end time, logging "N COMMAND VERDICT CENTISECONDS" per run.
program() {
  local n=$1 round=0 written="" value
  while [ "$(now_cs)" -lt "$end" ]; do
    round=$((round + 1))
    timed "program$n-status" status
    judge "$n" status
    # A status run alone prints the same lines; anything else is another program's reply.
    if [ "$verdict" = ok ] && ! cmp -s "/tmp/program$n-status.out" /tmp/alone-status.out; then
      verdict=wrong
      sed "s/^/program $n status: /" "/tmp/program$n-status.out"
    fi
    echo "$n status $verdict $took" >>"$log"

    value=$((1000 + 50 * (round % 100) + 10000 * (n % 2)))
    timed "program$n-set" set "cpi$n=$value"
    judge "$n" set
    [ "$verdict" = ok ] && written=$value
    echo "$n set $verdict $took" >>"$log"

    timed "program$n-show" show
    judge "$n" show
    if [ "$verdict" = ok ] && [ -n "$written" ] && [ "$(cpi_shown "$n")" != "$written" ]; then
      verdict=lost
      echo "program $n: set cpi$n=$written, show found $(cpi_shown "$n")"
    fi
    echo "$n show $verdict $took" >>"$log"
  done
}

sim_start
sim plug receiver || { echo "K5W-BENCH FAIL the receiver could not be plugged in"; exit 1; }

# Each command alone: its output to compare with, and its length to tell the waits by.
alone() {
  timed "alone-$1" "$@"
  [ "$result" -eq 0 ] || { cat "/tmp/alone-$1.out"; echo "K5W-BENCH FAIL $* alone"; exit 1; }
}
alone status
alone_status=$took
alone set cpi1=1000
alone_set=$took
alone show
alone_show=$took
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
