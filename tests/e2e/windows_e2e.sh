#!/usr/bin/env bash
# The Windows program in Wine, in a real X server with a window manager, driven as a user
# would: xdotool clicks and keys, the window manager's view of the window, screenshots
# compared pixel for pixel with the frame tool's frames, and the Windows side's own view
# (message boxes, the registry, the files an installer leaves) read by a probe that runs in
# the same Wine session. Wine's system colours, dots per inch and locale stand in for a
# Windows user's settings.
# Usage: windows_e2e.sh BUILD_WINDOWS PRISM_FRAMES PIXELS
set -euo pipefail

if [ ! -f "$1/prism-demo.exe" ] || [ ! -f "$1/tree/win_probe.exe" ]; then
  echo "the Windows program was not built: run scripts/build-windows.sh" >&2
  exit 1
fi
out=$(cd "$1" && pwd)
frames_tool=$2
pixels=$3
tree=$out/tree

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
read_layout
# This prefix's wineserver only, with everything it still runs.
on_exit() { [ "${WINEPREFIX:-}" != "$out/wine-prefix" ] || wineserver -k 2>/dev/null || true; }

start_x11_session "$work" icewm

# A private Wine prefix under the build folder, made once, with the user settings of a fresh
# prefix whatever a run before left in it.
# shellcheck source=../../scripts/wine-prefix.sh
source "$(dirname "$0")/../../scripts/wine-prefix.sh"
use_wine_prefix "$out/wine-prefix"
wine_user_defaults
probe() { wine "$tree/win_probe.exe" "$@" 2>&1 | wine_quiet | tr -d '\r'; }

# Whether the window titled $1 is centred, frame included, on its monitor's work area, as
# Windows tells the program: within a pixel (half a pixel where the free space is odd). The X
# window manager's frame is Wine's translation of the Windows frame, which Wine 10 makes a
# few pixels taller or shorter; a real Windows has only the one.
centred_on_work_area() {
  probe rects "$1" >"$work/rects.txt"
  local w a
  read -r -a w <<<"$(sed -n 's/^window: //p' "$work/rects.txt")"
  read -r -a a <<<"$(sed -n 's/^work area: //p' "$work/rects.txt")"
  [ ${#w[@]} -eq 4 ] && [ ${#a[@]} -eq 4 ] || return 1
  local dx=$((w[0] + w[2] - a[0] - a[2])) dy=$((w[1] + w[3] - a[1] - a[3]))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}
# The error box as the Windows side sees it: its texts, its icon's place, its buttons.
box_says() { # box_says TITLE FILE
  for _ in $(seq 20); do
    probe box "$1" >"$2"
    grep -q '^buttons:' "$2" && return 0
    sleep 0.2
  done
  return 1
}
box_icon_is_red() { # box_icon_is_red BOX_WINDOW FILE
  local x y w h
  read -r x y w h <<<"$(sed -n 's/^icon at: //p' "$2")"
  [ -n "${h:-}" ] && "$pixels" grab "$work/icon.png" "$x" "$y" "$w" "$h" "$1" &&
    [ "$("$pixels" hue "$work/icon.png")" = red ]
}

# --- A button face that clashes with a drawing colour: the error box, then the window.
wine_reg add 'HKCU\Control Panel\Colors' /v ButtonFace /d '0 255 255' /f
wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
clash_pid=$!
pids+=($clash_pid)
box=$(wait_for_window '^prism-demo$')
check "a clashing button face shows the error box first, titled by the program file" [ -n "$box" ]
box_says prism-demo "$work/clash.txt" || true
check "the box says that the colours clash, unchanged" \
  grep -qxF 'Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!' "$work/clash.txt"
check "with one OK button" grep -qx 'buttons: 1' "$work/clash.txt"
check "and the red stop icon" box_icon_is_red "$box" "$work/clash.txt"
[ -n "$box" ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null
clash_win=$(wait_for_window '^DEMO$')
check "then the window appears" [ -n "$clash_win" ]
check "at its stored client size of $STORED_CLIENT_WIDTH x $STORED_CLIENT_HEIGHT" \
  [ "$(client_size "$clash_win")" = "${STORED_CLIENT_WIDTH}x$STORED_CLIENT_HEIGHT" ]
check "centred on the work area with its frame" centred_on_work_area DEMO
"$pixels" grab "$work/clash-window.png" "$STORED_BUTTON1_LEFT" "$STORED_BUTTON1_TOP" "$STORED_BUTTON1_WIDTH" \
  "$STORED_BUTTON1_HEIGHT" "$clash_win"
check "with Start at its stored place ($STORED_BUTTON1_LEFT, $STORED_BUTTON1_TOP)" \
  [ "$("$pixels" colour "$work/clash-window.png" 0 $((STORED_BUTTON1_HEIGHT / 2)))" != 00FFFF ]
kill "$clash_pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wine_user_defaults

# --- The program as it starts normally, with Wine noting every timer it asks Windows for.
wine_reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d \
  'KERNEL32.CreateWaitableTimerExW;KERNEL32.SetWaitableTimer;USER32.SetTimer;USER32.SetCoalescableTimer' /f
WINEDEBUG=+relay wine "$tree/prism-demo.exe" >/dev/null 2>"$work/relay.log" &
demo_pid=$!
pids+=($demo_pid)
await_demo_window
check_window_basics
check "the window is centred on the work area with its frame, as soon as it appears" centred_on_work_area DEMO
sizes=$(icon_sizes "$win")
check "the window carries the program's icon (sizes: $sizes)" [ -n "$sizes" ]

# The user's scenario, as on Linux; then the window is closed while it turns.
frames_on_window_colour
focus() { xdotool windowfocus --sync "$win" 2>/dev/null || true; }
user_scenario click_button grab_picture --keyboard focus
closing_ends "$demo_pid" key alt+F4
wine_reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f
check "the ticks come from a high-resolution waitable timer (Windows 10 1803 and later)" \
  grep -q 'CreateWaitableTimerExW(00000000,00000000,00000002,' "$work/relay.log"
check "with a period of 20 ms" grep -q 'SetWaitableTimer([0-9a-f]*,[0-9a-f]*,00000014,' "$work/relay.log"
check "and never from SetTimer, which ticks at the system timer's 15.6 ms granularity" \
  bash -c "! grep -q -E 'Call user32.(SetTimer|SetCoalescableTimer)' -i '$work/relay.log'"

# --- The step message under German regional settings.
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$tree/step_message.exe" >/dev/null 2>&1 &
step_pid=$!
pids+=($step_pid)
step_box=$(wait_for_window '^step_message$')
box_says step_message "$work/step.txt" || true
check "a refused step of 3 reads 3,00 with the German decimal comma" \
  grep -qxF '3,00 für "Step" ist nicht erlaubt!' "$work/step.txt"
[ -n "$step_box" ] && xdotool windowfocus --sync "$step_box" key Return 2>/dev/null
check "and the box closes with OK" gone "$step_pid"

# --- Screens of 150 % and 200 %: the layout scaled, the picture by whole pixels.
for dpi in 144 192; do
  wine_set_dpi "$dpi"
  wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
  dpi_pid=$!
  pids+=($dpi_pid)
  win=$(wait_for_window '^DEMO$')
  scale() { echo $((($1 * dpi + 48) / 96)); }
  check "at $dpi dots per inch the client area is $(scale "$CLIENT_WIDTH") x $(scale "$CLIENT_HEIGHT")" \
    [ "$(client_size "$win")" = "$(scale "$CLIENT_WIDTH")x$(scale "$CLIENT_HEIGHT")" ]
  "$pixels" grab "$work/dpi.png" "$(scale "$PICTURE_LEFT")" "$(scale "$PICTURE_TOP")" "$(scale "$PICTURE_WIDTH")" \
    "$(scale "$PICTURE_HEIGHT")" "$win" || true
  check "the picture at $dpi dots per inch is frame 0 scaled without blending" \
    "$pixels" scaled "$work/dpi.png" "$work/frames/solid-00.png"
  kill "$dpi_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
done
wine_set_dpi 96

# --- The installer: silent, for all users, with its Start-menu entry; the uninstaller
# takes everything away again.
installed="$WINEPREFIX/drive_c/Program Files/prism-demo"
menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/DEMO.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\prism-demo'
wine_run "$out/prism-demo-1.0-setup.exe" /S
wineserver --wait 2>/dev/null || true
check "the installer puts the program into Program Files" [ -f "$installed/prism-demo.exe" ]
check "with its licence, README and uninstaller" \
  bash -c "[ -f '$installed/LICENSE.txt' ] && [ -f '$installed/README.txt' ] && [ -f '$installed/uninstall.exe' ]"
check "a Start-menu entry named DEMO" [ -f "$menu_entry" ]
check "and an entry under installed programs" bash -c "wine reg query '$uninstall_key' /v DisplayName 2>/dev/null | grep -q DEMO"
wine_run "$installed/uninstall.exe" /S
# The uninstaller works from a copy of itself in the temporary folder, after it returns.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
wineserver --wait 2>/dev/null || true
check "uninstalling removes the program's folder" [ ! -e "$installed" ]
check "its Start-menu entry" [ ! -e "$menu_entry" ]
check "and its entry under installed programs" bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"

finish
