#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: a static site that any web server can serve
# and that loads nothing from another host:
#   OUT/site/index.html, style.css, prism-demo.js, prism-demo.wasm, the favicons, and
#   SHA256SUMS with the checksums of the others, for `sha256sum -c SHA256SUMS`
# The favicon is drawn by the core, through the frame tool of a native build (build/, or the
# one PRISM_FRAMES_HOST names). The same source gives the same site, wherever it is built.
# Usage: scripts/build-web.sh [OUT]   (default build-web/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)

frames=${PRISM_FRAMES_HOST:-$root/build/tools/prism-frames}
if [ -z "${PRISM_FRAMES_HOST:-}" ]; then
  if [ ! -x "$frames" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$root/build" --target prism-frames >/dev/null
fi

# emscripten's tools are Node programs that want Debian's Node modules, which a Node from
# elsewhere (NodeSource, nvm) does not look in. Its libraries come prebuilt with it.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emcmake cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPRISM_FRAMES_HOST="$frames" >/dev/null
# PRISM_ARTEFACTS_ONLY=1 builds the site alone, without the tests of its side, as a check of
# the downloads needs.
if [ -n "${PRISM_ARTEFACTS_ONLY:-}" ]; then
  cmake --build "$out/tree" --target site prism-demo
else
  cmake --build "$out/tree"
fi
rm -rf "$out/site.part"
cp -r "$out/tree/site" "$out/site.part"
rm -f "$out/site.part/SHA256SUMS"
(cd "$out/site.part" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum -- >"$out/SHA256SUMS.part")
mv "$out/SHA256SUMS.part" "$out/site.part/SHA256SUMS"
rm -rf "$out/site"
mv "$out/site.part" "$out/site"
echo "built the site in $out/site"
