#!/usr/bin/env bash
# The real program in a real X server with a real window manager, driven as a user would:
# xdotool clicks and keys, xprop and xwininfo for what the window manager sees, and
# screenshots compared pixel for pixel with the frame tool's frames.
# Usage: x11_e2e.sh PRISM_DEMO PRISM_FRAMES PIXELS [THEME_CLASH_TEST]
set -euo pipefail

demo=$1
frames_tool=$2
pixels=$3
theme_test=${4:-}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_x11_session
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../scripts/x11-session.sh
source "$(dirname "$0")/../../scripts/x11-session.sh"

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

# An X server on a free display of its own, and a window manager (E2E_WM, icewm unless set).
wm=${E2E_WM:-icewm}
start_x11_session "$work" "$wm"
echo "# window manager: $wm"

if [ -n "$theme_test" ]; then
  check "a clashing qt6ct colour scheme shows the error box on xcb" \
    env QT_QPA_PLATFORM=xcb "$theme_test" --gtest_brief=1
fi

# The real program under that clashing scheme: after the error box, the window at its stored
# size of 661 x 451 is centred the same way.
if [ -n "${E2E_CLASH_CONFIG:-}" ]; then
  QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$E2E_CLASH_CONFIG "$demo" >/dev/null 2>"$work/clash.err" &
  clash_pid=$!
  pids+=($clash_pid)
  box=$(wait_for_window '^Prism-demo$')
  check "the clashing scheme shows the error box first" [ -n "$box" ]
  [ -n "$box" ] && xdotool windowactivate --sync "$box" key --clearmodifiers Return >/dev/null 2>&1
  clash_win=$(wait_for_window '^DEMO$')
  check "then the window appears at its stored client size of 661 x 451" \
    bash -c "[ -n '$clash_win' ] && xwininfo -id '$clash_win' | grep -q 'Width: 661' && xwininfo -id '$clash_win' | grep -q 'Height: 451'"
  check "and is centred on the screen with its frame" frame_centred "$clash_win"
  kill "$clash_pid" 2>/dev/null || true
  wait "$clash_pid" 2>/dev/null || true
fi

"$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)
win=$(wait_for_window '^DEMO$')
if [ -z "$win" ]; then echo "the DEMO window did not appear: $(cat "$work/demo.err")" >&2; exit 1; fi
# No waiting: the window is placed before it is mapped, so where it first appears is where
# it must be.

geometry() { xwininfo -id "$win" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
check "the title is DEMO" [ "$(xdotool getwindowname "$win")" = "DEMO" ]
check "the client area is 180 x 276" [ "$(geometry Width)x$(geometry Height)" = "180x276" ]

check "the window manager is told: close, but no minimise or maximise" close_without_min_max "$win"

check "the window is centred on the screen with its frame, as soon as it appears framed" frame_centred "$win"

# Its own icon in every size from 16 to 256, and a class that matches its desktop entry.
icon_sizes=$(xprop -len 100000000 -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9 \n' | awk '{print $1}' | sort -n | xargs)
check "the window carries its icon in the sizes 16 to 256 (has: $icon_sizes)" [ "$icon_sizes" = "16 22 24 32 48 64 128 256" ]
check "WM_CLASS names the desktop entry prism-demo" bash -c "xprop -id $win WM_CLASS | grep -q '= \"prism-demo\"'"

# The picture lies at client (19, 20). Screenshots are read from the window itself, which
# works on a rootless X server (XWayland) too, and compared by their RGB pixels with a
# comparison program of our own, so that no image tool's version changes a verdict.
shot() { "$pixels" grab "$work/$1.png" 19 20 141 146 "$win"; }
"$pixels" grab "$work/corner.png" 5 5 1 1 "$win"
background=$("$pixels" colour "$work/corner.png" 0 0)
"$frames_tool" --out "$work/frames" --background "$background" >/dev/null
press() { # a client-area click on the centre of a button
  xdotool mousemove --window "$win" "$1" "$2" click 1
}
start_stop() { press 89 198; }
ansicht() { press 89 243; }

shot first
check "the first frame equals the frame tool's frame 0, pixel for pixel" [ "$(frame_of first solid)" = "0" ]

start_stop
sleep 0.4
shot turning
# A picture of the whole window, frame included, for whoever wants to see it.
if [ -n "${E2E_SCREENSHOT:-}" ]; then import -frame -window "$win" "$E2E_SCREENSHOT" || true; fi
check "Start makes the picture change" differ turning first
check "a frame while turning equals one of the frame tool's solid frames" [ -n "$(frame_of turning solid)" ]

start_stop
sleep 0.3
shot stopped1
sleep 0.4
shot stopped2
check "after Stop the picture stands still" same stopped1 stopped2
check "the standing picture is one of the frame tool's solid frames" [ -n "$(frame_of stopped1 solid)" ]

start_stop
sleep 0.1
ansicht
check "Ansicht switches to the see-through view" shows_view seethrough see-through
ansicht
check "Ansicht again switches back to the solid view" shows_view solidagain solid

# The keyboard: Tab moves between the buttons in tab order, Space and Enter press the
# focused one, and a greyed "Ansicht" can be neither reached nor pressed.
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
start_stop # stop the solid turn left running above; Start/Stop now has the focus
check "a click on Stop halts the turn" standing k0
key Tab # Ansicht is greyed: the focus stays on Start/Stop
key space
check "Space on the focused Start/Stop starts the turn, greyed Ansicht is skipped by Tab" turning k1
key Tab
key Return
check "Tab reaches Ansicht while turning, and Enter presses it" shows_view k2 see-through
key shift+Tab
key Return
check "Shift+Tab goes back to Stop, and Enter presses it" standing k3
key Tab
key space
check "with Ansicht greyed, Tab and Space reach Start/Stop again" turning k4

# Close the window while the prism turns: the program ends by itself, cleanly. KWin's own
# shortcuts are a service of Plasma's that a bare KWin may lack, and under Wayland they take no
# synthetic X input: there the window is closed as the task bar closes it.
if [ "$wm" = kwin_wayland ] || [ "$wm" = kwin_x11 ]; then
  "$pixels" close "$win"
else
  xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
fi
ended=no
for _ in $(seq 100); do
  if ! kill -0 "$demo_pid" 2>/dev/null; then ended=yes; break; fi
  sleep 0.05
done
check "closing the turning window ends the program" [ "$ended" = yes ]
[ "$ended" = yes ] || kill "$demo_pid"
status=0
wait "$demo_pid" || status=$?
check "the program exits with status 0" [ "$status" -eq 0 ]
check "the program printed no warnings" bash -c "! grep -v 'XDG_RUNTIME_DIR' '$work/demo.err' | grep -q ."

if [ "$failures" -ne 0 ] && [ -s "$work/demo.err" ]; then
  echo "--- what the program printed on stderr:"
  cat "$work/demo.err"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
