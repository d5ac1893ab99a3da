#!/usr/bin/env bash
# CPU time per tick of running windows, measured in alternating runs so that the machine's
# changing load falls on each of them alike: in Xvfb with icewm, each program is started,
# "Start" pressed, and the CPU time of every thread of its process, and of the X server,
# read over SECONDS of turning (/proc/PID/task/*/schedstat, in nanoseconds). Ticks come
# every 20 ms; the figure is CPU time over the interval divided by SECONDS / 20 ms. The
# programs run in turn, the order reversed every round; the report gives each program's
# median and quartiles, and the median ratio of the first program to each other one with
# its quartiles.
# Usage: bench/measure-cpu-pairs.sh [--rounds N] [--seconds S] [--busy] PROGRAM:TITLE...
#   e.g. build/prism-demo:DEMO build/bench/floor-picture:floor-picture
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
rounds=20 seconds=3 load=idle
while [[ ${1:-} == --* ]]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    *) measuring_option "$@"; shift "$took" ;;
  esac
done
[ $# -ge 1 ] || {
  echo "usage: $0 [--rounds N] [--seconds S] [--busy] PROGRAM:TITLE..." >&2
  exit 2
}
programs=("$@")

start_measuring $load
xserver=${X11_SESSION_PIDS[0]}

# run INDEX: appends "CLIENT_US SERVER_US" a tick to $work/INDEX.
run() {
  local exe=${programs[$1]%%:*} title=${programs[$1]#*:} pid win c0 x0 c1 x1
  "$exe" >/dev/null 2>&1 &
  pid=$!
  win=$(wait_for_window "^$title\$" 30)
  [ -n "$win" ] || {
    echo "$exe showed no window" >&2
    exit 1
  }
  sleep 1
  press_start "$win"
  sleep 0.5
  c0=$(cpu_ns "$pid") x0=$(cpu_ns "$xserver")
  sleep "$seconds"
  c1=$(cpu_ns "$pid") x1=$(cpu_ns "$xserver")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v s="$seconds" \
    'BEGIN {t = s * 50; printf "%.1f %.1f\n", c / t / 1000, x / t / 1000}' >>"$work/$1"
}

alternate "$rounds" ${#programs[@]} run

echo "$rounds alternating rounds of $seconds s, $([ $load = busy ] && echo 'both cores busy' || echo 'no load of ours')"
for i in "${!programs[@]}"; do
  echo "${programs[$i]%%:*}: CPU per tick $(cut -d' ' -f1 "$work/$i" | stats) us; the X server's $(cut -d' ' -f2 "$work/$i" | stats) us"
done
for ((i = 1; i < ${#programs[@]}; i++)); do
  echo "${programs[0]%%:*} / ${programs[$i]%%:*}: $(paste -d' ' "$work/0" "$work/$i" | awk '{print $1 / $3}' | stats)"
done
