#!/usr/bin/env bash
# Measures tick timing, CPU and idle wakeups of the window in a virtual X server.
# Usage: bench/measure-ticks.sh [BUILD_DIR] [TURN_SECONDS] [IDLE_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'stop_x11_session; rm -rf "$work"' EXIT
source "$root/scripts/x11-session.sh"
start_x11_session "$work"
"$build/bench/tick_timing" "${2:-5}" "${3:-5}" 2> >(grep -v XDG_RUNTIME_DIR >&2)
