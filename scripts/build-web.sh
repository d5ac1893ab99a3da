#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: a static site that any web server can serve
# and that loads nothing from another host:
#   OUT/site/index.html, prism-demo.js, prism-demo.wasm, favicon.ico
# The favicon is drawn by the core, through the frame tool of a native build (build/).
# Usage: scripts/build-web.sh [OUT]   (default build-web/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)

if [ ! -x "$root/build/tools/prism-frames" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target prism-frames >/dev/null

# emscripten's tools are Node programs that want Debian's Node modules, which a Node from
# elsewhere (NodeSource, nvm) does not look in. Its libraries come prebuilt with it.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emcmake cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPRISM_FRAMES_HOST="$root/build/tools/prism-frames" >/dev/null
cmake --build "$out/tree"
rm -rf "$out/site.part"
cp -r "$out/tree/site" "$out/site.part"
rm -rf "$out/site"
mv "$out/site.part" "$out/site"
echo "built the site in $out/site"
