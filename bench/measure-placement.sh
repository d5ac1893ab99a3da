#!/usr/bin/env bash
# Launches the program again and again under each window manager, in Xvfb, and reports
# where its frame lands against the work area's centre, whether it moved after it first
# appeared, and whether its icon was set. With "busy", every core runs a busy loop meanwhile.
# Usage: bench/measure-placement.sh [BUILD_DIR] [LAUNCHES] [idle|busy|both] [WM...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
launches=${2:-20}
loads=${3:-both}
shift $(($# < 3 ? $# : 3))
wms=("$@")
[ ${#wms[@]} -gt 0 ] || wms=(metacity openbox xfwm4 icewm kwin_x11 kwin_wayland none)
[ "$loads" = both ] && loads="idle busy"
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
make_work_folder

numbers() { sed 's/.*= //; s/,//g'; }

# One launch: prints "DX DY MOVED ICON", DX and DY in half pixels from the centre.
launch() {
  "$build/prism-demo" 2>/dev/null &
  local pid=$! win
  win=$(wait_for_window '^DEMO$' 20)
  if [ -z "$win" ]; then
    kill "$pid" 2>/dev/null || true
    echo "- - - -"
    return
  fi
  local first later
  first=$(xwininfo -id "$win" | grep -E 'Absolute upper-left [XY]' | awk '{print $4}' | xargs)
  local e=(0 0 0 0)
  if xprop -id "$win" _NET_FRAME_EXTENTS | grep -q '='; then
    read -r -a e <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | numbers)"
  fi
  local a=(0 0 1024 768)
  if xprop -root _NET_WORKAREA | grep -q '='; then read -r -a a <<<"$(xprop -root _NET_WORKAREA | numbers)"; fi
  local icon=no
  [ "$(xprop -len 100000000 -id "$win" _NET_WM_ICON | grep -c 'Icon (')" -eq 8 ] && icon=yes
  sleep 0.5
  later=$(xwininfo -id "$win" | grep -E 'Absolute upper-left [XY]' | awk '{print $4}' | xargs)
  local w h
  w=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
  read -r x y <<<"$first"
  local fx=$((x - e[0])) fy=$((y - e[2])) fw=$((w + e[0] + e[1])) fh=$((h + e[2] + e[3]))
  echo "$((2 * fx + fw - 2 * a[0] - a[2])) $((2 * fy + fh - 2 * a[1] - a[3])) $([ "$first" = "$later" ] && echo no || echo yes) $icon"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

printf '| window manager | load | launches | frame centred within 1 px | largest offset (x, y) in px | moved after appearing | icon set |\n'
printf '|---|---|---|---|---|---|---|\n'
for load in $loads; do
  if [ "$load" = busy ]; then start_busy_loops; fi
  for wm in "${wms[@]}"; do
    # A fresh X session for each manager, in a folder of its own.
    session=$work/$wm-$load
    mkdir "$session"
    start_x11_session "$session" "$wm"
    centred=0 moved=0 icons=0 maxx=0 maxy=0 seen=0
    for _ in $(seq "$launches"); do
      read -r dx dy mv icon <<<"$(launch)"
      [ "$dx" = - ] && continue
      seen=$((seen + 1))
      ((${dx#-} <= 2 && ${dy#-} <= 2)) && centred=$((centred + 1))
      ((${dx#-} > maxx)) && maxx=${dx#-}
      ((${dy#-} > maxy)) && maxy=${dy#-}
      [ "$mv" = yes ] && moved=$((moved + 1))
      [ "$icon" = yes ] && icons=$((icons + 1))
    done
    stop_x11_session
    rm -rf "$session"
    printf '| %s | %s | %d | %d of %d | %s, %s | %d | %d of %d |\n' "$wm" "$load" "$launches" "$centred" "$seen" \
      "$(awk -v v="$maxx" 'BEGIN {print v / 2}')" "$(awk -v v="$maxy" 'BEGIN {print v / 2}')" "$moved" "$icons" "$seen"
  done
  stop_busy_loops
done
