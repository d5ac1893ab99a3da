#!/usr/bin/env bash
# Installs what drives a browser for the web page's tests and screenshots: puppeteer-core, and
# selenium-webdriver for WebKit, exactly as tests/web/package-lock.json pins them, from the npm
# registry, with axe-core, which the audit runs in the page. They drive Debian's own browsers
# and download none.
# Usage: scripts/install-web-driver.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
mkdir -p "$dir"
# Only when the lock file has changed since the last install.
if ! cmp -s "$root/tests/web/package-lock.json" "$dir/package-lock.json" || [ ! -d "$dir/node_modules/puppeteer-core" ] || [ ! -d "$dir/node_modules/selenium-webdriver" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dir/"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
