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

# lintian_silent FILE...: lintian at its strictest (every tag down to the pedantic and the
# merely informative ones) on artefacts of an upload that scripts/build-deb.sh built. It must
# say nothing but, where the package overrides a hint with its reason, that it did so, and
# that no override went unused; what it says is shown.
lintian_silent() {
  local file out
  for file in "$@"; do [ -f "$file" ] || { echo "no $file"; return 1; }; done
  # (Its advice against running as root is not about the package.)
  out=$(lintian --pedantic --display-info --display-experimental "$@" 2>&1 | grep -v '^running with root privileges' |
    grep -Ev '^N: [0-9]+ hints? overridden( \([^)]*\))?; 0 unused overrides$') || true
  [ -z "$out" ] || { echo "$out"; return 1; }
}
# upload DIR: every artefact of the upload that scripts/build-deb.sh left in DIR, the .deb,
# its debug symbols, the source package and the .changes.
upload() { printf '%s\n' "$1"/prism-demo_*.deb "$1"/prism-demo-dbgsym_*.deb "$1"/prism-demo_*.dsc "$1"/prism-demo_*.changes; }

# no_runpath PROGRAM...: no RUNPATH nor RPATH in the programs' dynamic sections, so that the
# loader looks for their libraries only where the system keeps them.
no_runpath() {
  local program found=0
  for program in "$@"; do
    if readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)'; then
      echo "  in $program"
      found=1
    fi
  done
  [ "$found" -eq 0 ]
}
