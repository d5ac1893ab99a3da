#!/usr/bin/env bash
# Where the drawing of a tick goes, in instructions: bench/tick_loop runs whole turns of one
# view under callgrind, which counts inside its timed loop only (the warm-up turn, which
# fills the corner memo and grows the span stack, is left out). A tick (renderTick: the
# clear, the advance and the frame) is split by the canvas's entry points that it calls: the
# clear (FillRect), the lines (LineTo) and the fills (FloodFill); what is left is the
# corners and the decisions of the frame. The fills are split again into the painting of
# their runs (the paint... routines, which find a run's end as they paint it) and the search
# (following the spans, finding where runs start, the stack). The painting is compiled into
# the fill's row loop, so it is told apart by the debug information: each instruction
# counts as painting where the routines that it was inlined from, as addr2line -i names
# them, include a paint... routine. No window and no X server: the count depends on the
# code and the compiler alone, not on the machine's load; only the vector paths differ with
# the processor (the figures in bench/README.md are for one with AVX2).
# With --time, a tick is also timed natively and as WebAssembly under Node.js
# (scripts/build-web.sh builds BUILD_WEB/tree/tick_loop.js), in alternating rounds.
# Usage: bench/measure-drawing.sh [options] [BUILD_DIR]
#   --turns N                     turns counted in each view (2)
#   --functions                   also every function's own instructions a tick
#   --check SOLID SEE_THROUGH     fails when a tick of the solid or the see-through view
#                                 executes more instructions than the bound given for it
#                                 (exit status 77, skipped, on a processor without AVX2)
#   --time ROUNDS [BUILD_WEB]     also the medians of µs per tick, native and WebAssembly,
#                                 over ROUNDS alternating rounds (BUILD_WEB: build-web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
turns=2 functions='' checkSolid='' checkSeeThrough='' rounds='' web="$root/build-web"
while [[ ${1:-} == --* ]]; do
  case "$1" in
    --turns) turns=$2; shift 2 ;;
    --functions) functions=yes; shift ;;
    --check) checkSolid=$2 checkSeeThrough=$3; shift 3 ;;
    --time)
      rounds=$2
      shift 2
      if [ -n "${1:-}" ] && [ -f "$1/tree/tick_loop.js" ]; then web=$(cd "$1" && pwd) && shift; fi
      ;;
    *)
      echo "unknown option $1" >&2
      exit 2
      ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
# The bounds are those of the AVX2 paths; a processor without AVX2 takes the four-pixel ones.
if [ -n "$checkSolid" ] && ! grep -qw avx2 /proc/cpuinfo; then
  echo "skipped: the processor has no AVX2, and the bounds are for the paths that use it"
  exit 77
fi
make_work_folder

# The callgrind dumps hold a line per instruction: "fn=" names the function the lines below
# belong to, a "calls=" line follows the "cfn=" line of its callee and precedes the line
# that holds what the call took, its callees' included; every other cost line is
# "ADDRESS LINE INSTRUCTIONS". The fill's own functions are those of FloodFill and below it.
# The expressions reach awk as strings (-v), whose backslashes each awk reads its own way:
# a bracket, not a backslash, makes a parenthesis plain.
fillFunctions='^Canvas::(FloodFill|fillSurface)[(]|SpanFill::'
paintRoutines='(^|::)(paint[A-Z]|endRun)'

# fillAddresses DUMP: the addresses of the fill's own instructions, one a line.
fillAddresses() {
  awk -v fill="$fillFunctions" '
    /^fn=/ {inFill = substr($0, 4) ~ fill; next}
    /^calls=/ {called = 1; next}
    /^0x/ {if (called) called = 0; else if (inFill) print $1}' "$1" | sort -u
}

# paintingAddresses BINARY: of the addresses on standard input, those inlined from a
# painting routine, one a line. addr2line -a -i -f prints each address, then for every
# routine it was inlined from, innermost first, its name and its place.
paintingAddresses() {
  addr2line -a -i -f -C -e "$1" | awk -v paint="$paintRoutines" '
    /^0x/ {address = $1; sub(/^0x0*/, "0x", address); frame = 0; next}
    {if (frame++ % 2 == 0 && $0 ~ paint) painting[address] = 1}
    END {for (a in painting) print a}'
}

# tally TICKS DUMP PAINTING: prints "TICK CLEAR LINES FILLS PAINTING" per tick. PAINTING
# lists the fill's instructions inlined from a painting routine; calls from the fill's own
# functions to a painting routine count as painting whole.
tally() {
  awk -v ticks="$1" -v fill="$fillFunctions" -v paint="$paintRoutines" '
    FILENAME == ARGV[1] {painting[$1] = 1; next}
    /^fn=/ {fn = substr($0, 4); inFill = fn ~ fill; next}
    /^cfn=/ {cfn = substr($0, 5); next}
    /^calls=/ {called = 1; next}
    /^0x/ {
      if (!called) {
        if (inFill && $1 in painting) painted += $NF
        next
      }
      called = 0
      if (cfn ~ /^renderTick\(/) tick += $NF
      else if (cfn ~ /^Canvas::FillRect\(/) clear += $NF
      else if (cfn ~ /^Canvas::LineTo\(/) lines += $NF
      else if (cfn ~ /^Canvas::FloodFill\(/) fills += $NF
      else if (inFill && cfn ~ paint) painted += $NF
    }
    END {printf "%d %d %d %d %d\n", tick / ticks, clear / ticks, lines / ticks, fills / ticks, painted / ticks}' \
    "$3" "$2"
}

# Every function's own instructions a tick, the largest first.
ownCosts() {
  awk -v ticks="$1" '
    /^fn=/ {fn = substr($0, 4); next}
    /^calls=/ {called = 1; next}
    /^0x/ {if (called) called = 0; else own[fn] += $NF}
    END {for (f in own) if (own[f] >= ticks) printf "  %9d  %s\n", own[f] / ticks, f}' "$2" | sort -rn
}

# 12345 as 12,345, whatever the locale.
number() { echo "$1" | sed -E ':a; s/^(-?[0-9]+)([0-9]{3})/\1,\2/; ta'; }

ticks=$((turns * 80))
echo "instructions a tick, over $turns turns ($ticks ticks) of each view, bench/tick_loop under callgrind"
printf '%-12s %9s %8s %8s %8s %9s %9s %9s\n' view 'a tick' clear lines fills search paint 'the rest'
failed=0
for view in solid see-through; do
  dump=$work/$view.cg
  valgrind --tool=callgrind --callgrind-out-file="$dump" --dump-instr=yes --compress-strings=no \
    --compress-pos=no --toggle-collect='*runTicks*' "$build/bench/tick_loop" "$turns" "$view" \
    >"$work/$view.log" 2>&1 || {
    cat "$work/$view.log" >&2
    exit 1
  }
  fillAddresses "$dump" | paintingAddresses "$build/bench/tick_loop" >"$work/$view.painting"
  read -r tick clear lines fills painting <<<"$(tally "$ticks" "$dump" "$work/$view.painting")"
  printf '%-12s %9s %8s %8s %8s %9s %9s %9s\n' "$view" "$(number "$tick")" "$(number "$clear")" \
    "$(number "$lines")" "$(number "$fills")" "$(number $((fills - painting)))" "$(number "$painting")" \
    "$(number $((tick - clear - lines - fills)))"
  if [ -n "$functions" ]; then ownCosts "$ticks" "$dump"; fi
  bound=$checkSolid
  [ "$view" = solid ] || bound=$checkSeeThrough
  if [ -n "$bound" ] && [ "$tick" -gt "$bound" ]; then
    echo "FAILED: a $view tick executes $tick instructions, more than $bound" >&2
    failed=1
  fi
done
[ -z "$checkSolid" ] || [ "$failed" -ne 0 ] || echo "within $checkSolid (solid) and $checkSeeThrough (see-through)"

if [ -n "$rounds" ]; then
  # timeOne INDEX: one run of each view, natively (0) or as WebAssembly (1), 200 turns.
  # shellcheck disable=SC2317 # called through alternate
  timeOne() {
    if [ "$1" = 0 ]; then
      "$build/bench/tick_loop" 200 | sed 's/^/native /'
    else
      node "$web/tree/tick_loop.js" 200 | sed 's/^/web /'
    fi
  }
  alternate "$rounds" 2 timeOne >"$work/times"
  echo "µs a tick, medians of $rounds alternating rounds of 200 turns (quartiles in brackets):"
  for view in solid see-through; do
    for side in native web; do
      printf '  %-12s %-12s %s\n' "$view" "$side" \
        "$(awk -v s="$side" -v v="$view" '$1 == s && $2 == v {print $3}' "$work/times" | stats)"
    done
  done
fi
exit "$failed"
