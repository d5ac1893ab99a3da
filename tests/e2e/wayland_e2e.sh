#!/usr/bin/env bash
# The real program under a real Wayland compositor: weston with its headless backend and the
# pixman renderer, XWayland on. Screenshots come from weston's screenshooter (allowed by
# --debug) and are compared pixel for pixel with the frame tool's frames.
# Usage: wayland_e2e.sh PRISM_DEMO PRISM_FRAMES PIXELS
set -euo pipefail

demo=$1
frames_tool=$2
pixels=$3

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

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

shot() { # the whole output as $work/$1.png
  rm -f "$work"/shots/*.png
  (cd "$work/shots" && weston-screenshooter >/dev/null 2>&1)
  mv "$work"/shots/*.png "$work/$1.png"
}
frame_at() { # the tick (0..79) whose frame in view $3 shows at ($4, $5) of screenshot $1
  "$pixels" match "$work/$1.png" "$2" "$3" 141 146 "$work"/frames/"$4"-*.png || true
}

"$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)
win=$(timeout 30 xdotool search --sync --name '^DEMO$' | head -n 1 || true)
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
  shot first
  read -r px py background <<<"$("$pixels" locate "$work/first.png" "$work/probe/solid-00.png" || true)"
  [ -n "${background:-}" ] && break
  sleep 0.1
done
check "the first frame appears on the output" [ -n "${background:-}" ]
"$frames_tool" --out "$work/frames" --background "${background:-F0F0F0}" >/dev/null
check "the first frame equals the frame tool's frame 0, pixel for pixel" [ "$(frame_at first $px $py solid)" = "0" ]
if [ -n "${E2E_SCREENSHOT:-}" ]; then cp "$work/first.png" "$E2E_SCREENSHOT"; fi

# The compositor has no input devices, so clicks go to the window as X events.
"$pixels" click "$win" 89 198 # Start
sleep 0.3
shot turning1
sleep 0.2
shot turning2
t1=$(frame_at turning1 $px $py solid)
t2=$(frame_at turning2 $px $py solid)
check "Start turns the prism: two later frames are solid frames ($t1, $t2), neither the first, and differ" \
  bash -c "[ -n '$t1' ] && [ -n '$t2' ] && [ '$t1' != 0 ] && [ '$t1' != '$t2' ]"
"$pixels" click "$win" 89 243 # Ansicht
sleep 0.3
shot seethrough
check "Ansicht switches to the see-through view" [ -n "$(frame_at seethrough $px $py see-through)" ]
kill "$demo_pid"
wait "$demo_pid" 2>/dev/null || true

# A user who asks for native Wayland gets it: no X11 window, and the picture is exact there
# too (weston places it where it likes, so it is looked for on the whole output).
QT_QPA_PLATFORM=wayland "$demo" >"$work/native.out" 2>"$work/native.err" &
native_pid=$!
pids+=($native_pid)
found=
for _ in $(seq 100); do
  shot native
  found=$("$pixels" find "$work/native.png" "$work/frames/solid-00.png" || true)
  [ -n "$found" ] && break
  sleep 0.1
done
check "QT_QPA_PLATFORM=wayland is obeyed, and the native window shows the exact first frame (at ${found:-nowhere})" \
  [ -n "$found" ]
check "with QT_QPA_PLATFORM=wayland there is no X11 window" \
  bash -c "! xdotool search --name '^DEMO$' >/dev/null 2>&1"
kill "$native_pid"

if [ "$failures" -ne 0 ]; then
  echo "--- what the program printed on stderr:"
  cat "$work/demo.err" "$work/native.err"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
