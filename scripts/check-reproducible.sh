#!/usr/bin/env bash
# Checks that what we ship is reproducible, bit for bit: builds every artefact twice, from two
# copies of the source in different folders (as from an archive: no .git), one after the
# other, with different time zones, locales and umasks, and compares them. Names each file
# that differs, with diffoscope's account of how where diffoscope is installed.
#   the Debian package: the .deb, its debug symbols, the .dsc and the source archive, and
#     the same cross-built for 64-bit ARM where the cross toolchain is installed
#     (scripts/install-deps.sh --arm64)
#   the Windows program, its zip and its installer
#   every file of the web site
# Usage: scripts/check-reproducible.sh [--quick] [--reuse] [--frames PRISM_FRAMES]
#   --quick: the Windows artefacts and the site only, for the test suite: a few minutes.
#   --reuse: the first build is the one already in build-windows/ and build-web/ of this
#     source (as ./test.sh leaves them), built here in the machine's own settings.
#   --frames: the native frame tool that draws the icons, instead of one built in each copy.
# Both copies take their time stamps from SOURCE_DATE_EPOCH, which is set here to the last
# commit's time (or the changelog's date) when it is not set already, as a copy has no git.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=no
reuse=no
frames=
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=yes ;;
    --reuse) reuse=yes ;;
    --frames) frames=$(realpath "$2"); shift ;;
    *) echo "usage: $0 [--quick] [--reuse] [--frames PRISM_FRAMES]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$quick" = no ] && ! command -v diffoscope >/dev/null; then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends diffoscope-minimal >/dev/null
fi

SOURCE_DATE_EPOCH=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH
# The unsigned downloads are the ones that build the same bytes: a signature carries the time
# it was made (scripts/build-windows.sh).
unset PRISM_SIGN_CERT PRISM_SIGN_KEY PRISM_SIGN_KEY_PASS_FILE PRISM_SIGN_TIMESTAMP
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT

cross_arches=()
if command -v aarch64-linux-gnu-g++ >/dev/null && dpkg --print-foreign-architectures | grep -qx arm64; then
  cross_arches=(arm64)
fi

# A second locale where the machine has one: the German one that the tests use.
other_locale=C.UTF-8
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && other_locale=de_DE.UTF-8

# The source as it is now, taken once, so that both builds have the same even if it is
# edited meanwhile.
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf "$work/source.tar" .

# build NAME FOLDER TZ LOCALE UMASK: unpacks the source into FOLDER and builds there.
build() {
  local name=$1 folder=$2 zone=$3 locale=$4 mask=$5
  mkdir -p "$folder"
  tar -C "$folder" -xf "$work/source.tar"
  echo "== build $name in $folder (TZ=$zone, LC_ALL=$locale, umask $mask)"
  (
    cd "$folder"
    umask "$mask"
    export TZ=$zone LC_ALL=$locale LANG=$locale
    if [ -n "$frames" ]; then export PRISM_FRAMES_HOST=$frames; fi
    # Only the downloads are compared: the sides' tests need not be built again.
    export PRISM_ARTEFACTS_ONLY=1
    nice -n 10 scripts/build-windows.sh "$folder/build-windows" >"$work/$name-windows.log" 2>&1 ||
      { tail -n 30 "$work/$name-windows.log" >&2; exit 1; }
    nice -n 10 scripts/build-web.sh "$folder/build-web" >"$work/$name-web.log" 2>&1 ||
      { tail -n 30 "$work/$name-web.log" >&2; exit 1; }
    if [ "$quick" = no ]; then
      nice -n 10 scripts/build-deb.sh "$folder/build-deb" >"$work/$name-deb.log" 2>&1 ||
        { tail -n 30 "$work/$name-deb.log" >&2; exit 1; }
      for arch in "${cross_arches[@]}"; do
        nice -n 10 scripts/build-deb.sh --arch "$arch" "$folder/build-deb-$arch" >"$work/$name-deb-$arch.log" 2>&1 ||
          { tail -n 30 "$work/$name-deb-$arch.log" >&2; exit 1; }
      done
    fi
  )
}
if [ "$reuse" = yes ]; then
  one=$root
else
  one=$work/one/prism-demo
  build first "$one" UTC C.UTF-8 022
fi
two=$work/two/elsewhere/source
build second "$two" Pacific/Kiritimati "$other_locale" 077

differing=0
compare() {
  local a=$1 b=$2 what=$3
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "DIFFERS - $what: built only once"
    differing=$((differing + 1))
  elif ! cmp -s "$a" "$b"; then
    echo "DIFFERS - $what"
    differing=$((differing + 1))
    if command -v diffoscope >/dev/null; then diffoscope --text - "$a" "$b" 2>&1 | head -n 80 || true; fi
  else
    echo "same    - $what"
  fi
}
for file in prism-demo.exe prism-demo-*-win64.zip prism-demo-*-setup.exe SHA256SUMS; do
  for a in "$one"/build-windows/$file; do compare "$a" "$two/build-windows/$(basename "$a")" "build-windows/$(basename "$a")"; done
done
for a in $(cd "$one/build-web/site" && find . -type f | LC_ALL=C sort); do
  compare "$one/build-web/site/$a" "$two/build-web/site/$a" "build-web/site/${a#./}"
done
# A file that only the second build made.
for b in $(cd "$two/build-web/site" && find . -type f | LC_ALL=C sort); do
  [ -f "$one/build-web/site/$b" ] || compare "$one/build-web/site/$b" "$two/build-web/site/$b" "build-web/site/${b#./}"
done
if [ "$quick" = no ]; then
  for folder in build-deb "${cross_arches[@]/#/build-deb-}"; do
    for a in "$one/$folder"/*.deb "$one/$folder"/*.dsc "$one/$folder"/*.tar.* "$one/$folder"/SHA256SUMS; do
      compare "$a" "$two/$folder/$(basename "$a")" "$folder/$(basename "$a")"
    done
  done
fi

if [ "$differing" -eq 0 ]; then
  echo "reproducible: every artefact is the same in both builds"
else
  echo "NOT reproducible: $differing files differ" >&2
  exit 1
fi
