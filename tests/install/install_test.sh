#!/usr/bin/env bash
# Installation like a desktop program: `cmake --install` lays out the program, its desktop
# entry, its icons and its AppStream metadata; scripts/build-deb.sh builds the source package
# and from it the .deb, with its dependencies filled in and Debian's hardening; and, where
# this runs as root, the .deb is installed and the installed program passes the X server test.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
installed_deb=no
cleanup() {
  [ "$installed_deb" = yes ] && dpkg -r prism-demo >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=lib.sh
source "$here/lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check "the program and the frame tool are installed" [ -x "$prefix/bin/prism-demo" ] && [ -x "$prefix/bin/prism-frames" ]
for page in man6/prism-demo.6.gz man1/prism-frames.1.gz; do
  check "the manual page $page reads without a warning from man" bash -c \
    "out=\$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$prefix/share/man/$page' 2>&1 >/dev/null); [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
done
check "the manual page of prism-frames names every option of its --help" bash -c "
  for option in \$('$prefix/bin/prism-frames' --help | grep -o -- '--[a-z]*' | sort -u); do
    zcat '$prefix/share/man/man1/prism-frames.1.gz' | sed 's/\\\\-/-/g' | grep -q -- \"\$option\" || { echo \"missing \$option\"; exit 1; }
  done"
desktop=$prefix/share/applications/prism-demo.desktop
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry is named DEMO" grep -qx 'Name=DEMO' "$desktop"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/prism-demo.png
  check "a ${size}x${size} icon" [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ]
done

metainfo=$prefix/share/metainfo/localhost.prism_demo.DEMO.metainfo.xml
check "the AppStream metadata passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
metainfo_complete() {
  local released
  released=$(date -u -d "$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Date)" +%Y-%m-%d)
  grep -q '<launchable type="desktop-id">prism-demo.desktop</launchable>' "$metainfo" &&
    grep -q '<name>DEMO</name>' "$metainfo" && grep -q '<name xml:lang="de">DEMO</name>' "$metainfo" &&
    grep -q '<summary xml:lang="de">' "$metainfo" && grep -q '<project_license>MIT</project_license>' "$metainfo" &&
    grep -q "<release version=\"1.0\" date=\"$released\"" "$metainfo"
}
check "and names the desktop entry, DEMO in English and German, the licence and the release of debian/changelog" metainfo_complete
check "the build drew its screenshot, the window's own picture (180 x 276)" \
  [ "$(identify -format '%wx%h' "$build/screenshot.png" 2>/dev/null)" = 180x276 ]

if [ -n "${PRISM_PACKAGE_BUILT_BESIDE:-}" ]; then
  # test.sh builds the package beside the suite (waited for within the test's time).
  package_built_beside "$PRISM_PACKAGE_BUILT_BESIDE" "$work/package" 7 || exit 1
else
  "$here/../../scripts/build-deb.sh" "$work/package" >/dev/null
fi
deb=$(ls "$work"/package/prism-demo_*.deb)
dsc=$(ls "$work"/package/prism-demo_*.dsc)
check "the source package and the .deb come with their SHA256SUMS" bash -c "cd '$work/package' && sha256sum --quiet -c SHA256SUMS"
depends=$(dpkg-deb -f "$deb" Depends)
check "the package depends on Qt Widgets (worked out by dpkg-shlibdeps): $depends" \
  grep -q 'libqt6widgets6' <<<"$depends"
listing=$(dpkg-deb -c "$deb")
check "the package holds the program, the desktop entry, the icons and the AppStream metadata" bash -c "
  grep -q './usr/bin/prism-demo\$' <<<\"\$1\" && grep -q 'applications/prism-demo.desktop' <<<\"\$1\" &&
  grep -q '256x256/apps/prism-demo.png' <<<\"\$1\" && grep -q 'metainfo/localhost.prism_demo.DEMO.metainfo.xml' <<<\"\$1\"" - "$listing"

check "the package holds the frame tool, both manual pages, the copyright and the changelog" bash -c "
  listing=\$1
  for f in usr/bin/prism-frames usr/share/man/man6/prism-demo.6.gz usr/share/man/man1/prism-frames.1.gz \\
           usr/share/doc/prism-demo/copyright usr/share/doc/prism-demo/changelog.gz; do
    grep -q \"\\./\$f\$\" <<<\"\$listing\" || { echo \"missing \$f\"; exit 1; }
  done" - "$listing"
check "the copyright file is machine-readable and gives the MIT (Expat) licence" bash -c "
  dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/share/doc/prism-demo/copyright >'$work/copyright'
  head -n 1 '$work/copyright' | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
  grep -q '^License: Expat' '$work/copyright'"
check "the binaries in the package are stripped" bash -c "
  mkdir -p '$work/unpacked' && dpkg-deb -x '$deb' '$work/unpacked' &&
  file '$work/unpacked/usr/bin/prism-demo' '$work/unpacked/usr/bin/prism-frames' | grep -c ', stripped' | grep -qx 2"
check "the package has an extended description" bash -c "[ \$(dpkg-deb -f '$deb' Description | wc -l) -gt 2 ]"
check "the packaged programs are hardened: PIE, stack protector, fortify, read-only relocations, immediate binding" bash -c "
  for binary in '$work/unpacked/usr/bin/prism-demo' '$work/unpacked/usr/bin/prism-frames'; do
    report=\$(hardening-check \"\$binary\" 2>&1 || true)
    for protection in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' 'Read-only relocations' 'Immediate binding'; do
      grep -q \"^ \$protection: yes\" <<<\"\$report\" || { echo \"\$binary: \$report\"; exit 1; }
    done
  done"
# hardening-check cannot see the rest in these programs (see hardening_test.sh); the debug
# symbols record the flags every compile unit was built with, each a string of the debug
# information (dh_dwz moves those that the programs share into a file of their own).
all_units_built_with_clash_and_cet_protection() {
  local producers
  mkdir -p "$work/dbgsym" && dpkg-deb -x "$(ls "$work"/package/prism-demo-dbgsym_*.deb)" "$work/dbgsym" || return 1
  producers=$(find "$work/dbgsym" -name '*.debug' -exec readelf -z -p .debug_str {} + 2>/dev/null | grep 'GNU C++')
  [ -n "$producers" ] || { echo "no compile units found in the debug symbols"; return 1; }
  if grep -v -- -fstack-clash-protection <<<"$producers" | grep . ||
    { [ "$(uname -m)" = x86_64 ] && grep -v -- -fcf-protection <<<"$producers" | grep .; }; then
    return 1
  fi
}
check "and every compile unit was built with stack clash and control-flow protection" all_units_built_with_clash_and_cet_protection
lintian_status=0
lintian_out=$(lintian --fail-on error,warning "$deb" "$dsc" 2>&1) || lintian_status=$?
lintian_tags=$(grep -cE '^[EW]: ' <<<"$lintian_out" || true)
check "lintian runs on the .deb and the source package and reports no error and no warning ($lintian_tags)" [ "$lintian_status" -eq 0 ]
[ "$lintian_status" -eq 0 ] || echo "$lintian_out"

if [ "$(id -u)" -eq 0 ]; then
  if dpkg -s prism-demo >/dev/null 2>&1; then
    echo "skip - prism-demo is already installed on this machine; not replacing it"
  else
    check "the package installs" dpkg -i "$deb" </dev/null # a question of dpkg fails, no one answers it
    installed_deb=yes
    check "the installed program passes the X server test" \
      "$here/../e2e/x11_e2e.sh" /usr/bin/prism-demo /usr/bin/prism-frames "$build/tests/e2e_pixels"
  fi
else
  echo "skip - installing the package needs root"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
