# shellcheck shell=bash
# Sourced by the Windows tests' scripts: a private Wine prefix, made once, with no Mono or
# Gecko, which the tests do not need; and Wine's own complaints kept out of their output.
# Usage: source tests/win32/wine-prefix.sh; use_wine_prefix DIR; ...; stop_wine

# Debian's 64-bit-only Wine says on every start that its 32-bit half is missing; that line
# is not the tests'.
wine_quiet() { grep -v -E 'wine32|multiarch|dpkg --add-architecture|apt-get install wine32' || true; }

use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init 2>&1 | wine_quiet >&2
    wineserver --wait 2>/dev/null || true
  fi
}

# This prefix's wineserver only, with everything it still runs.
stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true # gone already, when its last program ended a while ago
  fi
}
