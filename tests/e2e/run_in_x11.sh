#!/usr/bin/env bash
# Runs a command in an X server of its own, on a free display, with a window manager (or
# none), and ends both afterwards.
# Usage: run_in_x11.sh WM COMMAND...
set -euo pipefail
wm=$1
shift
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_x11_session "$work" "$wm"
"$@"
