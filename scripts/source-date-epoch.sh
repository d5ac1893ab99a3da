#!/usr/bin/env bash
# Prints the moment that every artefact built from this source takes as its time stamp, in
# seconds since 1970: SOURCE_DATE_EPOCH where it is set (as Debian's package build sets
# it), otherwise the time of the last commit, and in a source without git (an archive) the
# date of the newest entry of debian/changelog. Never the time of the build: the same source
# gives the same bytes whenever it is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
elif git -C "$root" rev-parse --show-toplevel 2>/dev/null | grep -qx "$root"; then
  git -C "$root" log -1 --format=%ct
else
  date -d "$(sed -n 's/^ -- .*>  //p' "$root/debian/changelog" | head -n 1)" +%s
fi
