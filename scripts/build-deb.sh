#!/usr/bin/env bash
# Builds the Debian source package and, from it, the binary package, as Debian's builders
# do (dpkg-buildpackage with debhelper), from a copy of the source as an archive brings it:
# no .git, no build folders, every file's permissions as git gives them whatever the umask.
#   OUT/prism-demo_VERSION.dsc, prism-demo_VERSION.tar.xz      the source package
#   OUT/prism-demo_VERSION_ARCH.deb, prism-demo-dbgsym_...deb  the program and its debug symbols
#   OUT/prism-demo_VERSION_ARCH.changes, ....buildinfo          the upload that carries them
#   OUT/SHA256SUMS                                              their checksums
# VERSION is debian/changelog's, 1.0 on Debian's unstable release, and 1.0~bpo12+1 on
# Debian 12 (1.0~bpo13+1 on 13): a stable release gets the package as a backport (below).
# A packager's name and address (DEBFULLNAME and DEBEMAIL, as dch takes them) go into the
# package as its maintainer's and into the .changes as the one who changed it.
# Build it on the Debian release that is to install it. The test suite does not run inside
# the package build (see debian/rules).
# --arch arm64: cross-built for 64-bit ARM with Debian's cross toolchain, as
# `dpkg-buildpackage -a arm64 -Pcross` does (the build dependencies for arm64 come with
# `scripts/install-deps.sh --arm64`).
# --source: the source package alone, and its .changes, as an upload of the source carries it.
# Usage: scripts/build-deb.sh [--arch ARCH | --source] [OUT]
#   (default build-deb/, build-deb-ARCH/ or build-deb-source/: the source upload alone leaves
#   a binary build's packages where they are)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cross=()
default_out=$root/build-deb
if [ "${1:-}" = --arch ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 [--arch ARCH | --source] [OUT]" >&2; exit 2; }
  if [ "$2" != "$(dpkg --print-architecture)" ]; then
    cross=(-a "$2" -Pcross)
    default_out=$root/build-deb-$2
  fi
  shift 2
elif [ "${1:-}" = --source ]; then
  cross=(-S)
  default_out=$root/build-deb-source
  shift
fi
out=$(mkdir -p "${1:-$default_out}" && cd "${1:-$default_out}" && pwd)
# The package's time stamps are SOURCE_DATE_EPOCH where it is set, otherwise the date of the
# newest entry of debian/changelog, which dpkg-buildpackage reads.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/prism-demo"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./debian/.debhelper \
  -cf - . | tar -C "$work/prism-demo" -xf -
# debian/ is written for Debian's unstable release. A stable release (one with a number) gets
# the package as Debian's backports give it: a ~bpoNN+1 version for NN-backports, in the form
# its own debhelper and dpkg know (compat 13, Priority and Rules-Requires-Root spelled out,
# which they do not yet take as given), dated a second after the entry it rebuilds, so that
# the build stays reproducible, and with every entry in its .changes, as a first backport
# carries them.
debian=$work/prism-demo/debian
since=()
# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${VERSION_ID:-}:${VERSION_CODENAME:-}")
if [[ $release =~ ^([0-9]+):([a-z]+)$ ]]; then
  number=${BASH_REMATCH[1]} codename=${BASH_REMATCH[2]}
  version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
  trailer=$(grep -m 1 '^ -- ' "$debian/changelog")
  dated=$(date -u -R -d "@$(($(date -d "${trailer##*>  }" +%s) + 1))")
  {
    printf '%s (%s~bpo%s+1) %s-backports; urgency=medium\n\n' "$(dpkg-parsechangelog -l "$debian/changelog" -S Source)" \
      "$version" "$number" "$codename"
    printf '  * Rebuild for %s-backports.\n\n%s  %s\n\n' "$codename" "${trailer%%>  *}>" "$dated"
    cat "$debian/changelog"
  } >"$debian/changelog.new"
  mv "$debian/changelog.new" "$debian/changelog"
  sed -i -e 's/^\(Build-Depends: debhelper-compat\) (= 14)/\1 (= 13)/' \
    -e 's/^Section: .*/&\nPriority: optional/' -e 's/^Standards-Version: .*/&\nRules-Requires-Root: no/' "$debian/control"
  since=(-v0)
fi
# A packager's name and address, as Debian's tools take them (DEBFULLNAME and DEBEMAIL, or
# NAME <ADDRESS> in DEBEMAIL), maintain the package and sign its newest entry; its date stays.
if [ -n "${DEBEMAIL:-}" ]; then
  packager=$DEBEMAIL
  [[ $packager == *'<'* ]] || packager="${DEBFULLNAME:-$(getent passwd "$(id -un)" | cut -d: -f5 | cut -d, -f1)} <$DEBEMAIL>"
  # (As sed's replacement, with its own characters taken as they are.)
  packager=$(sed 's/[\\|&]/\\&/g' <<<"$packager")
  sed -i "s|^Maintainer: .*|Maintainer: $packager|" "$debian/control"
  sed -i "0,/^ -- .*>  /s|^ -- .*>  | -- $packager  |" "$debian/changelog"
fi
# Every file's permissions as git gives them, whatever the umask, the files written here too.
chmod -R u=rwX,go=rX "$work/prism-demo"

(cd "$work/prism-demo" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc "${since[@]}" "${cross[@]}" >"$work/build.log" 2>&1) || {
  tail -n 40 "$work/build.log" >&2
  exit 1
}
shopt -s nullglob
rm -f "$out"/*.deb "$out"/*.dsc "$out"/*.tar.* "$out"/*.buildinfo "$out"/*.changes "$out/SHA256SUMS"
cp "$work"/*.deb "$work"/*.dsc "$work"/*.tar.* "$work"/*.buildinfo "$work"/*.changes "$out/"
cp "$work/build.log" "$out/build.log"
(cd "$out" && printf '%s\n' *.deb *.dsc *.tar.* | LC_ALL=C sort | xargs -d '\n' sha256sum -- >SHA256SUMS.part &&
  mv SHA256SUMS.part SHA256SUMS)
echo "built in $out: $(cd "$out" && echo *.deb *.dsc)"
