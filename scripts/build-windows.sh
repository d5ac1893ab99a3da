#!/usr/bin/env bash
# Builds the Windows program and its downloads, cross-compiled with Debian's mingw-w64:
#   OUT/prism-demo.exe               the program, linked statically
#   OUT/prism-demo-1.0-win64.zip     the program, LICENSE and a short README
#   OUT/prism-demo-1.0-setup.exe     an installer, built with NSIS
# The icon is drawn by the core, through the frame tool of a native build (build/).
# Usage: scripts/build-windows.sh [OUT]   (default build-windows/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
version=$(sed -n 's/^project(prism-demo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

# The frame tool, native, draws the icon.
if [ ! -x "$root/build/tools/prism-frames" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target prism-frames >/dev/null

cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DPRISM_FRAMES_HOST="$root/build/tools/prism-frames" >/dev/null
cmake --build "$out/tree"
x86_64-w64-mingw32-strip -o "$out/prism-demo.exe" "$out/tree/prism-demo.exe"

# The zip: the program, its licence and a short README, with Windows line ends, in a folder
# of their own. Written beside and renamed, so that an interrupted build leaves no half zip.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/prism-demo-$version
mkdir "$folder"
cp "$out/prism-demo.exe" "$folder/"
sed 's/$/\r/' "$root/LICENSE" >"$folder/LICENSE.txt"
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$folder/README.txt"
touch -d "@$(stat -c %Y "$root/CMakeLists.txt")" "$folder"/* # the same input, the same zip
(cd "$stage" && zip -q -X -r "$out/prism-demo-$version-win64.zip.part" "prism-demo-$version")
mv "$out/prism-demo-$version-win64.zip.part" "$out/prism-demo-$version-win64.zip"

# The installer.
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DICON="$out/tree/prism-demo.ico" \
  -DOUTFILE="$out/prism-demo-$version-setup.exe.part" "$root/packaging/windows/installer.nsi"
mv "$out/prism-demo-$version-setup.exe.part" "$out/prism-demo-$version-setup.exe"
echo "built $out/prism-demo.exe, $out/prism-demo-$version-win64.zip and $out/prism-demo-$version-setup.exe"
