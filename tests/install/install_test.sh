#!/usr/bin/env bash
# Installation like a desktop program: `cmake --install` lays out the program, its desktop
# entry and its icons; CPack builds a .deb with its dependencies filled in; and, where this
# runs as root, the .deb is installed and the installed program passes the X server test.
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

failures=0
passes=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; passes=$((passes + 1)); else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check "the program is installed" [ -x "$prefix/bin/prism-demo" ]
desktop=$prefix/share/applications/prism-demo.desktop
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry is named DEMO" grep -qx 'Name=DEMO' "$desktop"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/prism-demo.png
  check "a ${size}x${size} icon" [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ]
done

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/prism-demo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
check "the package depends on Qt Widgets (worked out by dpkg-shlibdeps): $depends" \
  grep -q 'libqt6widgets6' <<<"$depends"
check "the package holds the program, the desktop entry and the icons" bash -c \
  "dpkg-deb -c '$deb' | grep -q './usr/bin/prism-demo' && dpkg-deb -c '$deb' | grep -q 'applications/prism-demo.desktop' && dpkg-deb -c '$deb' | grep -q '256x256/apps/prism-demo.png'"

if [ "$(id -u)" -eq 0 ]; then
  if dpkg -s prism-demo >/dev/null 2>&1; then
    echo "skip - prism-demo is already installed on this machine; not replacing it"
  else
    check "the package installs" dpkg -i "$deb"
    installed_deb=yes
    check "the installed program passes the X server test" \
      "$here/../e2e/x11_e2e.sh" /usr/bin/prism-demo "$build/tools/prism-frames" "$build/tests/e2e_pixels"
  fi
else
  echo "skip - installing the package needs root"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
