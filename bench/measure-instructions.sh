#!/usr/bin/env bash
# Instructions per tick of the running window, counted by callgrind, which timing noise
# cannot move: each program runs under valgrind in Xvfb with icewm, "Start" is pressed, and
# over SECONDS of turning callgrind's counters are zeroed at the start and dumped at the
# end. The instructions of the whole process in that interval (every thread), divided by
# the calls of the tick handler that callgrind counted in it, are the instructions per tick,
# whatever the machine's load made of the timing. Start-up is outside the interval.
# Programs: prism-demo (ours), qpainter-peer (a plain QPainter program that turns the same
# prism) and floor-picture (the least Qt needs to show a fixed picture every 20 ms).
# Usage: bench/measure-instructions.sh [options] [BUILD_DIR] [PROGRAM...]
#   --seconds S    the interval counted (4)
#   --busy         both cores run a busy loop meanwhile
#   --keep DIR     keeps each program's callgrind dump there, for callgrind_annotate
#   --check RATIO  fails unless prism-demo's count around the drawing of the frame is at most
#                  RATIO times floor-picture's (which draws nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
seconds=4 load=idle keep='' check=''
while [[ ${1:-} == --* ]]; do
  case "$1" in
    --keep) keep=$2; shift 2 ;;
    --check) check=$2; shift 2 ;;
    *) measuring_option "$@"; shift "$took" ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(prism-demo qpainter-peer floor-picture)
[ -z "$check" ] || [[ " ${programs[*]} " == *" prism-demo "*" floor-picture "* ]] ||
  programs=(prism-demo floor-picture)

start_measuring $load

# Each program: its executable, its window's title, and the function that each tick calls once.
# For prism-demo that is the platform layer's delivery of the tick, which the Qt side calls from
# another file, so that no compiler inlines it: GCC 14 (Debian 13's) inlines the handler,
# TForm1::Timer1Timer, into the std::function that calls it, and callgrind then sees no call.
describe() {
  case "$1" in
    prism-demo) echo "$build/prism-demo|^DEMO\$|TTimer::deliverTickNow()" ;;
    qpainter-peer) echo "$build/bench/qpainter-peer|^qpainter-peer\$|PrismPicture::tick()" ;;
    floor-picture) echo "$build/bench/floor-picture|^floor-picture\$|FixedPicture::tick()" ;;
    *) return 1 ;;
  esac
}

# tally FUNCTION DUMP: prints "INSTRUCTIONS CALLS DRAWING" of a callgrind dump: its totals
# line is every instruction counted; each call of the function appears as a "calls=" line
# after a "cfn=" line that ends in its name (not one of a lambda or std::function within it,
# whose names hold the name too); and the line after each call of the core's renderTick,
# the drawing of a frame, holds the instructions that call took, its callees' included.
# The totals pass 2^31, where mawk's %d stops: they are printed as whole floating numbers.
tally() {
  awk -v fn="$1" '
    /^totals:/ {total = $2}
    /^cfn=/ {counting = substr($0, length($0) - length(fn) + 1) == fn; drawing = index($0, "renderTick(") > 0; next}
    /^calls=/ {if (counting) {split($1, c, "="); calls += c[2]}; called = drawing; counting = drawing = 0; next}
    called {draw += $2; called = 0}
    END {printf "%.0f %.0f %.0f\n", total, calls, draw}' "$2"
}

# count PROGRAM: prints "INSTRUCTIONS TICKS" for SECONDS of turning.
count() {
  local exe title tick pid win out=$work/$1.cg
  IFS='|' read -r exe title tick <<<"$(describe "$1")"
  valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no --compress-pos=no \
    "$exe" >"$work/$1.log" 2>&1 &
  pid=$!
  win=$(wait_for_window "$title" 120)
  if [ -z "$win" ]; then
    echo "$1 showed no window: $(tail -n 5 "$work/$1.log")" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  sleep 1
  press_start "$win"
  # Under valgrind a program may take a while to show its first paints and to handle the
  # click, and its first ticks run code that valgrind has yet to translate: the counting
  # starts after two seconds that each brought 25 ticks or more.
  local dumps=0 steady=0
  while ((steady < 2)); do
    callgrind_control --zero "$pid" >/dev/null 2>&1
    sleep 1
    callgrind_control --dump "$pid" >/dev/null 2>&1
    dumps=$((dumps + 1))
    if [ "$(tally "$tick" "$out.$dumps" | cut -d' ' -f2)" -ge 25 ]; then
      steady=$((steady + 1))
    elif ((dumps > 30)); then
      echo "$1 never ticked steadily" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
  done
  callgrind_control --zero "$pid" >/dev/null 2>&1
  sleep "$seconds"
  callgrind_control --dump "$pid" >/dev/null 2>&1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  out=$out.$((dumps + 1))
  tally "$tick" "$out"
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$out" "$keep/$1.callgrind"
  fi
}

declare -A perTick around
for program in "${programs[@]}"; do
  describe "$program" >/dev/null || {
    echo "unknown program $program" >&2
    exit 2
  }
  read -r total ticks drawing <<<"$(count "$program")"
  if [ "$ticks" -lt 10 ]; then
    echo "$program: only $ticks ticks counted" >&2
    exit 1
  fi
  perTick[$program]=$((total / ticks))
  # What a tick costs around the drawing of the frame: the timer, the repaint, the copy to
  # the screen, events. The drawing itself has its benchmark in bench_tick.
  around[$program]=$(((total - drawing) / ticks))
  printf '%-14s %9d instructions a tick, %9d of them around the drawing (%d ticks counted)\n' "$program" \
    "${perTick[$program]}" "${around[$program]}" "$ticks"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
for base in qpainter-peer floor-picture; do
  [ -n "${perTick[prism-demo]:-}" ] && [ -n "${perTick[$base]:-}" ] &&
    echo "prism-demo / $base: $(ratio "${perTick[prism-demo]}" "${perTick[$base]}") in all," \
      "$(ratio "${around[prism-demo]}" "${around[$base]}") around the drawing"
done
if [ -n "$check" ]; then
  r=$(ratio "${around[prism-demo]}" "${around[floor-picture]}")
  if awk -v r="$r" -v bound="$check" 'BEGIN {exit !(r > bound)}'; then
    echo "FAILED: around the drawing, prism-demo executes $r times the instructions a tick of floor-picture, more than $check" >&2
    exit 1
  fi
  echo "within $check"
fi
