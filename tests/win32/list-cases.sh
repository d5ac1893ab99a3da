#!/usr/bin/env bash
# Lists the cases of the Windows tests, run once each in Wine with --gtest_list_tests, for the
# native build's ctest to register one entry a case (tests/win32/ctest-cases.cmake.in).
# Writes OUT, a line a case: the program's name and the case's full name.
# Usage: list-cases.sh OUT PROGRAM.exe...
set -euo pipefail
out=$1
shift
# shellcheck source=../../scripts/wine-prefix.sh
source "$(dirname "$0")/../../scripts/wine-prefix.sh"
use_wine_prefix "$(dirname "$out")/wine-tests"
trap stop_wine EXIT

for exe in "$@"; do
  name=$(basename "$exe" .exe)
  # "Suite." on a line of its own, then "  Case" for each of its cases, perhaps followed by
  # "  # GetParam() = ...".
  wine "$exe" --gtest_list_tests 2> >(wine_quiet >&2) | tr -d '\r' |
    awk -v program="$name" '/^[^ ]/ { suite = $1; next } /^  [^ ]/ { print program " " suite $1 }'
done >"$out.part"
[ -s "$out.part" ] || { echo "list-cases.sh: no cases listed" >&2; exit 1; }
mv "$out.part" "$out"
