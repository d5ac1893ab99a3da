#!/usr/bin/env bash
# Where a tick's CPU time goes in the Windows program under Wine: perf samples (cpu-clock,
# which needs no hardware counters) of the program's process and of the wineserver over
# SECONDS of turning, in Xvfb with icewm, reported by shared object and by symbol. Wine's
# own Unix libraries (ntdll.so, win32u.so, winex11.so) have symbols; code in Windows DLLs
# shows as the DLL. EXE is the program (prism-demo.exe) or a floor.
# Usage: bench/profile-windows.sh [BUILD_WINDOWS] [EXE] [SECONDS]   (after scripts/build-windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/build-windows}" && pwd)
exe=$out/tree/${2:-prism-demo.exe}
seconds=${3:-5}
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
start_measuring idle
start_wine "$out"
wine_server -p 2>/dev/null || true
wine "$exe" >/dev/null 2>&1 &
win=$(wait_for_window '^(DEMO|floor-picture|floor-invalidate)$')
pid=$(pgrep -n -f -- "$(basename "$exe")")
sleep 1
press_start "$win"
sleep 0.5
perf record -q -e cpu-clock -F 4000 -o "$work/perf.data" -p "$pid,$(pgrep -n '^wineserver')" -- sleep "$seconds" 2>/dev/null
ticks=$((seconds * 50))
# Each sample stands for 0.25 ms of CPU time on one thread.
samples=$(perf script -i "$work/perf.data" -F comm 2>/dev/null | wc -l)
awk -v n="$samples" -v t="$ticks" 'BEGIN {printf "%d samples: %.0f us of CPU a tick, the process and the wineserver together\n", n, n * 250 / t}'
echo "shares of the samples, by process and shared object:"
perf report -i "$work/perf.data" --stdio --sort comm,dso 2>/dev/null | grep -E '^ +[0-9]' | head -n 25 || true
echo "by symbol:"
perf report -i "$work/perf.data" --stdio --sort comm,dso,symbol 2>/dev/null | grep -E '^ +[0-9]' | head -n 40 || true
