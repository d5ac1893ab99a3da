# shellcheck shell=bash
# Sourced by the scripts that run the Windows programs: a private Wine prefix, made once, with
# no Mono or Gecko, which the programs do not need; its user settings as a fresh prefix has
# them; registry writes that do not fail by chance; and Wine's own complaints kept out of the
# output.
# Usage: source scripts/wine-prefix.sh; use_wine_prefix DIR; ...; stop_wine

# Debian's 64-bit-only Wine says on every start that its 32-bit half is missing; that line
# is not the scripts'.
wine_quiet() { grep -v -E 'wine32|multiarch|dpkg --add-architecture|apt-get install wine32' || true; }

# wine_server ARGS...: the wineserver of the Wine that runs the programs, which ends a session
# (-k) or waits for its end (--wait). Up to Wine 9 Debian puts it on the PATH; Debian's Wine 10
# keeps it only in Wine's own folder, where wine itself finds it. Fails when there is none.
wine_server() {
  local server
  if ! server=$(type -P wineserver); then
    for server in "/usr/lib/$(uname -m)-linux-gnu/wine/wineserver" /usr/lib/wine/wineserver ""; do
      [ -x "$server" ] && break
    done
  fi
  if [ -z "$server" ]; then
    echo "no wineserver: neither on the PATH nor in Wine's own folder" >&2
    return 1
  fi
  "$server" "$@"
}

use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init 2>&1 | wine_quiet >&2
    wine_server --wait 2>/dev/null || true
  fi
}

# wine PROGRAM ARGS..., tried up to three times: a Wine program started just as the
# wineserver ends, after its last program, can fail without having run. For programs that
# may run again: a registry write (a setting not written would leave the prefix in a state
# that later runs trip over), an installer, an uninstaller. Says what failed if it still does.
wine_run() {
  local output try
  for try in 1 2 3; do
    output=$(wine "$@" 2>&1) && return 0
    sleep "$try"
  done
  echo "wine $*: $(wine_quiet <<<"$output")" >&2
  return 1
}
wine_reg() { wine_run reg "$@"; }

# Wine reads the dots per inch when its session starts: Wine 8 from the user's desktop
# settings, Wine 10 from the current hardware profile. The session ends, so that the next
# program starts one with the new setting.
wine_set_dpi() {
  wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
  wine_reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f
  wine_server -k 2>/dev/null || true
  wine_server --wait 2>/dev/null || true
}

# What a user may set, put back as a fresh prefix has it, whatever a run before left: the
# window colour that the frame tool's frames are drawn on, and 96 dots per inch.
wine_user_defaults() {
  wine_reg add 'HKCU\Control Panel\Colors' /v ButtonFace /d '240 240 240' /f
  wine_set_dpi 96
}

# This prefix's wineserver only, with everything it still runs.
stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wine_server -k 2>/dev/null || true # gone already, when its last program ended a while ago
  fi
}
