#!/usr/bin/env bash
# Figures of the Windows program under Wine, in Xvfb with icewm: the sizes of the downloads,
# the time from starting it to its first frame on the screen, the tick period, the CPU per
# tick against a window that only repaints the same rectangle every 20 ms (the floor), and
# the wakeups while it stands still.
# Usage: bench/measure-windows.sh [BUILD_WINDOWS] [RUNS]   (after scripts/build-windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-10}
tree=$out/tree
pixels=$root/build/tests/e2e_pixels
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; stop_x11_session; rm -rf "$work"' EXIT
source "$root/scripts/x11-session.sh"
start_x11_session "$work" icewm
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
wineserver --wait 2>/dev/null || true

echo "sizes:"
for f in "$out/prism-demo.exe" "$out"/prism-demo-*-win64.zip "$out"/prism-demo-*-setup.exe; do
  printf '  %-28s %8d bytes\n' "$(basename "$f")" "$(stat -c %s "$f")"
done

"$root/build/tools/prism-frames" --out "$work/frames" --background F0F0F0 >/dev/null
now() { date +%s%N; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; } # every thread, in ns
pid_of() { for _ in $(seq 100); do pgrep -n -x "$1" && return; sleep 0.05; done; }
switches() { # voluntary and involuntary context switches of every thread of process $1
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'
}

# Start to the first frame: from the command to the moment the screen shows frame 0.
for _ in $(seq "$runs"); do
  start=$(now)
  wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
  while :; do
    win=$(xdotool search --onlyvisible --name '^DEMO$' 2>/dev/null | head -n 1 || true)
    if [ -n "$win" ] && "$pixels" grab "$work/first.png" 19 20 141 146 "$win" 2>/dev/null &&
      "$pixels" match "$work/first.png" 0 0 141 146 "$work/frames/solid-00.png" >/dev/null; then
      break
    fi
    sleep 0.01
  done
  echo $((($(now) - start) / 1000000))
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
done | sort -n | awk '{v[NR] = $1} END {printf "start to first frame: median %d ms, largest %d ms (%d runs, Wine starting included)\n", v[int((NR + 1) / 2)], v[NR], NR}'

# The tick period, from Wine's timestamps of every InvalidateRect, which each tick calls once.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'USER32.InvalidateRect' /f >/dev/null 2>&1
WINEDEBUG=+timestamp,+relay wine "$tree/prism-demo.exe" >/dev/null 2>"$work/relay.log" &
win=$(wait_for_window '^DEMO$')
sleep 1
xdotool mousemove --window "$win" 89 198 click 1
sleep 5
xdotool mousemove --window "$win" 89 198 click 1
sleep 0.5
wineserver -k 2>/dev/null || true
wineserver --wait 2>/dev/null || true
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1
# Wine's timestamps are milliseconds. Only the program's own calls count (its code is loaded
# at 0x140000000; the buttons' calls come from comctl32), and the first is the first frame's,
# at start-up.
grep -i 'Call user32.InvalidateRect(.*ret=14' "$work/relay.log" | awk -F: '{print $1}' | awk '
  NR > 2 {d = ($1 - last) * 1000; sum += d; n++; if (d > max) max = d; if (d < min || n == 1) min = d}
  {last = $1}
  END {printf "tick period: mean %.3f ms over %d ticks (shortest %.1f, longest %.1f ms)\n", sum / n, n, min, max}'

# CPU per tick, and wakeups standing still, without any tracing.
measure_cpu() { # measure_cpu EXE CLICK: the process's CPU over 5 s of ticking
  wine "$1" >/dev/null 2>&1 &
  local win pid before after
  win=$(wait_for_window "$3")
  pid=$(pid_of "$(basename "$1")")
  sleep 1
  [ "$2" = click ] && xdotool mousemove --window "$win" 89 198 click 1
  # The pointer away from the window: Wine's buttons follow a pointer over them by asking
  # the X server where it is, a thousand times a second, which is Wine's cost, not ours.
  xdotool mousemove 1000 10
  sleep 0.5
  before=$(cpu_ns "$pid")
  sleep 5
  after=$(cpu_ns "$pid")
  if [ "$2" = click ]; then
    xdotool mousemove --window "$win" 89 198 click 1
    xdotool mousemove 1000 10
    sleep 1
    local s0 s1
    s0=$(switches "$pid")
    sleep 5
    s1=$(switches "$pid")
    echo "wakeups standing still: $(awk -v a="$s0" -v b="$s1" 'BEGIN {printf "%.1f", (b - a) / 5}') per second (every thread of the process)" >&2
  fi
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
  awk -v a="$before" -v b="$after" 'BEGIN {printf "%.0f", (b - a) / 250 / 1000}'
}
program=$(measure_cpu "$tree/prism-demo.exe" click '^DEMO$')
floor=$(measure_cpu "$tree/floor.exe" none '^floor$')
echo "CPU per tick: $program us (the floor, a window that only repaints the rectangle: $floor us), 250 ticks in 5 s"
