#!/usr/bin/env bash
# Runs the whole plain suite again and again with every core running a busy loop, the way a
# loaded CI machine would run it, and reports how many runs passed and which tests failed.
# The output of a failed run is kept in BUILD_DIR/suite-runs/.
# Usage: bench/measure-suite.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
make_work_folder
start_busy_loops

passed=0
kept="$build/suite-runs"
rm -rf "$kept"
printf '| run | result | time | failed tests |\n|---|---|---|---|\n'
for run in $(seq "$runs"); do
  log=$work/run.log
  started=$(date +%s)
  if ctest --test-dir "$build" -j "$(nproc)" --output-on-failure >"$log" 2>&1; then
    result=passed
    passed=$((passed + 1))
  else
    result=FAILED
    mkdir -p "$kept"
    cp "$log" "$kept/run-$run.log"
  fi
  failed=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" | paste -sd, -)
  printf '| %d | %s | %d s | %s |\n' "$run" "$result" "$(($(date +%s) - started))" "${failed:--}"
done
printf '\n%d of %d runs passed with %d busy loops running\n' "$passed" "$runs" "${#BUSY_LOOPS[@]}"
