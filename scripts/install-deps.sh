#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those
# that are missing, so running it twice costs nothing. Root uses apt-get directly,
# anyone else goes through sudo.
# --arm64: also what the build for 64-bit ARM and its tests need (./test.sh): Debian's
# cross toolchain, arm64 as a second architecture of dpkg with the libraries that the
# program and its tests link, and qemu-user to run what that build runs.
set -euo pipefail
arm64=no
case "${1:-}" in
  "") ;;
  --arm64) arm64=yes ;;
  *)
    echo "usage: $0 [--arm64]" >&2
    exit 2
    ;;
esac

arm64_packages=()
packages=(
  g++ cmake ninja-build pkg-config          # the tool chain
  qt6-base-dev libgif-dev                   # the window, PNG output through Qt, GIF through giflib
  libgtest-dev libbenchmark-dev             # tests and benchmarks
  locales                                   # de_DE.UTF-8 for the decimal-separator tests
  xvfb xauth xdotool icewm x11-utils imagemagick  # the real X server test and run.sh's screenshot
  metacity openbox xfwm4 dbus-x11            # more window managers for the placement checks
  kwin-x11 kwin-wayland kwin-style-breeze    # KDE Plasma's KWin, on X11 and on Wayland, with its frame
  at-spi2-core libatspi2.0-dev dbus-daemon dbus-bin  # what a screen reader sees, on a session bus of its own
  orca speech-dispatcher speech-dispatcher-espeak-ng  # a real screen reader, and the speech it speaks through
  weston xwayland qt6-wayland                # the Wayland compositor test
  libxcb1-dev libxcb-icccm4-dev              # asking an X11 window manager for its frame, and gravity
  fonts-dejavu-core                         # a font for the button captions
  qt6ct                                     # a real colour scheme for the clash test
  g++-mingw-w64-x86-64-posix nsis zip       # the Windows program, its installer and its zip
  osslsigncode python3-pefile               # signing them, and reading their version resources
  wine wine64                               # the Windows program's tests
  emscripten nodejs npm ca-certificates     # the web page, its server and its tests' driver
  chromium firefox-esr                      # the web page's tests
  libwebkit2gtk-4.1-0                       # and WebKit's MiniBrowser (its WebDriver below)
  valgrind                                  # instructions per tick, counted by callgrind
  clang-format clang-tidy                   # the static checks
  desktop-file-utils dpkg-dev file lintian  # validating the desktop entry, building and checking the .deb
  build-essential debhelper devscripts      # the Debian source package, and hardening-check
  autopkgtest mmdebstrap                    # the package's autopkgtest, in a throwaway Debian
  appstream                                 # checking the AppStream metadata
  man-db                                    # checking the manual pages
  mawk gawk                                 # Debian's default awk and GNU awk, which the scripts are held to
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Whether the package lists hold a package of this name itself, not only one that provides it.
real_package() {
  apt-cache show --no-all-versions "$1" 2>/dev/null | grep -qx "Package: $1"
}

# WebKit's WebDriver, which drives its MiniBrowser: webkitgtk-webdriver from Debian 14 on,
# where webkit2gtk-driver is a name no package has. The lists are read first where a new
# machine has none yet.
if ! compgen -G '/var/lib/apt/lists/*_Packages' >/dev/null; then
  as_root apt-get update -qq
fi
if real_package webkitgtk-webdriver; then
  packages+=(webkitgtk-webdriver)
else
  packages+=(webkit2gtk-driver)
fi

if [ "$arm64" = yes ]; then
  # The libraries for arm64 come from the same archive as the build machine's; dpkg must know
  # the architecture before apt can list them.
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    as_root dpkg --add-architecture arm64
    as_root apt-get update -qq
  fi
  arm64_packages+=(
    crossbuild-essential-arm64 pkgconf:arm64  # the cross compilers, and pkg-config for arm64's libraries
    qt6-base-dev:arm64 libgif-dev:arm64 libxcb1-dev:arm64 libgtest-dev:arm64  # what the build links
    libxcb-icccm4-dev:arm64                   # and the package's build needs for arm64
  )
  # qemu-user-static: the user-mode emulator, built static, which runs arm64 programs without
  # binfmt_misc (named qemu-user from Debian 13 on, where that package is static itself). In
  # Debian 14 the old name is only provided, by qemu-user-binfmt: apt installs that for it,
  # but a package of that name is never installed, so only a package of its own counts.
  if real_package qemu-user-static; then
    arm64_packages+=(qemu-user-static)
  else
    arm64_packages+=(qemu-user)
  fi
fi

# The packages of the list that are not installed yet.
missing_of() {
  local p
  for p in "$@"; do
    # A Node.js from elsewhere (NodeSource) brings its own npm, which Debian's would clash with.
    if [ "$p" = npm ] && command -v npm >/dev/null; then
      continue
    fi
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t arm64_missing < <(missing_of "${arm64_packages[@]}")

updated=no
install_packages() {
  [ $# -gt 0 ] || return 0
  echo "Installing: $*"
  if [ "$updated" = no ]; then
    as_root apt-get update -qq
    updated=yes
  fi
  # Wine is not in every release (Debian 14 has none yet): say so, rather than apt's "no
  # installation candidate".
  if [[ " $* " == *" wine "* ]] && ! real_package wine; then
    echo "Wine is not in this release's package lists; the Windows program's tests need it" \
      "(for Debian 14, scripts/check-debian.sh takes it from unstable)" >&2
    exit 1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
# The arm64 packages go in after the others, so that python3 is set up before qmake6 is there
# for two architectures: Debian 14's qmake6 hooks for a new Python (py3clean -p qmake6, without
# an architecture) fail when it is, and with them python3's own setup and all that needs it.
install_packages "${missing[@]}"
install_packages "${arm64_missing[@]}"

# The German decimal separator is only testable with a German locale on the machine.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null || echo "warning: could not generate de_DE.UTF-8; its tests will be skipped" >&2
  fi
fi
