# What the installation and package tests share: the named checks that count passes and
# failures (those of the end-to-end scripts), and the package that ./test.sh builds beside
# the suite. Sourced.

# shellcheck source=../e2e/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/checks.sh"

# package_built_beside BESIDE DEST MINUTES: the package that ./test.sh builds in BESIDE (with
# its status and build log), copied to DEST once it is there. It is waited for up to MINUTES,
# and its failure is the caller's.
package_built_beside() {
  local beside=$1 dest=$2 minutes=$3
  for _ in $(seq $((minutes * 60))); do [ -s "$beside/status" ] && break; sleep 1; done
  if [ "$(cat "$beside/status" 2>/dev/null)" != 0 ]; then
    echo "FAIL - the package built beside the suite: $(cat "$beside/status" 2>/dev/null || echo "not finished in $minutes minutes")"
    tail -n 40 "$beside/build.log" 2>/dev/null
    return 1
  fi
  cp -r "$beside/package" "$dest"
}
