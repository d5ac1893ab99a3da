#!/usr/bin/env bash
# The web page audited by Lighthouse (bench/web/lighthouse: its version pinned in the lock
# file) in Debian's headless Chromium: performance, accessibility, best practices and SEO on
# the desktop preset, the site served on 127.0.0.1 by scripts/serve-web.mjs under the page's
# Content Security Policy. Prints each run's four scores, their medians and the audits that
# did not pass; the targets are 100 in all but performance, and 95 there.
# Usage: bench/audit-web.sh [BUILD_WEB] [RUNS]   (after scripts/build-web.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/build-web}" && pwd)
runs=${2:-3}
[ -f "$out/site/index.html" ] || { echo "$out/site is not built: run scripts/build-web.sh" >&2; exit 1; }

# Lighthouse, exactly as the lock file pins it, installed once for each change of the lock.
modules=$root/build/lighthouse
if ! cmp -s "$root/bench/web/lighthouse/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/lighthouse" ]; then
  mkdir -p "$modules"
  cp "$root/bench/web/lighthouse/package.json" "$root/bench/web/lighthouse/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
server=''
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
node "$root/scripts/serve-web.mjs" "$out/site" >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
address=$(head -n 1 "$work/address")
[ -n "$address" ] || { echo "the server did not start" >&2; exit 1; }

# The machine's closed network: Chromium asks no service of Google's. Its sandbox needs a
# user that is not root.
flags='--headless --disable-gpu --disable-background-networking --disable-component-update --disable-sync --no-first-run'
if [ "$(id -u)" = 0 ]; then flags="$flags --no-sandbox"; fi
reports=()
for n in $(seq "$runs"); do
  CHROME_PATH=/usr/bin/chromium "$modules/node_modules/.bin/lighthouse" "$address" --quiet --preset=desktop \
    --only-categories=performance,accessibility,best-practices,seo --chrome-flags="$flags" \
    --output=json --output-path="$work/run-$n.json"
  reports+=("$work/run-$n.json")
done
node "$root/bench/web/lighthouse-report.mjs" "${reports[@]}"
