#!/usr/bin/env bash
# The Debian package for another processor, cross-built from the same source package
# (scripts/build-deb.sh --arch ARCH): its checksums, its architecture and the dependencies
# that dpkg-shlibdeps found for it, programs of that processor with Debian's protections,
# lintian, and the packaged frame tool, run under the emulator, writing the build machine's
# frames and icons byte for byte, and the packaged icons the same as the build machine's.
# Usage: package_cross_test.sh ARCH EMULATOR NATIVE_FRAMES
set -euo pipefail
arch=$1 emulator=$2 native=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=lib.sh
source "$here/lib.sh"

if [ -n "${PRISM_CROSS_PACKAGE_BUILT_BESIDE:-}" ]; then
  # test.sh builds the package beside the suites (waited for within the test's time).
  package_built_beside "$PRISM_CROSS_PACKAGE_BUILT_BESIDE" "$work/package" 10 || exit 1
else
  "$here/../../scripts/build-deb.sh" --arch "$arch" "$work/package" >/dev/null
fi
deb=$(ls "$work"/package/prism-demo_*_"$arch".deb)
check "the source package and the .deb come with their SHA256SUMS" bash -c "cd '$work/package' && sha256sum --quiet -c SHA256SUMS"
check "the package is for $arch" [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ]
depends=$(dpkg-deb -f "$deb" Depends)
check "it depends on Qt Widgets, as dpkg-shlibdeps found in $arch's libraries: $depends" grep -q 'libqt6widgets6' <<<"$depends"

dpkg-deb -x "$deb" "$work/unpacked"
machine=$(case "$arch" in arm64) echo 'ARM aarch64' ;; *) echo "$arch" ;; esac)
for program in prism-demo prism-frames; do
  check "$program is a program for $machine" bash -c "file -b '$work/unpacked/usr/bin/$program' | grep -q '$machine'"
  report=$(hardening-check "$work/unpacked/usr/bin/$program" 2>&1 || true)
  for protection in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' 'Read-only relocations' 'Immediate binding'; do
    check "$program: $protection" grep -q "^ $protection: yes" <<<"$report"
  done
done

mapfile -t artefacts < <(upload "$work/package")
check "lintian --pedantic --display-info says nothing on the .deb, its debug symbols, the source package and the .changes" \
  lintian_silent "${artefacts[@]}"
check "the packaged programs carry no RUNPATH or RPATH" no_runpath "$work/unpacked/usr/bin/prism-demo" "$work/unpacked/usr/bin/prism-frames"

check "the packaged frame tool, under the emulator, writes the build machine's frames and icons" \
  "$here/../tools/frames_match.sh" "$emulator" "$work/unpacked/usr/bin/prism-frames" "$native"
"$native" --icons "$work/native-icons" >/dev/null
check "the packaged icons are the build machine's, byte for byte" diff -r "$work/native-icons" "$work/unpacked/usr/share/icons/hicolor"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
