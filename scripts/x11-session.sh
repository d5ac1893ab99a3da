# Sourced by scripts that need a real X server: starts one on a free display with a window
# manager, exports DISPLAY, and stops both when the calling script calls stop_x11_session.
# Usage: source scripts/x11-session.sh; start_x11_session WORKDIR [WM]
# WM is icewm (the default), metacity, openbox, xfwm4 (with its compositor on), kwin_x11 (a
# Plasma X11 session, compositing off), none, or kwin_wayland: a Plasma Wayland session,
# where KWin runs headless on its virtual backend and the X server is its XWayland.

start_x11_session() {
  local work=$1 wm=${2:-icewm}
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR XDG_SESSION_TYPE
  if [ "$wm" = kwin_wayland ]; then
    start_kwin_wayland "$work"
    return
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  X11_SESSION_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$work/display")"
  # Then until the server answers. It runs with -noreset because an X server that resets
  # when its last client leaves refuses clients meanwhile: a client that looks and goes, as
  # this one does, would otherwise make the window manager or the program come mid-reset.
  for _ in $(seq 100); do xprop -root WM_NAME >/dev/null 2>&1 && break; sleep 0.05; done
  local cmd workarea=yes
  case "$wm" in
    none) return 0 ;;
    icewm) cmd=(icewm) ;;
    openbox) cmd=(openbox) ;;
    # metacity, xfwm4 and KWin want a session bus; each gets a private one.
    metacity) cmd=(dbus-launch --exit-with-session metacity) ;;
    xfwm4) cmd=(dbus-launch --exit-with-session xfwm4 --compositor=on) ;;
    # KWin publishes no work area without a Plasma shell.
    kwin_x11) cmd=(dbus-launch --exit-with-session env KWIN_COMPOSE=N kwin_x11) workarea=no ;;
    *)
      echo "unknown window manager '$wm'" >&2
      return 1
      ;;
  esac
  HOME="$work" XDG_CONFIG_HOME="$work/config" "${cmd[@]}" >"$work/wm.log" 2>&1 &
  X11_SESSION_PIDS+=($!)
  # Ready once it has claimed the screen and published its work area, which the program's
  # centring reads.
  for _ in $(seq 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      { [ $workarea = no ] || xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; }; then
      return 0
    fi
    sleep 0.05
  done
  echo "the window manager $wm did not start: $(cat "$work/wm.log")" >&2
  echo "the X server on $DISPLAY: $(xprop -root WM_NAME 2>&1 | head -n 1); $(cat "$work/xvfb.log")" >&2
  return 1
}

# KWin on Wayland, headless, with XWayland on whatever display is free. The installed
# kwin_wayland carries a file capability (CAP_SYS_RESOURCE) that a container may not grant,
# and then it cannot be executed at all; a copy has none and runs as any other program.
start_kwin_wayland() {
  local work=$1
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  # KWin starts this once XWayland is up, with DISPLAY set, and the session lasts as long as
  # it does; it notes its display and its process.
  cat >"$work/kwin-session" <<'SESSION'
#!/bin/sh
echo $$ >"$1/session.pid"
echo "$DISPLAY" >"$1/display.part" && mv "$1/display.part" "$1/display"
exec sleep infinity
SESSION
  chmod +x "$work/kwin-session"
  # KWin 6.7 asks the user before it lets an X11 program send input through Xwayland, as
  # xdotool does; the session's user has granted it for good, in KWin's own settings. (An
  # older KWin knows no such setting and asks nothing.)
  mkdir -p "$work/config"
  printf '[Xwayland]\nXwaylandEisNoPrompt=true\n' >"$work/config/kwinrc"
  # dbus-run-session gives KWin a private bus; KWin itself notes its process, to be stopped.
  HOME="$work" XDG_CONFIG_HOME="$work/config" dbus-run-session -- sh -c 'echo $$ >"$0/kwin.pid"; exec "$@"' "$work" \
    "$work/kwin_wayland" --virtual --xwayland --socket prism-kwin --width 1024 --height 768 \
    --exit-with-session "$work/kwin-session $work" >"$work/wm.log" 2>&1 &
  X11_SESSION_PIDS+=($!)
  for _ in $(seq 300); do
    if [ -s "$work/display" ]; then
      # XWayland, KWin's child, holds the display's sockets and may outlive KWin for a moment;
      # it is stopped after KWin, and waited for, so that the next server that takes the
      # display number finds its sockets free.
      local kwin xwayland
      kwin=$(cat "$work/kwin.pid")
      xwayland=$(pgrep -P "$kwin" -x Xwayland | head -n 1 || true)
      X11_SESSION_PIDS+=(${xwayland:+"$xwayland"} "$kwin" "$(cat "$work/session.pid")")
      export DISPLAY WAYLAND_DISPLAY=prism-kwin XDG_SESSION_TYPE=wayland
      DISPLAY=$(cat "$work/display")
      for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
      done
      break
    fi
    sleep 0.05
  done
  echo "kwin_wayland did not start: $(cat "$work/wm.log")" >&2
  return 1
}

stop_x11_session() {
  # Only the session's own processes: a caller may have others running on purpose. They end
  # in the reverse order of their start, each before the next is asked to, so that a bus
  # launcher sees its program end and takes its bus daemon with it. Some are not this
  # shell's children, so their end is watched for rather than waited for.
  local i pid
  for ((i = ${#X11_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${X11_SESSION_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    wait "$pid" 2>/dev/null || true
  done
  X11_SESSION_PIDS=()
}

X11_SESSION_PIDS=()

# Prints the id of the first visible window whose name matches the pattern $1, waiting up to
# $2 seconds (30) for one; prints nothing if none came. xdotool ends at the first X error, and
# a window destroyed while it searches gives one (the window of a launch before, a message box
# just closed), so it searches again until the time is up.
wait_for_window() {
  local pattern=$1 deadline=$((SECONDS + ${2:-30})) win='' left
  while [ -z "$win" ]; do
    # (timeout 0 would wait without end: the time left is checked before each search.)
    left=$((deadline - SECONDS))
    ((left > 0)) || break
    win=$(timeout "$left" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] || sleep 0.05
  done
  printf '%s\n' "$win"
}
