#!/usr/bin/env bash
# Runs the Windows tests in Wine, in a real X server with a window manager, each program
# once, and keeps what each wrote: RESULTS/<program>.json (GoogleTest's results) and
# RESULTS/<program>.log (its output). The cases' own ctest entries read their verdicts from
# there (case-result.cmake); this fails only when the session cannot be had.
# Usage: run-suites.sh WINDOWS_TREE RESULTS
set -euo pipefail
tree=$(cd "$1" && pwd)
mkdir -p "$2"
results=$(cd "$2" && pwd)
rm -f "$results"/*.json "$results"/*.log

work=$(mktemp -d)
cleanup() {
  stop_wine
  stop_x11_session
  rm -rf "$work"
}
trap cleanup EXIT
# Ended by ctest's timeout, it still stops its X server and Wine.
trap 'exit 1' INT TERM
# shellcheck source=../../scripts/x11-session.sh
source "$(dirname "$0")/../../scripts/x11-session.sh"
# shellcheck source=../../scripts/wine-prefix.sh
source "$(dirname "$0")/../../scripts/wine-prefix.sh"

start_x11_session "$work" icewm
use_wine_prefix "$tree/wine-tests"

cd "$results"
for name in $(awk '{ print $1 }' "$tree/win32-tests.txt" | uniq); do
  started=$SECONDS
  # A program that hangs is ended; the cases it did not finish say so. Each click of the
  # model-based test goes through Wine's input queue, so it runs fewer random sequences here
  # than on the reference side.
  status=0
  PRISM_MODEL_SEQUENCES=${PRISM_MODEL_SEQUENCES:-20} timeout 240 wine "$tree/$name.exe" --gtest_output="json:$name.json" >"$name.log" 2> >(wine_quiet >>"$name.log") ||
    status=$?
  echo "$name: $((SECONDS - started)) s, exit status $status"
done
