#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 or 13 machine, builds prism-demo and starts it. Without
# a display, it runs the program in a virtual X server and saves a screenshot instead.
# With --web it builds the web page, serves it on 127.0.0.1 and prints the address; without a
# display it presses Start in headless Chromium and saves a screenshot of the page.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

if [ "${1:-}" = --web ]; then
  scripts/build-web.sh >/dev/null
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Serving the page; open the address below in a browser, and stop with Ctrl+C."
    exec node scripts/serve-web.mjs build-web/site
  fi
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): opening the page in headless Chromium."
  scripts/install-web-driver.sh build/web-test
  address=$(mktemp)
  node scripts/serve-web.mjs build-web/site >"$address" &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -f "$address"' EXIT
  for _ in $(seq 100); do [ -s "$address" ] && break; sleep 0.05; done
  echo "Serving the page at $(cat "$address")"
  node scripts/web-screenshot.mjs build/web-test "$(cat "$address")" build-web/demo.png
  echo "Pressed Start; a screenshot of the page after one second is in build-web/demo.png"
  exit 0
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target prism-demo prism-frames layout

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
win=$(wait_for_window '^DEMO$')
if [ -z "$win" ]; then echo "the DEMO window did not appear: $(cat "$work/demo.err")" >&2; exit 1; fi
sleep 0.5
source build/layout.env # the window's layout, as the build wrote it
xdotool mousemove --window "$win" "$BUTTON1_X" "$BUTTON1_Y" click 1 # "Start"
sleep 1
import -frame -window "$win" build/demo.png
echo "Pressed Start; a screenshot of the window after one second is in build/demo.png"
