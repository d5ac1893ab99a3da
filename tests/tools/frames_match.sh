#!/usr/bin/env bash
# The frame tool of a cross build, run under its emulator, against the build machine's own:
# every file that either writes (the 160 frames of a turn, the GIF of each view, the icons
# and the Windows icon) must be the other's byte for byte, so every pixel is the same.
# Usage: frames_match.sh EMULATOR TOOL NATIVE_TOOL
set -euo pipefail
emulator=$1 tool=$2 native=$3
[ -x "$native" ] || { echo "FAIL - no frame tool of the build machine at $native (build it first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_all() { # RUNNER... DIR
  local dir=${*: -1}
  local run=("${@:1:$#-1}")
  "${run[@]}" --out "$dir/frames" --gif "$dir/solid.gif" --icons "$dir/icons" --ico "$dir/prism-demo.ico" >/dev/null
  "${run[@]}" --gif "$dir/see-through.gif" --view see-through --background D4D0C8 >/dev/null
}
# shellcheck disable=SC2086 # the emulator may come with its own options
write_all $emulator "$tool" "$work/cross"
write_all "$native" "$work/native"

frames=$(find "$work/cross/frames" -name '*.png' | wc -l)
[ "$frames" -eq 160 ] || { echo "FAIL - the cross-built tool wrote $frames frames, not 160" >&2; exit 1; }
if ! diff -r "$work/native" "$work/cross" >"$work/diff"; then
  echo "FAIL - the cross-built frame tool's files differ from the build machine's:" >&2
  sed "s|$work/||g" "$work/diff" >&2
  exit 1
fi
echo "the same $(find "$work/cross" -type f | wc -l) files, byte for byte: $frames frames, 2 GIFs, the icons"
