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
  echo "no Windows build in $1: build it with scripts/build-windows.sh" >&2
  exit 1
fi
out=$(cd "$1" && pwd)
frames_tool=$2
pixels=$3
tree=$out/tree

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # This prefix's wineserver only, with everything it still runs.
  [ "${WINEPREFIX:-}" = "$out/wine-prefix" ] && wineserver -k 2>/dev/null
  true
  stop_x11_session
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../scripts/x11-session.sh
source "$(dirname "$0")/../../scripts/x11-session.sh"
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

start_x11_session "$work" icewm

# A private Wine prefix under the build folder, made once; no Mono or Gecko, which the
# program does not need. Debian's 64-bit-only Wine complains on every start that its 32-bit
# half is missing; that line is not the program's.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
quiet() { grep -v -E 'wine32|multiarch|dpkg --add-architecture|apt-get install wine32' || true; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init 2>&1 | quiet >&2
fi
wineserver --wait 2>/dev/null || true
registry() { wine reg "$@" >/dev/null 2>&1; }
probe() { wine "$tree/win_probe.exe" "$@" 2>&1 | quiet | tr -d '\r'; }

# What the user sets, put back as a fresh prefix has it whatever happens.
default_colours() { registry add 'HKCU\Control Panel\Colors' /v ButtonFace /d '240 240 240' /f; }
# Wine 8 reads the dots per inch from the user's desktop settings, Wine 10 from the current
# hardware profile, each when its session starts.
set_dpi() {
  registry add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
  registry add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
}
default_dpi() { set_dpi 96; }
default_colours
default_dpi

geometry() { xwininfo -id "$1" | awk -v k="$2" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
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
wait_window() { wait_for_window "$1"; }
gone() { # gone PID: the process ends within five seconds
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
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
registry add 'HKCU\Control Panel\Colors' /v ButtonFace /d '0 255 255' /f
wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
clash_pid=$!
pids+=($clash_pid)
box=$(wait_window '^prism-demo$')
check "a clashing button face shows the error box first, titled by the program file" [ -n "$box" ]
box_says prism-demo "$work/clash.txt" || true
check "the box says that the colours clash, unchanged" \
  grep -qxF 'Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!' "$work/clash.txt"
check "with one OK button" grep -qx 'buttons: 1' "$work/clash.txt"
check "and the red stop icon" box_icon_is_red "$box" "$work/clash.txt"
[ -n "$box" ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null
clash_win=$(wait_window '^DEMO$')
check "then the window appears at its stored client size of 661 x 451" \
  bash -c "[ -n '$clash_win' ] && [ \"\$(xwininfo -id '$clash_win' | grep -c -E 'Width: 661|Height: 451')\" = 2 ]"
check "centred on the work area with its frame" centred_on_work_area DEMO
"$pixels" grab "$work/clash-window.png" 40 352 75 25 "$clash_win"
check "with Start at its stored place (40, 352)" [ "$("$pixels" colour "$work/clash-window.png" 0 12)" != 00FFFF ]
kill "$clash_pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
default_colours

# --- The program as it starts normally, with Wine noting every timer it asks Windows for.
registry add 'HKCU\Software\Wine\Debug' /v RelayInclude /d \
  'KERNEL32.CreateWaitableTimerExW;KERNEL32.SetWaitableTimer;USER32.SetTimer;USER32.SetCoalescableTimer' /f
WINEDEBUG=+relay wine "$tree/prism-demo.exe" >/dev/null 2>"$work/relay.log" &
demo_pid=$!
pids+=($demo_pid)
win=$(wait_window '^DEMO$')
if [ -z "$win" ]; then
  echo "the DEMO window did not appear" >&2
  exit 1
fi
check "the title is DEMO" [ "$(xdotool getwindowname "$win")" = DEMO ]
check "the client area is 180 x 276" [ "$(geometry "$win" Width)x$(geometry "$win" Height)" = 180x276 ]
check "the window manager is told: close, but no minimise or maximise" close_without_min_max "$win"
check "the window is centred on the work area with its frame, as soon as it appears" centred_on_work_area DEMO
icon_sizes=$(xprop -len 100000000 -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9 \n' | awk '{print $1}' | sort -n | xargs)
check "the window carries the program's icon (sizes: $icon_sizes)" [ -n "$icon_sizes" ]

shot() { "$pixels" grab "$work/$1.png" 19 20 141 146 "$win"; }
"$pixels" grab "$work/corner.png" 5 5 1 1 "$win"
background=$("$pixels" colour "$work/corner.png" 0 0)
"$frames_tool" --out "$work/frames" --background "$background" >/dev/null
press() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
start_stop() { press 89 198; }
ansicht() { press 89 243; }

shot first
check "the first frame equals the frame tool's frame 0, pixel for pixel" [ "$(frame_of first solid)" = 0 ]
start_stop
check "Start turns the prism" turning t
shot turning
check "a frame while turning equals one of the frame tool's solid frames" [ -n "$(frame_of turning solid)" ]
start_stop
check "after Stop the picture stands still" standing s
check "on one of the frame tool's solid frames" [ -n "$(frame_of sa solid)" ]
start_stop
ansicht
check "Ansicht switches to the see-through view" shows_view seethrough see-through
ansicht
check "Ansicht again switches back to the solid view" shows_view solidagain solid

# The keyboard, as on Linux: Tab moves in tab order past a greyed Ansicht, Space and Enter
# press the focused button.
xdotool windowfocus --sync "$win" 2>/dev/null || true
start_stop # stop the turn; Start/Stop has the focus
check "a click on Stop halts the turn" standing k0
key Tab
key space
check "Space on the focused Start/Stop starts the turn, greyed Ansicht is skipped by Tab" turning k1
key Tab
key Return
check "Tab reaches Ansicht while turning, and Enter presses it" shows_view k2 see-through
key shift+Tab
key Return
check "Shift+Tab goes back to Stop, and Enter presses it" standing k3

# Closing the window while it turns ends the program with exit code 0.
start_stop
key alt+F4
check "closing the turning window ends the program" gone "$demo_pid"
status=0
wait "$demo_pid" 2>/dev/null || status=$?
check "with exit code 0" [ "$status" -eq 0 ]
registry delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f
check "the ticks come from a high-resolution waitable timer (Windows 10 1803 and later)" \
  grep -q 'CreateWaitableTimerExW(00000000,00000000,00000002,' "$work/relay.log"
check "with a period of 20 ms" grep -q 'SetWaitableTimer([0-9a-f]*,[0-9a-f]*,00000014,' "$work/relay.log"
check "and never from SetTimer, which ticks at the system timer's 15.6 ms granularity" \
  bash -c "! grep -q -E 'Call user32.(SetTimer|SetCoalescableTimer)' -i '$work/relay.log'"

# --- The step message under German regional settings.
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$tree/step_message.exe" >/dev/null 2>&1 &
step_pid=$!
pids+=($step_pid)
step_box=$(wait_window '^step_message$')
box_says step_message "$work/step.txt" || true
check "a refused step of 3 reads 3,00 with the German decimal comma" \
  grep -qxF '3,00 für "Step" ist nicht erlaubt!' "$work/step.txt"
[ -n "$step_box" ] && xdotool windowfocus --sync "$step_box" key Return 2>/dev/null
check "and the box closes with OK" gone "$step_pid"

# --- Screens of 150 % and 200 %: the layout scaled, the picture by whole pixels.
for dpi in 144 192; do
  set_dpi "$dpi"
  wine "$tree/prism-demo.exe" >/dev/null 2>&1 &
  dpi_pid=$!
  pids+=($dpi_pid)
  win=$(wait_window '^DEMO$')
  scale() { echo $((($1 * dpi + 48) / 96)); }
  check "at $dpi dots per inch the client area is $(scale 180) x $(scale 276)" \
    [ "$(geometry "$win" Width)x$(geometry "$win" Height)" = "$(scale 180)x$(scale 276)" ]
  "$pixels" grab "$work/dpi.png" "$(scale 19)" "$(scale 20)" "$(scale 141)" "$(scale 146)" "$win" || true
  check "the picture at $dpi dots per inch is frame 0 scaled without blending" \
    "$pixels" scaled "$work/dpi.png" "$work/frames/solid-00.png"
  kill "$dpi_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
done
default_dpi

# --- The installer: silent, for all users, with its Start-menu entry; the uninstaller
# takes everything away again.
installed="$WINEPREFIX/drive_c/Program Files/prism-demo"
menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/DEMO.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\prism-demo'
wine "$out/prism-demo-1.0-setup.exe" /S 2>&1 | quiet
wineserver --wait 2>/dev/null || true
check "the installer puts the program into Program Files" [ -f "$installed/prism-demo.exe" ]
check "with its licence, README and uninstaller" \
  bash -c "[ -f '$installed/LICENSE.txt' ] && [ -f '$installed/README.txt' ] && [ -f '$installed/uninstall.exe' ]"
check "a Start-menu entry named DEMO" [ -f "$menu_entry" ]
check "and an entry under installed programs" bash -c "wine reg query '$uninstall_key' /v DisplayName 2>/dev/null | grep -q DEMO"
wine "$installed/uninstall.exe" /S 2>&1 | quiet
# The uninstaller works from a copy of itself in the temporary folder, after it returns.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
wineserver --wait 2>/dev/null || true
check "uninstalling removes the program's folder" [ ! -e "$installed" ]
check "its Start-menu entry" [ ! -e "$menu_entry" ]
check "and its entry under installed programs" bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
