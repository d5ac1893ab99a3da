#!/usr/bin/env bash
# The real program under a real Wayland compositor: weston with its headless backend and the
# pixman renderer, XWayland on. Screenshots come from weston's screenshooter (allowed by
# --debug) and are compared pixel for pixel with the frame tool's frames.
# Usage: wayland_e2e.sh PRISM_DEMO PRISM_FRAMES PIXELS
set -euo pipefail

demo=$1
frames_tool=$2
pixels=$3

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
read_layout

# A compositor of our own: a private runtime directory and socket, and whatever X display
# number weston finds free for its XWayland.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/shots"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
weston --backend=headless-backend.so --use-pixman --debug --xwayland --socket=prism-e2e \
  --width=1024 --height=768 --idle-time=0 --log="$work/weston.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  display=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" 2>/dev/null | grep -o ':[0-9]*' || true)
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/prism-e2e" ] && break
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "weston did not start: $(cat "$work/weston.log")" >&2
  exit 1
fi
export WAYLAND_DISPLAY=prism-e2e DISPLAY=$display

output() { # the whole output as $work/$1.png
  rm -f "$work"/shots/*.png
  # A compositor that stalls would keep the screenshot tool waiting for it.
  if ! (cd "$work/shots" && timeout 20 weston-screenshooter >/dev/null 2>&1); then
    echo "weston gave no screenshot within 20 s: $(tail -n 5 "$work/weston.log")" >&2
    return 1
  fi
  mv "$work"/shots/*.png "$work/$1.png"
}

"$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)
win=$(wait_for_window '^DEMO$')
check "under Wayland the program runs through XWayland, so the compositor draws its title bar" [ -n "$win" ]
if [ -z "$win" ]; then
  echo "the DEMO window did not appear: $(cat "$work/demo.err")"
  exit 1
fi
check "the title is DEMO" [ "$(xprop -id "$win" _NET_WM_NAME | sed 's/.*= //')" = '"DEMO"' ]
check "the compositor is told: close, but no minimise or maximise" close_without_min_max "$win"

# Where the picture is: weston places a new X11 window where its shell likes, and the X
# server is not always told (xwininfo may report the place the program asked for while the
# window shows elsewhere). So the picture is looked for on the whole output: the frame
# tool's first frame on a background of any one colour, which is the window colour.
"$frames_tool" --out "$work/probe" >/dev/null
for _ in $(seq 100); do
  output first-output
  read -r px py background <<<"$("$pixels" locate "$work/first-output.png" "$work/probe/solid-00.png" || true)"
  [ -n "${background:-}" ] && break
  sleep 0.1
done
check "the first frame appears on the output" [ -n "${background:-}" ]
if [ -z "${background:-}" ]; then
  echo "the first frame was not found on the output: $(cat "$work/demo.err")"
  exit 1
fi
"$frames_tool" --out "$work/frames" --background "$background" >/dev/null
if [ -n "${E2E_SCREENSHOT:-}" ]; then cp "$work/first-output.png" "$E2E_SCREENSHOT"; fi

# The user's scenario, read off the output where the picture was found. The compositor has no
# input devices, so clicks go to the window as X events, and there are no keys.
output_picture() {
  output "$1-output"
  "$pixels" crop "$work/$1-output.png" "$px" "$py" "$PICTURE_WIDTH" "$PICTURE_HEIGHT" "$work/$1.png"
}
synthetic_click() {
  local x=${1^^}_X y=${1^^}_Y
  "$pixels" click "$win" "${!x}" "${!y}"
}
user_scenario synthetic_click output_picture
kill "$demo_pid"
wait "$demo_pid" 2>/dev/null || true

# A user who asks for native Wayland gets it: no X11 window, and the picture is exact there
# too (weston places it where it likes, so it is looked for on the whole output).
QT_QPA_PLATFORM=wayland "$demo" >"$work/native.out" 2>"$work/native.err" &
native_pid=$!
pids+=($native_pid)
found=
for _ in $(seq 100); do
  output native
  found=$("$pixels" find "$work/native.png" "$work/frames/solid-00.png" || true)
  [ -n "$found" ] && break
  sleep 0.1
done
check "QT_QPA_PLATFORM=wayland is obeyed, and the native window shows the exact first frame (at ${found:-nowhere})" \
  [ -n "$found" ]
check "with QT_QPA_PLATFORM=wayland there is no X11 window" \
  bash -c "! xdotool search --name '^DEMO$' >/dev/null 2>&1"
kill "$native_pid"

finish "what the program printed on stderr" "$work/demo.err" \
  "what the native Wayland program printed on stderr" "$work/native.err"
