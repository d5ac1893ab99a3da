# Sourced by the end-to-end scripts: what each of them needs around its own checks. A work
# folder and an end that takes everything started with it; an X server with a window manager;
# the window's layout as the build wrote it; finding windows; and the user's scenario, written
# once and run against the Linux program, the Windows program and the Wayland session through
# the ways each script presses a button and reads the screen.

e2e_dir=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=checks.sh
source "$e2e_dir/checks.sh"
# shellcheck source=../../scripts/x11-session.sh
source "$e2e_dir/../../scripts/x11-session.sh"

# The work folder, and the processes that the script notes in pids. At the end they are
# stopped, then the script's own on_exit runs if it defines one (a Wine session to end, say),
# then they are waited for, and the X session and the folder go.
work=$(mktemp -d)
pids=()
e2e_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if declare -F on_exit >/dev/null; then on_exit || true; fi
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  stop_x11_session
  rm -rf "$work"
}
trap e2e_cleanup EXIT
# A step that fails outside a check ends the script; it says which, as the checks' own lines
# would not. (-E: also within the functions it calls.)
set -E
trap 'echo "stopped: \"$BASH_COMMAND\" failed (line $LINENO of ${BASH_SOURCE[0]##*/})" >&2' ERR

# The window's layout (Unit1/Layout.h): CLIENT_WIDTH, PICTURE_LEFT, BUTTON1_X and the rest,
# from the layout.env that the build writes and ctest names in PRISM_LAYOUT_ENV.
read_layout() {
  if [ ! -f "${PRISM_LAYOUT_ENV:-}" ]; then
    echo "the window's layout is unknown: build the target layout and set PRISM_LAYOUT_ENV to build/layout.env" >&2
    exit 1
  fi
  # shellcheck source=/dev/null
  source "$PRISM_LAYOUT_ENV"
}

# The DEMO window, as $win; the script ends if it does not come within $2 seconds (30). $1
# is a file whose text, what the program said, explains why.
await_demo_window() {
  win=$(wait_for_window '^DEMO$' "${2:-30}")
  [ -n "$win" ] && return 0
  echo "the DEMO window did not appear${1:+: $(cat "$1")}" >&2
  exit 1
}

# A window's size as xwininfo reports it, WIDTHxHEIGHT; nothing if there is no window (the
# reason on stderr).
client_size() {
  window_given "$1" || return 0
  xwininfo -id "$1" | awk -F: '/ Width:/ {w = $2 + 0} / Height:/ {h = $2 + 0} END {print w "x" h}'
}
# The sizes of the icons a window carries, smallest first; nothing if there is no window.
icon_sizes() {
  window_given "$1" || return 0
  xprop -len 100000000 -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9 \n' |
    awk '{print $1}' | sort -n | xargs
}

# The first checks of the laid-out window $win: its title, its client area, what the window
# manager is told of its buttons.
check_window_basics() {
  check "the title is DEMO" [ "$(xdotool getwindowname "$win")" = DEMO ]
  check "the client area is $CLIENT_WIDTH x $CLIENT_HEIGHT" [ "$(client_size "$win")" = "${CLIENT_WIDTH}x$CLIENT_HEIGHT" ]
  check "the window manager is told: close, but no minimise or maximise" close_without_min_max "$win"
}

# The picture of window $win, read from the window itself: shot NAME puts it into
# $work/NAME.png. The frame tool's frames are drawn on the window's colour, read in a corner.
grab_picture() { "$pixels" grab "$work/$1.png" "$PICTURE_LEFT" "$PICTURE_TOP" "$PICTURE_WIDTH" "$PICTURE_HEIGHT" "$win"; }
frames_on_window_colour() {
  "$pixels" grab "$work/corner.png" 5 5 1 1 "$win"
  "$frames_tool" --out "$work/frames" --background "$("$pixels" colour "$work/corner.png" 0 0)" >/dev/null
}
# A click, as a user clicks, on the centre of button1 (Start/Stop) or button2 (Ansicht).
click_button() {
  local x=${1^^}_X y=${1^^}_Y
  xdotool mousemove --window "$win" "${!x}" "${!y}" click 1
}

# The ways the scenario presses a button and reads the screen, named by user_scenario.
press() { "$scenario_press" "$@"; }
shot() { "$scenario_shot" "$@"; }
start_stop() { press button1; }
ansicht() { press button2; }

# Two frames while turning, a moment apart: both the frame tool's solid frames, neither the
# first, and not the same.
turning_solid() {
  shot "$1a"
  sleep 0.2
  shot "$1b"
  local t1 t2
  t1=$(frame_of "$1a" solid)
  t2=$(frame_of "$1b" solid)
  [ -n "$t1" ] && [ -n "$t2" ] && [ "$t1" != 0 ] && [ "$t1" != "$t2" ] && return 0
  echo "  the frames while turning: '$t1' and '$t2'" >&2
  return 1
}

# What a user does with the window, and what the picture must show: the first frame, Start,
# Stop, the two views, and with --keyboard FOCUS (a command that gives the window the
# keyboard focus) the same by keys. PRESS BUTTON presses button1 or button2; SHOT NAME puts
# the picture into $work/NAME.png, where the frame tool's frames in $work/frames are its
# size. --while-turning COMMAND runs once the prism is seen turning. The prism is left turning.
# Usage: user_scenario PRESS SHOT [--keyboard FOCUS] [--while-turning COMMAND]
user_scenario() {
  scenario_press=$1 scenario_shot=$2
  shift 2
  local focus='' while_turning=''
  while [ $# -gt 0 ]; do
    case "$1" in
      --keyboard) focus=$2 ;;
      --while-turning) while_turning=$2 ;;
    esac
    shift 2
  done

  shot first
  check "the first frame equals the frame tool's frame 0, pixel for pixel" [ "$(frame_of first solid)" = 0 ]

  start_stop
  check "Start makes the picture change" turning t
  check "two frames while turning are the frame tool's solid frames, neither the first, and they differ" \
    turning_solid turning
  [ -z "$while_turning" ] || $while_turning

  start_stop
  check "after Stop the picture stands still" standing stopped
  check "the standing picture is one of the frame tool's solid frames" [ -n "$(frame_of stoppeda solid)" ]

  start_stop
  sleep 0.1
  ansicht
  check "Ansicht switches to the see-through view" shows_view seethrough see-through
  ansicht
  check "Ansicht again switches back to the solid view" shows_view solidagain solid

  [ -n "$focus" ] || return 0
  # The keyboard: Tab moves between the buttons in tab order, Space and Enter press the
  # focused one, and a greyed "Ansicht" can be neither reached nor pressed.
  $focus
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
}

gone() { # gone PID: the process ends within five seconds
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# CLOSE... closes the turning window of program PID: the program must end by itself, cleanly.
# Usage: closing_ends PID CLOSE...
closing_ends() {
  local pid=$1 status=0
  shift
  "$@"
  check "closing the turning window ends the program" gone "$pid"
  gone "$pid" || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || status=$?
  check "the program exits with status 0" [ "$status" -eq 0 ]
}

# The verdict, and after a failure what might explain it: HEADING FILE pairs, each file
# shown under its heading unless it is empty.
# Usage: finish [HEADING FILE]...
finish() {
  if [ "$failures" -ne 0 ]; then
    while [ $# -ge 2 ]; do
      if [ -s "$2" ]; then
        echo "--- $1:"
        cat "$2"
      fi
      shift 2
    done
  fi
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
