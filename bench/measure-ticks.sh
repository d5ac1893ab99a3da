#!/usr/bin/env bash
# Measures tick timing, CPU and idle wakeups of the window in a virtual X server.
# Usage: bench/measure-ticks.sh [BUILD_DIR] [TURN_SECONDS] [IDLE_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
start_measuring idle
"$build/bench/tick_timing" "${2:-5}" "${3:-5}" 2> >(grep -v XDG_RUNTIME_DIR >&2)
