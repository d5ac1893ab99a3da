# shellcheck shell=bash
# Sourced by the measuring scripts that run windows in Xvfb: an X session with icewm in a
# work folder of its own, optional busy loops on both cores, and the median and quartiles of
# a column of figures. Usage: source bench/measure-common.sh; start_measuring BUSY (yes|no)
# sets $work, and everything it started ends with the calling script.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/x11-session.sh"

BUSY_LOOPS=()

start_measuring() {
  work=$(mktemp -d)
  trap 'stop_measuring' EXIT
  start_x11_session "$work"
  if [ "$1" = yes ]; then
    # As a loaded CI machine would be: a busy loop on each of the two cores.
    for _ in 1 2; do
      sh -c 'while :; do :; done' &
      BUSY_LOOPS+=($!)
    done
  fi
}

stop_measuring() {
  local pid
  for pid in "${BUSY_LOOPS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_x11_session
  rm -rf "$work"
}

# The median and the quartiles (nearest rank) of a column of numbers on standard input.
stats() {
  sort -g | awk '{v[NR] = $1}
    function at(q) {return v[int(q * (NR - 1) + 0.5) + 1]}
    END {printf "median %.3f, quartiles %.3f - %.3f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, at(0.25), at(0.75)}'
}
