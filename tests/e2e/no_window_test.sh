#!/usr/bin/env bash
# The end-to-end scripts' looks at a window, given none (a window that was not found): each
# ends at once and says why, where xwininfo or import, given an empty window id, would wait
# for a click on the window to look at, and the test would hang until its time was up. In a
# real X server, without a window manager; each call runs under a limit that only a hang
# reaches.
# Usage: no_window_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --call ]; then # --call COMMAND...: a command of lib.sh, on this X server
  shift
  # shellcheck source=lib.sh
  source "$here/lib.sh"
  "$@"
  exit
fi
# shellcheck source=lib.sh
source "$here/lib.sh"
start_x11_session "$work" none

# ends STATUS OUTPUT REASON COMMAND...: COMMAND (one of lib.sh's, with what it is given) ends
# within the limit with STATUS, prints OUTPUT, and gives the extended regular expression
# REASON on stderr.
ends() {
  local status=$1 output=$2 reason=$3 got=0 printed
  shift 3
  printed=$(timeout 20 "$here/no_window_test.sh" --call "$@" 2>"$work/stderr" </dev/null) || got=$?
  if [ "$got" -eq 124 ]; then
    echo "  '$*' waited until it was stopped" >&2
    return 1
  fi
  [ "$got" -eq "$status" ] && [ "$printed" = "$output" ] && grep -qE "$reason" "$work/stderr" && return 0
  echo "  '$*' ended with $got (not $status), printed '$printed' (not '$output'), and said: $(cat "$work/stderr")" >&2
  return 1
}

check "a frame is not looked for around no window" ends 1 '' 'no window to look at' frame_centred ''
check "nor the hints of no window" ends 1 '' 'no window to look at' close_without_min_max ''
check "no window has no size" ends 0 '' 'no window to look at' client_size ''
check "and no icons" ends 0 '' 'no window to look at' icon_sizes ''
echo "the program said this" >"$work/said"
check "a window that does not come ends the script, with what the program said" \
  ends 1 '' 'the DEMO window did not appear: the program said this' await_demo_window "$work/said" 1
finish
