#!/usr/bin/env bash
# What the window's placement and icon add to start-up, and the time from the start of main
# to the window's first paint: each measured in fresh processes, in Xvfb with a window
# manager, and reported as the median and the largest of the runs.
# Usage: bench/measure-startup.sh [BUILD_DIR] [RUNS] [WM]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-20}
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
start_measuring idle "${3:-metacity}"
for what in icon placement full; do
  for _ in $(seq "$runs"); do
    "$build/bench/startup_time" "$what" 2>/dev/null | sed -n 's/^[a-z ]* \([0-9.]*\) ms.*/\1/p'
  done | median_largest "$(printf '%-10s' "$what") median %7.3f ms, largest %7.3f ms (%d runs)\n"
done
