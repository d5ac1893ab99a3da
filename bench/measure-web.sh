#!/usr/bin/env bash
# Figures of the web page: the size of the site, raw and compressed; a tick's rendering as
# WebAssembly (under Node.js) against the native build; and, in headless Chromium, the time
# from navigation to the first frame, the page's main-thread time per frame against two
# floors in alternating runs, where a frame's main-thread time goes, and the timers and
# animation frames that wake the page, turning and standing still (bench/web/measure.mjs).
# Usage: bench/measure-web.sh [--busy] [BUILD_WEB] [RUNS] [PAIRS] [SECONDS]   (after scripts/build-web.sh)
# --busy: a busy loop on every core meanwhile, as a loaded machine would have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=measure-common.sh
source "$root/bench/measure-common.sh"
leading_busy "$@"
shift "$took"
out=$(cd "${1:-$root/build-web}" && pwd)
runs=${2:-10}
pairs=${3:-20}    # alternating runs of the program and the floors
seconds=${4:-3}  # each run's length

echo "the site:"
total=0
for f in "$out"/site/index.html "$out"/site/prism-demo.js "$out"/site/prism-demo.wasm; do
  raw=$(stat -c %s "$f")
  total=$((total + raw))
  printf '  %-18s %7d bytes, %7d gzipped\n' "$(basename "$f")" "$raw" "$(gzip -9 -c "$f" | wc -c)"
done
echo "  together          $total bytes"
# What a first visit loads: the page, its style sheet and start, the program and a favicon;
# then its service worker, which fetches every file of the site to keep it (again, unless the
# host answers that the browser's copy has not changed).
first=0
kept=0
for f in "$out"/site/*; do
  name=$(basename "$f")
  raw=$(stat -c %s "$f")
  case $name in
    index.html | style.css | start.js | prism-demo.js | prism-demo.wasm | favicon-32.png) first=$((first + raw)) ;;
  esac
  case $name in
    SHA256SUMS | service-worker.js) ;;
    *) kept=$((kept + raw)) ;;
  esac
done
echo "  a first visit     $first bytes, and the service worker's $(stat -c %s "$out/site/service-worker.js") bytes"
echo "  kept offline      $kept bytes, every file of the site"

echo "rendering a tick:"
cmake --build "$root/build" --target tick_loop >/dev/null
echo "  native:      $("$root/build/bench/tick_loop" | tr '\n' ';' | sed 's/;$//')"
echo "  WebAssembly: $(node "$out/tree/tick_loop.js" | tr '\n' ';' | sed 's/;$//')"

"$root/scripts/install-web-driver.sh" "$root/build/web-test"
if [ "$load" = busy ]; then start_busy_loops; fi
node "$root/bench/web/measure.mjs" "$out/site" "$root/bench/web" "$root/build/web-test" "$runs" "$pairs" "$seconds"
