#!/usr/bin/env bash
# The package's autopkgtest (debian/tests/), run by Debian's autopkgtest against the package
# just built, in a throwaway Debian (scripts/autopkgtest.sh): every test it holds must pass,
# and none be skipped.
# Usage: autopkgtest_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=lib.sh
source "$here/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "skip - the throwaway Debian of autopkgtest is a chroot, which needs root"
  exit 77
fi
if [ -n "${PRISM_PACKAGE_BUILT_BESIDE:-}" ]; then
  # test.sh builds the package beside the suite (waited for within the test's time).
  package_built_beside "$PRISM_PACKAGE_BUILT_BESIDE" "$work/package" 7 || exit 1
else
  "$here/../../scripts/build-deb.sh" "$work/package" >/dev/null
fi
status=0
"$here/../../scripts/autopkgtest.sh" "$work/package" >"$work/autopkgtest.log" 2>&1 || status=$?
summary=$work/package/autopkgtest/summary
check "autopkgtest ran the package's tests in a throwaway Debian (status $status)" [ "$status" -eq 0 ]
# Every test of debian/tests/control, by name, with its verdict.
tests=$(sed -n 's/^Tests://p' "$here/../../debian/tests/control" | tr -s ', ' '\n' | grep . || true)
for test in $tests; do
  check "the test '$test' passed" grep -qE "^$test +PASS\$" "$summary"
done
check "every test passed, none skipped" bash -c '[ -s "$1" ] && ! grep -vE " PASS$" "$1"' - "$summary"
if [ "$failures" -ne 0 ]; then
  echo "--- autopkgtest:"
  cat "$work/autopkgtest.log"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
