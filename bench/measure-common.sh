# shellcheck shell=bash
# Sourced by the measuring scripts, for what they do alike: a work folder; an X server with a
# window manager (scripts/x11-session.sh); a busy loop on every core, as a loaded CI machine
# would have; Wine with the Windows build's prefix; the options --busy and --seconds; pressing
# "Start"; a process's CPU time; programs run in alternating order; and the median with the
# quartiles or with the largest of a column of figures. Whatever a script started through
# these ends with it: Wine first, whose programs hold windows on the X server, then the busy
# loops, the X session and the work folder.
# Usage: source bench/measure-common.sh; start_measuring idle|busy [WM]   (sets $work)
measure_common_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/x11-session.sh
source "$measure_common_dir/../scripts/x11-session.sh"

work=''
BUSY_LOOPS=()
trap stop_measuring EXIT

# What most scripts start with: a work folder, an X session in it with the window manager $2
# (icewm unless named), and with "busy" a busy loop on every core.
start_measuring() {
  make_work_folder
  start_x11_session "$work" "${2:-icewm}"
  if [ "$1" = busy ]; then start_busy_loops; fi
}

stop_measuring() {
  if declare -F stop_wine >/dev/null; then stop_wine; fi
  stop_busy_loops
  stop_x11_session
  if [ -n "$work" ]; then rm -rf "$work"; fi
}

make_work_folder() { work=$(mktemp -d); }

start_busy_loops() {
  for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    BUSY_LOOPS+=($!)
  done
}

stop_busy_loops() {
  local pid
  for pid in "${BUSY_LOOPS[@]}"; do kill "$pid" 2>/dev/null || true; done
  BUSY_LOOPS=()
}

# Wine for the Windows programs, with the prefix kept in the Windows build's folder $1 and made
# there the first time (scripts/wine-prefix.sh).
start_wine() {
  # shellcheck source=../scripts/wine-prefix.sh
  source "$measure_common_dir/../scripts/wine-prefix.sh"
  use_wine_prefix "$1/wine-prefix"
}

# The options that more than one script takes: --busy, a busy loop on every core meanwhile
# (load=busy), and --seconds S, how long each measuring lasts. measuring_option "$@" reads the
# option in $1, and sets took to the number of words it used; any other option ends the script.
# shellcheck disable=SC2034 # load, seconds and took are the calling script's
measuring_option() {
  case "$1" in
    --busy) load=busy took=1 ;;
    --seconds) seconds=$2 took=2 ;;
    *)
      echo "unknown option $1" >&2
      exit 2
      ;;
  esac
}

# For the scripts whose other arguments are positional: a leading --busy sets load=busy
# (otherwise idle), and took to the number of words to shift.
# shellcheck disable=SC2034 # load and took are the calling script's
leading_busy() {
  load=idle took=0
  if [ "${1:-}" = --busy ]; then load=busy took=1; fi
}

# The Start/Stop button sits at (89, 198) in the client area of the program and of every floor
# alike: the centre of Unit1/Layout.h's Button1. press_start clicks it and then takes the
# pointer away, so that no hover effect is measured (Wine's buttons follow a pointer resting on
# them by asking the X server where it is, a thousand times a second).
click_start() { xdotool mousemove --window "$1" 89 198 click 1; }
press_start() { xdotool mousemove --window "$1" 89 198 click 1 mousemove 1000 10; }

# The CPU time of every thread of process $1 so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }

# alternate ROUNDS COUNT COMMAND...: runs COMMAND with each index from 0 to COUNT - 1 appended,
# ROUNDS times over, the order reversed every other round, so that the machine's changing load
# falls on each alike.
alternate() {
  local rounds=$1 count=$2 round step
  shift 2
  for ((round = 0; round < rounds; round++)); do
    for ((step = 0; step < count; step++)); do
      "$@" "$((round % 2 == 0 ? step : count - 1 - step))"
    done
  done
}

# The median and the quartiles (nearest rank) of a column of numbers on standard input.
stats() {
  sort -g | awk '{v[NR] = $1}
    function at(q) {return v[int(q * (NR - 1) + 0.5) + 1]}
    END {printf "median %.3f, quartiles %.3f - %.3f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, at(0.25), at(0.75)}'
}

# The median (of an even count, the lower of the middle two) and the largest of a column of
# numbers on standard input, printed with the printf format $1, which takes them and the count.
median_largest() {
  sort -g | awk -v format="$1" '{v[NR] = $1} END {printf format, v[int((NR + 1) / 2)], v[NR], NR}'
}
