#!/usr/bin/env bash
# Builds the Windows program and its downloads, cross-compiled with Debian's mingw-w64:
#   OUT/prism-demo.exe               the program, linked statically
#   OUT/prism-demo-1.0-win64.zip     the program, LICENSE and a short README
#   OUT/prism-demo-1.0-setup.exe     an installer, built with NSIS
#   OUT/SHA256SUMS                   their checksums, for `sha256sum -c SHA256SUMS`
# The icon is drawn by the core, through the frame tool of a native build (build/, or the
# one PRISM_FRAMES_HOST names). The same source gives the same bytes, wherever and whenever
# it is built: every time stamp is SOURCE_DATE_EPOCH (scripts/source-date-epoch.sh).
#
# Signed, with Authenticode, where a code-signing certificate and its key are given: the
# program before it goes into the zip and the installer, the uninstaller as the installer
# holds it, and then the installer, each by osslsigncode with SHA-256
# (scripts/sign-windows.sh), and with a time stamp from the RFC 3161 server that
# PRISM_SIGN_TIMESTAMP names, so that the signature holds after the certificate expires.
#   PRISM_SIGN_CERT            the certificate, PEM or DER, with its chain if any
#   PRISM_SIGN_KEY             its private key, PEM or DER
#   PRISM_SIGN_KEY_PASS_FILE   a file holding the key's password, if it has one
#   PRISM_SIGN_TIMESTAMP       the time-stamp server's address (none: no time stamp)
# A signature carries the time of signing, so only the unsigned downloads build the same
# bytes every time.
# Usage: scripts/build-windows.sh [OUT]   (default build-windows/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
signing=no
if [ -n "${PRISM_SIGN_CERT:-}${PRISM_SIGN_KEY:-}" ]; then
  for file in "${PRISM_SIGN_CERT:-}" "${PRISM_SIGN_KEY:-}" ${PRISM_SIGN_KEY_PASS_FILE:+"$PRISM_SIGN_KEY_PASS_FILE"}; do
    [ -r "$file" ] || { echo "signing needs PRISM_SIGN_CERT and PRISM_SIGN_KEY, readable files: '$file' is not" >&2; exit 2; }
  done
  signing=yes
  export PRISM_SIGN_CERT PRISM_SIGN_KEY PRISM_SIGN_KEY_PASS_FILE PRISM_SIGN_TIMESTAMP
fi
sign() { "$root/scripts/sign-windows.sh" "$@"; }
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
version=$(sed -n 's/^project(prism-demo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

# The frame tool, native, draws the icon.
frames=${PRISM_FRAMES_HOST:-$root/build/tools/prism-frames}
if [ -z "${PRISM_FRAMES_HOST:-}" ]; then
  if [ ! -x "$frames" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$root/build" --target prism-frames >/dev/null
fi
# strip writes the time into the program's header, and takes SOURCE_DATE_EPOCH's if set.
epoch=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH=$epoch

cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DPRISM_FRAMES_HOST="$frames" >/dev/null
# PRISM_ARTEFACTS_ONLY=1 builds the program alone, without the tests of its side, as a check of
# the downloads needs.
if [ -n "${PRISM_ARTEFACTS_ONLY:-}" ]; then
  cmake --build "$out/tree" --target prism-demo
else
  cmake --build "$out/tree"
fi
x86_64-w64-mingw32-strip -o "$out/prism-demo.exe" "$out/tree/prism-demo.exe"
if [ "$signing" = yes ]; then sign "$out/prism-demo.exe" DEMO; fi

# The zip: the program, its licence and a short README, with Windows line ends, in a folder
# of their own. The same bytes from every build: the entries sorted, their times
# SOURCE_DATE_EPOCH (in UTC, as zip stores local time), their permissions fixed whatever the
# umask, and no extra fields with owners or further times (-X). Written beside and renamed,
# so that an interrupted build leaves no half zip.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/prism-demo-$version
mkdir "$folder"
cp "$out/prism-demo.exe" "$folder/"
sed 's/$/\r/' "$root/LICENSE" >"$folder/LICENSE.txt"
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$folder/README.txt"
chmod 755 "$folder"
chmod 644 "$folder"/*.txt
chmod 755 "$folder/prism-demo.exe"
touch -d "@$epoch" "$folder" "$folder"/*
rm -f "$out/prism-demo-$version-win64.zip.part"
(cd "$stage" && find "prism-demo-$version" | LC_ALL=C sort |
  TZ=UTC zip -q -X -@ "$out/prism-demo-$version-win64.zip.part")
mv "$out/prism-demo-$version-win64.zip.part" "$out/prism-demo-$version-win64.zip"

# The installer.
uninstaller_signed=()
if [ "$signing" = yes ]; then uninstaller_signed=(-DSIGN="$root/scripts/sign-windows.sh"); fi
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DICON="$out/tree/prism-demo.ico" "${uninstaller_signed[@]}" \
  -DOUTFILE="$out/prism-demo-$version-setup.exe.part" "$root/packaging/windows/installer.nsi"
if [ "$signing" = yes ]; then sign "$out/prism-demo-$version-setup.exe.part" "DEMO: Installation"; fi
mv "$out/prism-demo-$version-setup.exe.part" "$out/prism-demo-$version-setup.exe"

(cd "$out" && sha256sum prism-demo.exe "prism-demo-$version-win64.zip" "prism-demo-$version-setup.exe" \
  >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
echo "built $out/prism-demo.exe, $out/prism-demo-$version-win64.zip and $out/prism-demo-$version-setup.exe"
