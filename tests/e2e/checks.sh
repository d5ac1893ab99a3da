# Sourced by the end-to-end scripts: named checks that count passes and failures, and the
# window-manager hints that every desktop test reads.

failures=0
passes=0
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
    passes=$((passes + 1))
  else
    echo "FAIL - $what"
    failures=$((failures + 1))
  fi
}

# Whether a window was given to look at, with the reason when none was: given an empty id,
# xwininfo and import wait for a click on the window to look at, which nobody gives, and a
# check would hang until the test's time is up instead of failing.
window_given() { # window_given ID
  [ -n "$1" ] && return 0
  echo "  no window to look at: it was not found (an empty window id)" >&2
  return 1
}

# _MOTIF_WM_HINTS of window $1: flags, functions, decorations, ... With the functions flag (1)
# set and MWM_FUNC_ALL (1) clear, minimise (8) and maximise (16) must be absent, close (32)
# present.
close_without_min_max() {
  window_given "$1" || return 1
  local hints
  read -r -a hints <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')"
  (((hints[0] & 1) && !(hints[1] & 1) && !(hints[1] & 24) && (hints[1] & 32)))
}

# Whether window $1's frame is centred on the work area within a pixel (within half a pixel
# where the free space is odd), its frame extents included; with no window manager there
# are none, and the client area is what is centred.
frame_centred() {
  window_given "$1" || return 1
  local info x y w h e=(0 0 0 0) a=(0 0 0 0)
  # A manager notes the frame's extents as it frames the window, which on a busy machine may
  # come a moment after the window shows: up to two seconds are allowed for that.
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    for _ in $(seq 40); do
      xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
      sleep 0.05
    done
  fi
  info=$(xwininfo -id "$1")
  x=$(awk -F: '/Absolute upper-left X/ {print $2 + 0}' <<<"$info")
  y=$(awk -F: '/Absolute upper-left Y/ {print $2 + 0}' <<<"$info")
  w=$(awk -F: '/Width/ {print $2 + 0}' <<<"$info")
  h=$(awk -F: '/Height/ {print $2 + 0}' <<<"$info")
  if xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; then
    read -r -a e <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  fi
  if xprop -root _NET_WORKAREA | grep -q '='; then
    read -r -a a <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')"
  else
    read -r a[2] a[3] <<<"$(xwininfo -root | awk -F: '/Width/ {w = $2 + 0} /Height/ {h = $2 + 0} END {print w, h}')"
  fi
  local fx=$((x - e[0])) fy=$((y - e[2])) fw=$((w + e[0] + e[1])) fh=$((h + e[2] + e[3]))
  local dx=$((2 * fx + fw - 2 * a[0] - a[2])) dy=$((2 * fy + fh - 2 * a[1] - a[3]))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) && return 0
  echo "  the frame at ($fx, $fy), $fw x $fh (extents ${e[*]}), the work area ${a[*]}: off by ($dx, $dy) half pixels" >&2
  return 1
}

# Looking at the picture. shot NAME (lib.sh) puts the picture into $work/NAME.png, the frame
# tool's frames are in $work/frames, and $pixels is the comparison program.
frame_of() { # the tick (0..79) whose frame in view $2 matches screenshot $1, or nothing
  "$pixels" match "$work/$1.png" 0 0 "$PICTURE_WIDTH" "$PICTURE_HEIGHT" "$work"/frames/"$2"-*.png || true
}
same() { "$pixels" same "$work/$1.png" "$work/$2.png"; }
differ() { ! same "$1" "$2"; }
# A turning picture changes; on a slow machine (a sanitizer build, a loaded core) a key may
# take a while to arrive, so look again for up to 3 s before calling it standing.
turning() {
  shot "$1a"
  for _ in $(seq 20); do
    sleep 0.15
    shot "$1b"
    differ "$1a" "$1b" && return 0
  done
  return 1
}
# Standing: a moment for the one tick that follows Stop, then no change for 0.4 s.
standing() { sleep 0.3; shot "$1a"; sleep 0.4; shot "$1b"; same "$1a" "$1b"; }
shows_view() { # shows_view NAME VIEW: a frame of VIEW appears within 3 s
  for _ in $(seq 15); do
    sleep 0.2
    shot "$1"
    [ -n "$(frame_of "$1" "$2")" ] && return 0
  done
  return 1
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.1; }
