#!/usr/bin/env bash
# Checks the two commands on a fresh minimal Debian of the given release: builds a minimal
# chroot with debootstrap, copies the source in without .git (as from an archive), and runs
# ./test.sh and then ./run.sh there, as root, the way a newcomer would.
# Usage: scripts/check-debian.sh 12|13|14|bookworm|trixie|forky [--suite-only]
# (--suite-only is handed to ./test.sh: the build and the suite, without clang-tidy and the
# sanitizers' pass.) What each test did there is copied out to
# $PRISM_CHECK_RESULTS/ctest-results.xml, and those of the build for 64-bit ARM to
# ctest-results-arm64.xml (default build-debian-NUMBER/, build-debian-13/ say), for
# scripts/compare-releases.sh.
#
# The bare debootstrap tree is cached in $PRISM_CHROOT_CACHE (default
# /var/cache/prism-demo) as a tarball, made once and unpacked afresh for every run, so no
# run sees what an earlier one installed. Downloaded .debs are kept there too; apt checks
# each against the signed package lists before it uses it. A base older than a week is
# made anew. PRISM_CHECK_KEEP=1 keeps the chroot (unmounted) for a look after a failure.
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
  12 | bookworm) release=bookworm number=12 ;;
  13 | trixie) release=trixie number=13 ;;
  14 | forky) release=forky number=14 ;;
  *)
    echo "usage: $0 12|13|14|bookworm|trixie|forky [--suite-only]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=PRISM_CHROOT_CACHE,PRISM_DEBIAN_MIRROR,PRISM_CHECK_KEEP,PRISM_CHECK_RESULTS "$0" "$@"
fi

mirror=${PRISM_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${PRISM_CHROOT_CACHE:-/var/cache/prism-demo}
base=$cache/$release-minbase.tar
archives=$cache/apt-$release
mkdir -p "$cache" "$archives/partial"

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

test_args=()
case "${2:-}" in
  "") ;;
  --suite-only) test_args=(--suite-only) ;;
  *)
    echo "usage: $0 12|13|14|bookworm|trixie|forky [--suite-only]" >&2
    exit 2
    ;;
esac

started=$(date +%s)
say() { echo "== [debian $release, $(($(date +%s) - started)) s] $*"; }

if [ ! -s "$base" ] || [ -n "$(find "$base" -mtime +7)" ]; then
  say "making the minimal base with debootstrap"
  fresh=$(mktemp -d /var/tmp/prism-debootstrap.XXXXXX)
  # An older debootstrap has no script for a release newer than itself; every release since
  # Debian 10 is made with the same script as unstable.
  script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  if ! debootstrap --variant=minbase "$release" "$fresh" "$mirror" "$script" >"$fresh.log" 2>&1; then
    tail -n 20 "$fresh.log" >&2
    rm -rf "$fresh" "$fresh.log"
    exit 1
  fi
  # The archive of downloaded .debs is mounted over the tree's own, so leave it empty.
  rm -f "$fresh"/var/cache/apt/archives/*.deb
  # Written beside the cache and renamed, so an interrupted run never leaves half a base.
  tar --numeric-owner -C "$fresh" -cf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$fresh" "$fresh.log"
fi

tree=$(mktemp -d /var/tmp/prism-check-$release.XXXXXX)
cleanup() {
  # Lazy unmounts, deepest first, so that a process still holding a mount cannot keep the
  # tree from being removed.
  for m in $(awk -v t="$tree" 'index($2, t) == 1 {print $2}' /proc/mounts | sort -r); do
    umount -l "$m" 2>/dev/null || true
  done
  if [ -n "${PRISM_CHECK_KEEP:-}" ]; then
    echo "the chroot is kept in $tree" >&2
  elif ! awk -v t="$tree" 'index($2, t) == 1 {found=1} END {exit !found}' /proc/mounts; then
    rm -rf "$tree"
  fi
}
trap cleanup EXIT

say "unpacking the base"
tar --numeric-owner -C "$tree" -xf "$base"
cp /etc/resolv.conf "$tree/etc/resolv.conf" 2>/dev/null || true
# Testing's package lists are signed with a date until which they hold (Valid-Until, a week
# ahead), which apt refuses after it has passed, against a mirror that serves old lists as new.
# The archive these machines reach can be a copy of an earlier day, whose lists of testing have
# passed that date; the signatures are still checked, and the tree is thrown away after the
# run. (The stable releases' lists carry no such date.)
echo 'Acquire::Check-Valid-Until "false";' >"$tree/etc/apt/apt.conf.d/99prism-check-valid-until"
if [ "$release" = forky ]; then
  # Wine is not in Debian 14 at present (README): it comes from unstable, whose lists apt
  # reads at the lowest priority, so that all that testing has comes from testing, and only
  # what testing lacks (Wine and a few libraries it needs) from unstable.
  echo "deb $mirror sid main" >"$tree/etc/apt/sources.list.d/prism-check-unstable.list"
  printf 'Package: *\nPin: release n=sid\nPin-Priority: 1\n' >"$tree/etc/apt/preferences.d/prism-check-unstable"
fi
# The tree is thrown away after the run: dpkg need not sync every file it unpacks, which
# takes most of the time of installing the packages.
echo force-unsafe-io >"$tree/etc/dpkg/dpkg.cfg.d/prism-check-unsafe-io"
# The host's own certificate authorities, as its network may need them (npm reaches its
# registry over HTTPS); the ca-certificates package takes them in when it is installed.
mkdir -p "$tree/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/*.crt "$tree/usr/local/share/ca-certificates/" 2>/dev/null || true
mount -t proc proc "$tree/proc"
mount -t sysfs sysfs "$tree/sys"
mount --rbind /dev "$tree/dev"
mount --make-rslave "$tree/dev"
mount -t tmpfs -o mode=1777 tmpfs "$tree/dev/shm"
mount --bind "$archives" "$tree/var/cache/apt/archives"
# The host's /tmp, as schroot shares it: X servers choose a free display number by the lock
# files and sockets there, and their abstract sockets are shared with the host anyway.
mount --bind /tmp "$tree/tmp"

# The source as an archive would bring it: no .git, no build folders.
mkdir -p "$tree/root/prism-demo"
tar -C "$root_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree/root/prism-demo" -xf -

in_chroot() {
  chroot "$tree" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 PRISM_DEBIAN_MIRROR="$mirror" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/prism-demo && $1"
}

say "./test.sh ${test_args[*]}"
results=${PRISM_CHECK_RESULTS:-$root_dir/build-debian-$number}
mkdir -p "$results"
rm -f "$results/ctest-results.xml" "$results/ctest-results-arm64.xml"
status=0
in_chroot "./test.sh ${test_args[*]}" || status=$?
cp "$tree/root/prism-demo/build/ctest-results.xml" "$tree/root/prism-demo/build/ctest-results-arm64.xml" "$results/" 2>/dev/null || true
[ "$status" -eq 0 ] || exit "$status"
say "./run.sh"
in_chroot ./run.sh
[ -s "$tree/root/prism-demo/build/demo.png" ] || { echo "run.sh left no screenshot" >&2; exit 1; }
say "both commands passed on Debian $release"
