#!/usr/bin/env bash
# Builds the Debian source package and, from it, the binary package, as Debian's builders
# do (dpkg-buildpackage with debhelper), from a copy of the source as an archive brings it:
# no .git, no build folders, every file's permissions as git gives them whatever the umask.
#   OUT/prism-demo_VERSION.dsc, prism-demo_VERSION.tar.xz      the source package
#   OUT/prism-demo_VERSION_ARCH.deb, prism-demo-dbgsym_...deb  the program and its debug symbols
#   OUT/SHA256SUMS                                              their checksums
# Build it on the Debian release that is to install it. The test suite does not run inside
# the package build (see debian/rules).
# --arch arm64: cross-built for 64-bit ARM with Debian's cross toolchain, as
# `dpkg-buildpackage -a arm64 -Pcross` does (the build dependencies for arm64 come with
# `scripts/install-deps.sh --arm64`, or `apt-get build-dep -a arm64 -Pcross .`).
# Usage: scripts/build-deb.sh [--arch ARCH] [OUT]   (default build-deb/, or build-deb-ARCH/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cross=()
default_out=$root/build-deb
if [ "${1:-}" = --arch ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 [--arch ARCH] [OUT]" >&2; exit 2; }
  if [ "$2" != "$(dpkg --print-architecture)" ]; then
    cross=(-a "$2" -Pcross)
    default_out=$root/build-deb-$2
  fi
  shift 2
fi
out=$(mkdir -p "${1:-$default_out}" && cd "${1:-$default_out}" && pwd)
# The package's time stamps are SOURCE_DATE_EPOCH where it is set, otherwise the date of the
# newest entry of debian/changelog, which dpkg-buildpackage reads.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/prism-demo"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./debian/.debhelper \
  -cf - . | tar -C "$work/prism-demo" -xf -
chmod -R u=rwX,go=rX "$work/prism-demo"

(cd "$work/prism-demo" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc "${cross[@]}" >"$work/build.log" 2>&1) || {
  tail -n 40 "$work/build.log" >&2
  exit 1
}
rm -f "$out"/*.deb "$out"/*.dsc "$out"/*.tar.* "$out"/*.buildinfo "$out"/*.changes "$out/SHA256SUMS"
cp "$work"/*.deb "$work"/*.dsc "$work"/*.tar.* "$work"/*.buildinfo "$work"/*.changes "$out/"
cp "$work/build.log" "$out/build.log"
(cd "$out" && printf '%s\n' *.deb *.dsc *.tar.* | LC_ALL=C sort | xargs -d '\n' sha256sum -- >SHA256SUMS.part &&
  mv SHA256SUMS.part SHA256SUMS)
echo "built in $out: $(cd "$out" && echo *.deb *.dsc)"
