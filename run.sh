#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 or 13 machine, builds prism-demo and starts it. Without
# a display, it runs the program in a virtual X server and saves a screenshot instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target prism-demo prism-frames

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/prism-demo
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running prism-demo in a virtual X server."
work=$(mktemp -d)
trap 'stop_x11_session; rm -rf "$work"' EXIT
source scripts/x11-session.sh
start_x11_session "$work"
build/prism-demo 2>"$work/demo.err" &
X11_SESSION_PIDS+=($!)
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^DEMO$' | head -n 1 || true)
if [ -z "$win" ]; then echo "the DEMO window did not appear: $(cat "$work/demo.err")" >&2; exit 1; fi
sleep 0.5
xdotool mousemove --window "$win" 89 198 click 1 # "Start"
sleep 1
import -frame -window "$win" build/demo.png
echo "Pressed Start; a screenshot of the window after one second is in build/demo.png"
