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

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
read_layout

# An X server on a free display of its own, and a window manager (E2E_WM, icewm unless set).
wm=${E2E_WM:-icewm}
start_x11_session "$work" "$wm"
echo "# window manager: $wm"

if [ -n "$theme_test" ]; then
  check "a clashing qt6ct colour scheme shows the error box on xcb" \
    env QT_QPA_PLATFORM=xcb "$theme_test" --gtest_brief=1
fi

# The real program under that clashing scheme: after the error box, the window at its stored
# size is centred the same way.
if [ -n "${E2E_CLASH_CONFIG:-}" ]; then
  QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$E2E_CLASH_CONFIG "$demo" >/dev/null 2>"$work/clash.err" &
  clash_pid=$!
  pids+=($clash_pid)
  box=$(wait_for_window '^Prism-demo$')
  check "the clashing scheme shows the error box first" [ -n "$box" ]
  [ -n "$box" ] && xdotool windowactivate --sync "$box" key --clearmodifiers Return >/dev/null 2>&1
  clash_win=$(wait_for_window '^DEMO$')
  check "then the window appears" [ -n "$clash_win" ]
  check "at its stored client size of $STORED_CLIENT_WIDTH x $STORED_CLIENT_HEIGHT" \
    [ "$(client_size "$clash_win")" = "${STORED_CLIENT_WIDTH}x$STORED_CLIENT_HEIGHT" ]
  check "and is centred on the screen with its frame" frame_centred "$clash_win"
  kill "$clash_pid" 2>/dev/null || true
  wait "$clash_pid" 2>/dev/null || true
fi

"$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)
await_demo_window "$work/demo.err"
# No waiting: the window is placed before it is mapped, so where it first appears is where
# it must be.
check_window_basics
check "the window is centred on the screen with its frame, as soon as it appears framed" frame_centred "$win"

# Its own icon in every size from 16 to 256, and a class that matches its desktop entry.
sizes=$(icon_sizes "$win")
check "the window carries its icon in the sizes 16 to 256 (has: $sizes)" [ "$sizes" = "16 22 24 32 48 64 128 256" ]
check "WM_CLASS names the desktop entry prism-demo" bash -c "xprop -id $win WM_CLASS | grep -q '= \"prism-demo\"'"

# Screenshots are read from the window itself, which works on a rootless X server (XWayland)
# too, and compared by their RGB pixels with a comparison program of our own, so that no
# image tool's version changes a verdict. A picture of the whole window, frame included,
# while the prism turns, for whoever wants to see it.
frames_on_window_colour
# KWin 6.7 on Wayland takes xdotool's clicks through Xwayland's input emulation and puts them
# where its own pointer is, which follows xdotool's moves only once the window under it has
# taken a click: until then a click lands where KWin's pointer was. So first a click on the
# picture, which does nothing with it, until KWin's pointer is seen there (the pointer that
# Xwayland reports after a click is KWin's), for up to 3 s: on a busy machine KWin's pointer
# reaches Xwayland a while after the click.
pointer_on_picture() {
  local x y
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $4}')
  for _ in $(seq 15); do
    xdotool mousemove --window "$win" "$PICTURE_X" "$PICTURE_Y" click 1
    sleep 0.2
    [ "$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')" = "X=$((x + PICTURE_X)) Y=$((y + PICTURE_Y)) " ] &&
      return 0
  done
  return 1
}
if [ "$wm" = kwin_wayland ]; then
  check "KWin's pointer follows xdotool's onto the picture" pointer_on_picture
fi
whole_window() { if [ -n "${E2E_SCREENSHOT:-}" ]; then import -frame -window "$win" "$E2E_SCREENSHOT" || true; fi; }
activate() { xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true; }
user_scenario click_button grab_picture --keyboard activate --while-turning whole_window

# Close the window while the prism turns. KWin's own shortcuts are a service of Plasma's that a
# bare KWin may lack, and under Wayland they take no synthetic X input: there the window is
# closed as the task bar closes it.
if [ "$wm" = kwin_wayland ] || [ "$wm" = kwin_x11 ]; then
  closing_ends "$demo_pid" "$pixels" close "$win"
else
  closing_ends "$demo_pid" xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
fi
check "the program printed no warnings" bash -c "! grep -v 'XDG_RUNTIME_DIR' '$work/demo.err' | grep -q ."

finish "what the program printed on stderr" "$work/demo.err"
