#!/usr/bin/env bash
# The real program with a real screen reader: Orca, started before the program as a user's
# Orca is, in an X server with metacity, on a session bus of its own. The user presses Start,
# Ansicht and Stop from the keyboard, and every change is to be heard in German without
# looking for it. What Orca speaks goes through speech-dispatcher to an output module that
# writes each utterance with its language to a file instead of a sound card; Orca's own debug
# log, read once Orca has ended, tells whether it failed on any event.
# Usage: orca_e2e.sh PRISM_DEMO
set -euo pipefail

# A private session bus for the whole test; it ends with the test. The accessibility bus that
# it starts keeps its socket in the runtime folder, which is the test's own too: in the home
# folder it would be shared with every other session of the user.
if [ -z "${PRISM_A11Y_SESSION:-}" ]; then
  work=$(mktemp -d)
  mkdir -m 700 "$work/runtime"
  exec env PRISM_A11Y_SESSION="$work" XDG_RUNTIME_DIR="$work/runtime" dbus-run-session -- "$0" "$@"
fi

demo=$1
work=$PRISM_A11Y_SESSION


# Orca refuses to start beside another Orca of the same user, wherever that one runs: this
# test waits its turn behind another suite's (in a chroot too, which shares /tmp), and then
# for any other Orca of the user to end, a while, before it gives up.
exec 9>"/tmp/prism-demo-orca-$(id -u).lock"
if ! flock -w 240 9; then
  echo "another suite's Orca test held its turn for four minutes" >&2
  rm -rf "$work"
  exit 1
fi
for _ in $(seq 300); do
  pgrep -u "$(id -u)" -x orca >/dev/null || break
  sleep 0.2
done
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "another Orca runs for this user, and Orca does not start beside it" >&2
  rm -rf "$work"
  exit 1
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_x11_session
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../scripts/x11-session.sh
source "$(dirname "$0")/../../scripts/x11-session.sh"

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

start_x11_session "$work" metacity

# Orca's and speech-dispatcher's settings in a home of their own. speech-dispatcher, which
# Orca starts, speaks through a module that runs a command for each utterance: here one that
# notes the language and the text. It opens no sound device, but the server insists on one
# for its modules: ALSA's null device.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s|%s\\\\n' \\\$LANGUAGE \\'\\\$DATA\\' >>'$work/spoken'"
GenericLanguage "de" "de" "utf-8"
GenericLanguage "de-de" "de" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-us" "en" "utf-8"
AddVoice "de" "male1" "de"
AddVoice "en" "male1" "en"
CONF
touch "$work/spoken"

# A German user's Orca: it speaks with the voice of its own language. There is no braille
# display, and without one Orca's braille would only log its failure to find one.
# (Without the lock: speech-dispatcher, which it starts, may outlive the test a while.)
LANG=de_DE.UTF-8 LANGUAGE=de orca --disable braille --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 9>&- &
orca=$!
pids+=("$orca")

spoken_lines() { wc -l <"$work/spoken"; }
# said FROM PATTERN: an utterance after line FROM of what was spoken matches the extended
# regular expression PATTERN (on "LANGUAGE|TEXT"), within thirty seconds.
said() {
  for _ in $(seq 300); do
    tail -n "+$(($1 + 1))" "$work/spoken" | grep -qE "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Orca greets the user once its speech runs; it may take a while on a busy machine.
check "Orca speaks" said 0 '.'

# The program runs in a locale that is not German, as on a desktop in another language.
mark=$(spoken_lines)
LANG=C.UTF-8 LC_ALL=C.UTF-8 "$demo" >"$work/demo.out" 2>"$work/demo.err" &
pids+=($!)
check "the window comes with the focus on Start" said "$mark" '^de\|Start'
# What the picture shows is said as the window comes up: before Qt 6.8 as Start's
# description, from 6.8 on as an announcement when the window is activated.
check "and Orca says what the picture shows: the prism stands, in the solid view" \
  said "$mark" '^de\|(.* )?Stehendes Prisma in Flächenansicht'


press() { # press KEY...: the keys, after the last utterance so far
  mark=$(spoken_lines)
  xdotool key --clearmodifiers "$@"
}
press space
check "Start: Orca says that the prism now turns" said "$mark" '^de\|Drehendes Prisma in Flächenansicht'
start_mark=$mark
press Tab
check "Tab reaches Ansicht, which describes the turning prism" said "$mark" '^de\|Ansicht'
press space
check "Ansicht: Orca says that the prism turns in the see-through view" \
  said "$mark" '^de\|Drehendes Prisma in Kantenansicht'
press Tab
check "Tab goes on to Stop" said "$mark" '^de\|Stop'
stop_mark=$mark
press space
check "Stop: Orca says that the prism stands, in the see-through view" \
  said "$mark" '^de\|Stehendes Prisma in Kantenansicht'

# A desktop colour scheme whose button face clashes with a drawing colour: the program's
# error box comes up, and Orca reads its text out as the alert it is.
if [ -n "${E2E_CLASH_CONFIG:-}" ]; then
  mark=$(spoken_lines)
  QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$E2E_CLASH_CONFIG LANG=C.UTF-8 LC_ALL=C.UTF-8 "$demo" \
    >/dev/null 2>>"$work/demo.err" &
  pids+=($!)
  check "a clashing colour scheme: Orca reads out the error box's text" \
    said "$mark" '^de\|.*Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt'
fi

# Orca ends as at a user's logout, and writes out the rest of its log: once it has said all
# that the last events brought (up to 5 s of quiet, 1 s at least), since an event that it
# still speaks about as it ends fails on the speech server it has closed, which is Orca's
# own ending and not the program's.
last=-1
for _ in $(seq 10); do
  sleep 0.5
  now=$(spoken_lines)
  [ "$now" = "$last" ] && break
  last=$now
done
kill -TERM "$orca"
for _ in $(seq 200); do kill -0 "$orca" 2>/dev/null || break; sleep 0.1; done

# The new caption is spoken right after the key, and the picture's news after it; a reader
# may cut the caption short to say the news, so it is looked for in what Orca sent to speech.
captions() { tail -n "+$(($1 + 1))" "$work/spoken"; grep -o "SPEECH OUTPUT: '[^']*'" "$work/orca.log" || true; }
# A newer Orca names the role after the new caption ("Stop Knopf.").
check "Start: Orca says the button is now Stop" grep -qE "^de\|Stop( [[:alpha:]]+\.)?$|'Stop'" <(captions "$start_mark")
check "Stop: Orca says the button is Start again" grep -qE "^de\|Start( [[:alpha:]]+\.)?$|'Start'" <(captions "$stop_mark")
check "the program's texts are all spoken with a German voice" \
  bash -c '! grep -E "Prisma|Ansicht|Start|Stop" "$1" | grep -vq "^de|"' _ "$work/spoken"
check "Orca processed every event of the program without an error" \
  bash -c '! grep -E "Traceback|Could not process" "$1"' _ "$work/orca.log"

if [ "$failures" -ne 0 ] || [ -n "${PRISM_VERBOSE:-}" ]; then
  echo "--- what Orca spoke:"
  cat "$work/spoken"
  echo "--- Orca's errors:"
  grep -E -A12 "Traceback|Could not process" "$work/orca.log" | head -n 60 || true
  echo "--- what the program printed on stderr:"
  cat "$work/demo.err"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
