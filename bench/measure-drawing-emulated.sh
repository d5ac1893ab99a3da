#!/usr/bin/env bash
# The drawing's instructions a tick in a build for another processor, counted under its
# emulator, which has no callgrind: qemu-user runs bench/tick_loop one guest instruction a
# translated block and logs each block it executes, and the instructions between the entry
# of the timed loop (runTicks) and its return are counted, whole turns of one view, divided
# by the ticks. As deterministic as callgrind's count (the same program and input give the
# same figure), and comparable between builds for the same processor, such as one with its
# vector paths and one without (configured with -DCMAKE_CXX_FLAGS=-DPRISM_NO_SIMD); not a
# measure of time, which needs the real processor.
# Usage: bench/measure-drawing-emulated.sh [--turns N] BUILD_CROSS...   (each with bench/tick_loop)
set -euo pipefail
turns=2
if [ "${1:-}" = --turns ]; then
  turns=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--turns N] BUILD_CROSS..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the build's cache holds of a variable: the emulator is the one that its toolchain
# found (cmake/aarch64-linux-gnu.cmake), or one given on the command line.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt" | head -n 1; }

printf '%-40s %-12s %12s\n' build view "a tick"
for build in "$@"; do
  build=$(cd "$build" && pwd)
  program=$build/bench/tick_loop
  emulator=$(cached CMAKE_CROSSCOMPILING_EMULATOR "$build")
  [ -n "$emulator" ] || emulator=$(cached 'PRISM_QEMU_[A-Z0-9_]*' "$build")
  objdump=$(cached CMAKE_OBJDUMP "$build")
  [ -x "$program" ] && [ -n "$emulator" ] || { echo "$build: no cross-built bench/tick_loop with an emulator" >&2; exit 1; }
  # One instruction a block: qemu 8.1 renamed the option.
  if "$emulator" -h | grep -q -- -one-insn-per-tb; then one=-one-insn-per-tb; else one=-singlestep; fi
  # The timed loop's entry, and the instruction after its call, where it returns to; a
  # position-independent program is loaded where the emulator says its code starts. Newer
  # emulators load it at a random address: without address randomisation (setarch -R) it is
  # the same in every run.
  emulate=(setarch "$(uname -m)" -R "$emulator")
  base=$("${emulate[@]}" -d page "$program" 1 solid 2>&1 >/dev/null | awk '/^start_code/ {print $2}')
  entry=$(nm "$program" | awk '/runTicks/ {print $1}')
  call=$("$objdump" -d --no-show-raw-insn "$program" | awk '/\tbl\t.*runTicks/ && !found {sub(":", "", $1); print $1; found = 1}')
  [ -n "$base" ] && [ -n "$entry" ] && [ -n "$call" ] || { echo "$program: the timed loop not found" >&2; exit 1; }
  from=$(printf '%016x' $((base + 0x$entry)))
  to=$(printf '%016x' $((base + 0x$call + 4)))
  for view in solid see-through; do
    rm -f "$work/log"
    mkfifo "$work/log"
    awk -v from="$from" -v to="$to" '
      /^Trace/ { pc = substr($4, index($4, "/") + 1, 16)
        if (!inside && pc == from) inside = 1
        else if (inside && pc == to) { inside = 0; done = 1 }
        if (inside) n++ }
      END { if (!done) exit 1; print n }' "$work/log" >"$work/count" &
    "${emulate[@]}" "$one" -d nochain,exec -D "$work/log" "$program" "$turns" "$view" >/dev/null
    wait $! || { echo "$program: the timed loop never returned" >&2; exit 1; }
    count=$(cat "$work/count")
    printf '%-40s %-12s %12s\n' "$(basename "$build")" "$view" "$(echo $((count / (turns * 80))) | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')"
  done
done
