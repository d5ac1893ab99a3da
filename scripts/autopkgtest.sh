#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests/) with Debian's autopkgtest, as Debian's
# migration from unstable to testing runs it: against the packages that scripts/build-deb.sh
# built into DIR (its .changes: the .deb and the source package with the tests), installed
# in a throwaway Debian of the release this machine runs, never on the machine itself.
#
# That Debian is a minimal one from mmdebstrap with what the tests and the package depend on,
# made once and cached in $PRISM_AUTOPKGTEST_CACHE (default ~/.cache/prism-demo/autopkgtest),
# and made anew when it is older than a week or lacks a package (from the archive that
# PRISM_DEBIAN_MIRROR and PRISM_DEBIAN_SECURITY_MIRROR name, Debian's own unless set; a cold
# start takes under a minute, a warm run a quarter of one). Every run lays a fresh
# layer over it (overlayfs) in a mount namespace of its own, so that nothing a run installs
# or leaves outlives it, and the mounts go with the namespace whatever ends the run.
# autopkgtest reaches it as a chroot (autopkgtest-virt-chroot), which needs root.
# Usage: scripts/autopkgtest.sh [DIR]   (default build-deb/); autopkgtest's report goes to
# DIR/autopkgtest/.
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$root_dir/build-deb}" && pwd)
changes=$(ls "$dir"/prism-demo_*.changes)
deb=$(ls "$dir"/prism-demo_*.deb)
dsc=$(ls "$dir"/prism-demo_*.dsc)
if [ "$(id -u)" -ne 0 ]; then
  echo "the throwaway Debian is a chroot, which needs root" >&2
  exit 77
fi

# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
arch=$(dpkg --print-architecture)
mirror=${PRISM_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# A stable release with its updates and security fixes, which the package may have been built
# against.
sources=("deb $mirror $codename main")
# shellcheck source=/dev/null
if [ -n "$(. /etc/os-release && echo "${VERSION_ID:-}")" ]; then
  sources+=("deb $mirror $codename-updates main"
    "deb ${PRISM_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security} $codename-security main")
fi
cache=${PRISM_AUTOPKGTEST_CACHE:-$HOME/.cache/prism-demo/autopkgtest}
base=$cache/$codename-$arch
mkdir -p "$cache"
started=$(date +%s)
say() { echo "== [autopkgtest, $(($(date +%s) - started)) s] $*"; }

# What the tests need (the source package's Testsuite-Triggers: their Depends, but the
# package itself) and what the package needs, by name: the first of each set of alternatives,
# without its version.
names() { tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/\[.*\]//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' | grep -v '^$'; }
packages=$(sed -n "s/^Testsuite-Triggers://p" "$dsc" | names
  dpkg-deb -f "$deb" Depends | names)
packages=$(sort -u <<<"$packages" | paste -sd, -)
if [ ! -d "$base" ] || [ "$(cat "$base.packages" 2>/dev/null)" != "$packages" ] || [ -n "$(find "$base.packages" -mtime +7)" ]; then
  say "making the base: Debian $codename with $packages"
  rm -rf "$base.new"
  # The package lists stay, so that autopkgtest finds what it needs without fetching them.
  # The machine's own apt may take package lists past the date they are valid until (a
  # release being tested, whose archive the machine reaches signs them with a date gone by,
  # scripts/check-debian.sh); the throwaway Debian takes them as it does.
  aptopts=()
  eval "$(apt-config shell valid_until Acquire::Check-Valid-Until)"
  if [ "${valid_until:-}" = false ]; then aptopts=(--aptopt='Acquire::Check-Valid-Until "false"'); fi
  if ! mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists "${aptopts[@]}" --include="$packages" "$codename" "$base.new" "${sources[@]}" \
    >"$cache/mmdebstrap.log" 2>&1; then
    tail -n 20 "$cache/mmdebstrap.log" >&2
    exit 1
  fi
  rm -rf "$base"
  mv "$base.new" "$base"
  echo "$packages" >"$base.packages"
fi

tree=$(mktemp -d /var/tmp/prism-autopkgtest.XXXXXX)
# Lazy unmounts, deepest first, of whatever is still mounted in the tree, so that a process
# still holding a mount cannot keep the tree from being removed.
unmount_tree() {
  local m
  for m in $(awk -v t="$tree" 'index($2, t) == 1 {print $2}' /proc/mounts | sort -r); do
    umount -l "$m" 2>/dev/null || true
  done
}
cleanup() {
  unmount_tree
  if ! awk -v t="$tree" 'index($2, t) == 1 {found=1} END {exit !found}' /proc/mounts; then rm -rf "$tree"; fi
}
trap cleanup EXIT
mkdir "$tree/upper" "$tree/work" "$tree/root"
rm -rf "$dir/autopkgtest"
say "running the tests in a fresh layer over the base"
# The layer and what a Debian needs mounted in it, and the host's /tmp, as in
# scripts/check-debian.sh: X servers choose a free display by the files there, and their
# abstract sockets are the host's anyway.
run_tests() {
  mount -t overlay overlay -o "lowerdir=$base,upperdir=$tree/upper,workdir=$tree/work" "$tree/root" &&
    { cp /etc/resolv.conf "$tree/root/etc/resolv.conf" 2>/dev/null || true; } &&
    mount -t proc proc "$tree/root/proc" &&
    mount -t sysfs sysfs "$tree/root/sys" &&
    mount --rbind /dev "$tree/root/dev" && mount --make-rslave "$tree/root/dev" &&
    mount -t tmpfs -o mode=1777 tmpfs "$tree/root/dev/shm" &&
    mount --bind /tmp "$tree/root/tmp" &&
    autopkgtest --output-dir "$dir/autopkgtest" "$changes" -- chroot "$tree/root"
}
status=0
if unshare --mount --propagation private true 2>/dev/null; then
  export -f run_tests
  export tree base changes dir
  unshare --mount --propagation private bash -c run_tests || status=$?
else
  # Within a chroot (scripts/check-debian.sh), whose root is no mount point, no namespace can
  # make its mounts private: they are made here, and undone when the run ends.
  run_tests || status=$?
  unmount_tree
fi
say "autopkgtest ended with status $status"
exit "$status"
