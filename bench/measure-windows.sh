#!/usr/bin/env bash
# Figures of the Windows program under Wine, in Xvfb with icewm: the sizes of the downloads,
# the time from starting it to its first frame on the screen, the tick period, the CPU per
# tick against two floors (floor-picture: the least Win32 needs to show a fixed picture
# every 20 ms beside the two buttons; floor-invalidate: a window that only repaints a
# rectangle), and the wakeups while it stands still.
# Usage: bench/measure-windows.sh [--busy] [BUILD_WINDOWS] [RUNS] [ROUNDS] [SECONDS]   (after scripts/build-windows.sh)
# --busy: a busy loop on every core meanwhile, as a loaded machine would have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
leading_busy "$@"
shift "$took"
out=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-10}     # launches timed to the first frame
rounds=${3:-20}   # alternating runs of the program and the floors
seconds=${4:-3}   # the ticking measured in each
tree=$out/tree
pixels=$root/build/tests/e2e_pixels
start_measuring "$load"
start_wine "$out"
# The window colour and the dots per inch that the frames below are drawn at, whatever a
# test left in the prefix.
wine_user_defaults

echo "sizes:"
for f in "$out/prism-demo.exe" "$out"/prism-demo-*-win64.zip "$out"/prism-demo-*-setup.exe; do
  printf '  %-28s %8d bytes\n' "$(basename "$f")" "$(stat -c %s "$f")"
done

"$root/build/tools/prism-frames" --out "$work/frames" --background F0F0F0 >/dev/null
now() { date +%s%N; }
# By the whole command line: a process name is cut at 15 characters.
pid_of() { for _ in $(seq 100); do pgrep -n -f -- "$1" && return; sleep 0.05; done; }
switches() { # voluntary and involuntary context switches of every thread of process $1
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'
}

# Start to the first frame: from the command to the moment the screen shows frame 0, which
# on any machine comes within a minute; a program that never shows it ends the measuring.
for _ in $(seq "$runs"); do
  start=$(now)
  wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
  while :; do
    if (($(now) - start > 60000000000)); then
      echo "the program did not show its first frame within 60 s" >&2
      exit 1
    fi
    win=$(xdotool search --onlyvisible --name '^DEMO$' 2>/dev/null | head -n 1 || true)
    if [ -n "$win" ] && "$pixels" grab "$work/first.png" 19 20 141 146 "$win" 2>/dev/null &&
      "$pixels" match "$work/first.png" 0 0 141 146 "$work/frames/solid-00.png" >/dev/null; then
      break
    fi
    sleep 0.01
  done
  echo $((($(now) - start) / 1000000))
  wine_server -k 2>/dev/null || true
  wine_server --wait 2>/dev/null || true
done | median_largest 'start to first frame: median %d ms, largest %d ms (%d runs, Wine starting included)\n'

# The tick period, from Wine's timestamps of every InvalidateRect, which each tick calls once.
wine_reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'USER32.InvalidateRect' /f
WINEDEBUG=+timestamp,+relay wine "$tree/prism-demo.exe" >/dev/null 2>"$work/relay.log" &
win=$(wait_for_window '^DEMO$')
sleep 1
click_start "$win"
sleep 5
click_start "$win"
sleep 0.5
wine_server -k 2>/dev/null || true
wine_server --wait 2>/dev/null || true
# Wine's timestamps are milliseconds. Only the program's own calls count (its code is loaded
# at 0x140000000; the buttons' calls come from comctl32), and the first is the first frame's,
# at start-up.
grep -i 'Call user32.InvalidateRect(.*ret=14' "$work/relay.log" | awk -F: '{print $1}' | awk '
  NR > 2 {d = ($1 - last) * 1000; sum += d; n++; if (d > max) max = d; if (d < min || n == 1) min = d}
  {last = $1}
  END {printf "tick period: mean %.3f ms over %d ticks (shortest %.1f, longest %.1f ms)\n", sum / n, n, min, max}'

# CPU per tick, and wakeups standing still, without any tracing: the program and the floors
# in alternating runs, the order reversed every round, so that the machine's changing load
# falls on each of them alike. The CPU is that of every thread of the process and of the
# wineserver, which carries much of Wine's work (messages, timers, window state); the X
# server's is given apart.
wine_server -p 2>/dev/null || true # one wineserver for every run, started once
wineserver_pid=$(pgrep -n "^wineserver")
xserver_pid=${X11_SESSION_PIDS[0]}
measure_cpu() { # measure_cpu EXE TITLE: "PROCESS_US WINESERVER_US XSERVER_US" a tick, over SECONDS of ticking
  # The ticks are counted, not assumed: on a busy machine some come late or not at all. Each
  # tick of the program and of the floors calls InvalidateRect once from the program's own
  # code, which Wine's relay log shows (and only that function is relayed).
  local log=$work/relay-$RANDOM.log
  WINEDEBUG=+relay wine "$1" >/dev/null 2>"$log" &
  local win pid p0 w0 x0 t0 p1 w1 x1 t1
  win=$(wait_for_window "$2")
  pid=$(pid_of "$(basename "$1")")
  sleep 1
  press_start "$win"
  sleep 0.5
  t0=$(grep -c 'Call user32.InvalidateRect(.*ret=14' "$log" || true)
  p0=$(cpu_ns "$pid") w0=$(cpu_ns "$wineserver_pid") x0=$(cpu_ns "$xserver_pid")
  sleep "$seconds"
  p1=$(cpu_ns "$pid") w1=$(cpu_ns "$wineserver_pid") x1=$(cpu_ns "$xserver_pid")
  t1=$(grep -c 'Call user32.InvalidateRect(.*ret=14' "$log" || true)
  if [ "$2" = '^DEMO$' ] && [ ! -s "$work/wakeups" ]; then
    press_start "$win" # stops it
    sleep 1
    local s0 s1
    s0=$(switches "$pid")
    sleep 5
    s1=$(switches "$pid")
    awk -v a="$s0" -v b="$s1" 'BEGIN {printf "%.1f", (b - a) / 5}' >"$work/wakeups"
  fi
  kill "$pid" 2>/dev/null || true
  wait_gone "$pid"
  rm -f "$log"
  awk -v p=$((p1 - p0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) \
    'BEGIN {t *= 1000; printf "%.1f %.1f %.1f\n", p / t, w / t, x / t}'
}
wait_gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done; }
names=(prism-demo floor-picture floor-invalidate)
titles=('^DEMO$' '^floor-picture$' '^floor-invalidate$')
measure_program() { measure_cpu "$tree/${names[$1]}.exe" "${titles[$1]}" >>"$work/cpu-$1"; }
alternate "$rounds" ${#names[@]} measure_program
echo "CPU per tick, $rounds alternating rounds of $seconds s (the ticks counted):"
for i in 0 1 2; do
  echo "  ${names[$i]}: process $(cut -d' ' -f1 "$work/cpu-$i" | stats) us; wineserver $(cut -d' ' -f2 "$work/cpu-$i" | stats) us; X server $(cut -d' ' -f3 "$work/cpu-$i" | stats) us"
done
for i in 1 2; do
  echo "  prism-demo / ${names[$i]}, process and wineserver: $(paste -d' ' "$work/cpu-0" "$work/cpu-$i" | awk '{print ($1 + $2) / ($4 + $5)}' | stats)"
done
echo "wakeups standing still: $(cat "$work/wakeups") per second (every thread of the process)"
wine_reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f
