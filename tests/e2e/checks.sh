# Sourced by the end-to-end scripts: named checks that count passes and failures, and the
# window-manager hints that every desktop test reads.

failures=0
passes=0
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
    passes=$((passes + 1))
  else
    echo "FAIL - $what"
    failures=$((failures + 1))
  fi
}

# _MOTIF_WM_HINTS of window $1: flags, functions, decorations, ... With the functions flag (1)
# set and MWM_FUNC_ALL (1) clear, minimise (8) and maximise (16) must be absent, close (32)
# present.
close_without_min_max() {
  local hints
  read -r -a hints <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')"
  (((hints[0] & 1) && !(hints[1] & 1) && !(hints[1] & 24) && (hints[1] & 32)))
}
