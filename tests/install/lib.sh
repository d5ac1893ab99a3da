# What the installation and package tests share: a check that counts, and the package that
# ./test.sh builds beside the suite. Sourced.

failures=0
passes=0
# check WHAT COMMAND...: runs the command and says ok or FAIL for WHAT.
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; passes=$((passes + 1)); else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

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
