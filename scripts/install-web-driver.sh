#!/usr/bin/env bash
# Installs what drives a browser for the web page's tests and screenshots: puppeteer-core,
# exactly as tests/web/package-lock.json pins it, from the npm registry. It drives Debian's
# own Chromium and downloads no browser.
# Usage: scripts/install-web-driver.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
mkdir -p "$dir"
# Only when the lock file has changed since the last install.
if ! cmp -s "$root/tests/web/package-lock.json" "$dir/package-lock.json" || [ ! -d "$dir/node_modules/puppeteer-core" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dir/"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
