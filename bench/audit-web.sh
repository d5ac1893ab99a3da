#!/usr/bin/env bash
# The web page audited by Lighthouse in Debian's headless Chromium: performance,
# accessibility, best practices and SEO on the desktop preset, the site served on 127.0.0.1
# by scripts/serve-web.mjs under the page's Content Security Policy. Prints each run's four
# scores, their medians and the audits that did not pass; the targets, on the desktop, are
# 100 in all but performance, and 95 there. Then the Nu HTML checker reads the site's HTML
# and CSS, and the page as the program leaves it (Chromium's DOM): the window, and the error
# box (step-message.html, with BUILD_WEB's test pages), if there is a Java to run it. Both
# auditors are pinned in bench/web/audit's lock file.
# Usage: bench/audit-web.sh [--mobile] [BUILD_WEB] [RUNS]   (after scripts/build-web.sh)
# --mobile: Lighthouse's phone instead of the desktop preset (a small screen, a slow network
# and a CPU four times slower, all simulated).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=--preset=desktop
if [ "${1:-}" = --mobile ]; then
  preset=--form-factor=mobile
  shift
fi
out=$(cd "${1:-$root/build-web}" && pwd)
runs=${2:-3}
[ -f "$out/site/index.html" ] || { echo "$out/site is not built: run scripts/build-web.sh" >&2; exit 1; }

# The auditors, exactly as the lock file pins them, installed once for each change of the
# lock. None needs an install script: the checker's would fetch a Java of its own where
# there is none.
modules=$root/build/web-audit
if ! cmp -s "$root/bench/web/audit/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/lighthouse" ]; then
  mkdir -p "$modules"
  cp "$root/bench/web/audit/package.json" "$root/bench/web/audit/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
server=''
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The site and the test pages in one folder, as the end-to-end tests serve them.
mkdir "$work/root"
for f in "$out"/site/* "$out"/tree/test-site/*; do [ -e "$f" ] && ln -s "$f" "$work/root/"; done
node "$root/scripts/serve-web.mjs" "$work/root" >"$work/address" &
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
  CHROME_PATH=/usr/bin/chromium "$modules/node_modules/.bin/lighthouse" "$address" --quiet "$preset" \
    --only-categories=performance,accessibility,best-practices,seo --chrome-flags="$flags" \
    --output=json --output-path="$work/run-$n.json"
  reports+=("$work/run-$n.json")
done
node "$root/bench/web/lighthouse-report.mjs" "${reports[@]}"

if ! command -v java >/dev/null; then
  echo "the Nu HTML checker: skipped, no Java (Debian's default-jre-headless has one)"
  exit 0
fi
vnu=$modules/node_modules/vnu-jar/build/dist/vnu.jar
# The page as the program leaves it, a second after it loaded, serialized by Chromium.
pages=("$out/site/index.html" "$out/site/style.css")
for page in index.html step-message.html; do
  [ -e "$work/root/$page" ] || continue
  # shellcheck disable=SC2086 # the flags are words
  /usr/bin/chromium $flags --virtual-time-budget=1000 --dump-dom "$address$page" 2>/dev/null >"$work/dom-$page"
  pages+=("$work/dom-$page")
done
echo "the Nu HTML checker $(java -jar "$vnu" --version), on ${pages[*]##*/}:"
if java -jar "$vnu" --also-check-css --asciiquotes "${pages[@]}" 2>&1 | sed "s|$work/||; s|^|  |"; then
  echo "  no error and no warning"
fi
