#!/usr/bin/env bash
# Where the drawing of a tick goes, in instructions: bench/tick_loop runs whole turns of one
# view under callgrind, which counts inside its timed loop only (the warm-up turn, which
# fills the corner memo and grows the span stack, is left out), and the count is split by
# the canvas's entry points that callgrind sees called: the clear (FillRect), the lines
# (LineTo) and the fills (FloodFill), the fills again into the painting of their runs (the
# paint... routines they call) and the rest of the fill, which finds the runs and keeps the
# spans. What is left of a tick is the corners and the decisions of the frame. No window and
# no X server: the count depends on the code and the compiler alone, not on the machine's
# load; only the vector paths differ with the processor (AVX2 or not).
# Usage: bench/measure-drawing.sh [options] [BUILD_DIR]
#   --turns N                     turns counted in each view (2)
#   --functions                   also every function's own instructions a tick
#   --check SOLID SEE_THROUGH     fails when a tick of the solid or the see-through view
#                                 executes more instructions than the bound given for it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
turns=2 functions='' checkSolid='' checkSeeThrough=''
while [[ ${1:-} == --* ]]; do
  case "$1" in
    --turns) turns=$2; shift 2 ;;
    --functions) functions=yes; shift ;;
    --check) checkSolid=$2 checkSeeThrough=$3; shift 3 ;;
    *)
      echo "unknown option $1" >&2
      exit 2
      ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
make_work_folder

# tally TICKS DUMP: prints "TICK CLEAR LINES FILLS PAINTING" per tick from a callgrind dump:
# a "calls=" line follows the "cfn=" line of its callee, and the line after it holds what
# the call took, its callees' included. A fill's painting is what the fill's own routines
# spend in calls of the painting routines.
tally() {
  awk -v ticks="$1" '
    /^fn=/ {fn = substr($0, 4); next}
    /^cfn=/ {cfn = substr($0, 5); next}
    /^calls=/ {called = 1; next}
    /^[0-9]/ {
      if (!called) next
      called = 0
      if (cfn ~ /^renderTick\(/) tick += $2
      else if (cfn ~ /^Canvas::FillRect\(/) clear += $2
      else if (cfn ~ /^Canvas::LineTo\(/) lines += $2
      else if (cfn ~ /^Canvas::FloodFill\(/) fills += $2
      else if (fn ~ /^Canvas::(FloodFill|fillSurface)/ && cfn ~ /::paint[A-Z]/) painting += $2
    }
    END {printf "%d %d %d %d %d\n", tick / ticks, clear / ticks, lines / ticks, fills / ticks, painting / ticks}' "$2"
}

# Every function's own instructions a tick, the largest first.
ownCosts() {
  awk -v ticks="$1" '
    /^fn=/ {fn = substr($0, 4); next}
    /^calls=/ {called = 1; next}
    /^[0-9]/ {if (called) called = 0; else own[fn] += $2}
    END {for (f in own) if (own[f] >= ticks) printf "  %9d  %s\n", own[f] / ticks, f}' "$2" | sort -rn
}

# 12345 as 12,345, whatever the locale.
number() { echo "$1" | sed -E ':a; s/^(-?[0-9]+)([0-9]{3})/\1,\2/; ta'; }
ticks=$((turns * 80))
echo "instructions a tick, over $turns turns ($ticks ticks) of each view, bench/tick_loop under callgrind"
printf '%-12s %9s %8s %8s %8s %14s %9s %9s\n' view 'a tick' clear lines fills 'of which: find' paint 'the rest'
failed=0
for view in solid see-through; do
  valgrind --tool=callgrind --callgrind-out-file="$work/$view.cg" --compress-strings=no --compress-pos=no \
    --toggle-collect='*runTicks*' "$build/bench/tick_loop" "$turns" "$view" >"$work/$view.log" 2>&1 || {
    cat "$work/$view.log" >&2
    exit 1
  }
  read -r tick clear lines fills painting <<<"$(tally "$ticks" "$work/$view.cg")"
  printf '%-12s %9s %8s %8s %8s %14s %9s %9s\n' "$view" "$(number "$tick")" "$(number "$clear")" \
    "$(number "$lines")" "$(number "$fills")" "$(number $((fills - painting)))" "$(number "$painting")" \
    "$(number $((tick - clear - lines - fills)))"
  if [ -n "$functions" ]; then ownCosts "$ticks" "$work/$view.cg"; fi
  bound=$checkSolid
  [ "$view" = solid ] || bound=$checkSeeThrough
  if [ -n "$bound" ] && [ "$tick" -gt "$bound" ]; then
    echo "FAILED: a $view tick executes $tick instructions, more than $bound" >&2
    failed=1
  fi
done
[ -z "$checkSolid" ] || [ "$failed" -ne 0 ] || echo "within $checkSolid (solid) and $checkSeeThrough (see-through)"
exit "$failed"
