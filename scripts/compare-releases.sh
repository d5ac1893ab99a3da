#!/usr/bin/env bash
# Compares what the suite did on two Debian releases, from the JUnit files that ctest wrote
# there: every test registered on one and not on the other, and every test that ran on one
# and was skipped on the other. Each such difference must be named, with its reason, in the
# README's section "What differs between Debian 12, 13 and 14": a line there that starts with
# "- `PATTERN`" names the tests that PATTERN (an extended regular expression, matched against
# the whole name) covers. Anything else fails, so that nothing differs unseen.
# Usage: scripts/compare-releases.sh RESULTS_12.xml RESULTS_13_OR_14.xml
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ] || [ ! -s "$1" ] || [ ! -s "$2" ]; then
  echo "usage: $0 RESULTS_12.xml RESULTS_13_OR_14.xml (ctest --output-junit files)" >&2
  exit 2
fi

# "NAME OUTCOME" a line, sorted: ran (passed or failed), or skipped.
outcomes() {
  grep -o '<testcase name="[^"]*"[^>]*status="[a-z]*"' "$1" |
    sed 's/<testcase name="\([^"]*\)".*status="\([a-z]*\)"/\1 \2/' |
    awk '{print $1, ($2 == "notrun" || $2 == "disabled") ? "skipped" : "ran"}' | LC_ALL=C sort
}

# The patterns that the README names.
patterns=$(awk '/^## What differs between Debian 12, 13 and 14/ {on = 1; next} /^## / {on = 0}
  on && /^- `/ {sub(/^- `/, ""); sub(/`.*/, ""); print}' "$root/README.md")

differences=$(LC_ALL=C join -a 1 -a 2 -e absent -o 0,1.2,2.2 <(outcomes "$1") <(outcomes "$2") |
  awk -v a="$1" -v b="$2" '$2 != $3 {print $1 ": " $2 " in " a ", " $3 " in " b}')
unnamed=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  name=${line%%: *}
  named=no
  while IFS= read -r pattern; do
    [ -n "$pattern" ] && [[ $name =~ ^($pattern)$ ]] && named=yes && break
  done <<<"$patterns"
  if [ "$named" = yes ]; then
    echo "named in the README: $line"
  else
    echo "NOT NAMED in the README: $line"
    unnamed=$((unnamed + 1))
  fi
done <<<"$differences"
echo "$(grep -c . <<<"$differences" || true) differences between the releases, $unnamed of them not named in the README"
[ "$unnamed" -eq 0 ]
