# Sourced by scripts that need a real X server: starts Xvfb on a free display and a window
# manager, exports DISPLAY, and stops both when the calling script calls stop_x11_session.
# Usage: source scripts/x11-session.sh; start_x11_session WORKDIR [WM]
# WM is icewm (the default), metacity, openbox, xfwm4 (with its compositor on) or none.

start_x11_session() {
  local work=$1 wm=${2:-icewm}
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  X11_SESSION_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$work/display")"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR XDG_SESSION_TYPE
  local cmd
  case "$wm" in
    none) return 0 ;;
    icewm) cmd=(icewm) ;;
    openbox) cmd=(openbox) ;;
    # metacity and xfwm4 want a session bus; each gets a private one.
    metacity) cmd=(dbus-launch --exit-with-session metacity) ;;
    xfwm4) cmd=(dbus-launch --exit-with-session xfwm4 --compositor=on) ;;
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
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; then
      return 0
    fi
    sleep 0.05
  done
  echo "the window manager $wm did not start: $(cat "$work/wm.log")" >&2
  return 1
}

stop_x11_session() {
  for pid in "${X11_SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Only the session's own processes: a caller may have others running on purpose.
  for pid in "${X11_SESSION_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  X11_SESSION_PIDS=()
}

X11_SESSION_PIDS=()
