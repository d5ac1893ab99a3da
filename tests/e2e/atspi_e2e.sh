#!/usr/bin/env bash
# The real program as a screen reader meets it: in an X server with a window manager, on a
# session bus of its own with the accessibility bus (at-spi2-core) switched on as Orca
# switches it on, read and driven through AT-SPI only.
# Usage: atspi_e2e.sh PRISM_DEMO ATSPI_PROBE
set -euo pipefail

# A private session bus for the whole test; it ends with the test. The accessibility bus that
# it starts keeps its socket in the runtime folder, which is the test's own too: the user's
# would be shared with every other session of the user, another suite's among them.
if [ -z "${PRISM_A11Y_SESSION:-}" ]; then
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  env PRISM_A11Y_SESSION=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- "$0" "$@" && status=0 || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

demo=$1
probe=$2

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_x11_session "$work" icewm
# What a screen reader does when it starts: it switches accessibility on, which starts the
# accessibility bus, and every program that starts afterwards joins it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null

app=prism-demo
has() { grep -qxF "$2" "$work/$1"; }
# With Qt before 6.8 a button also describes what the picture shows, for the screen reader.
button() { grep -qxE "2\|push button\|$2" "$work/$1"; }
# The events a screen reader listens for, from before the program starts, as a screen reader
# running already listens.
"$probe" watch "$app" 60 >"$work/events" &
pids+=($!)
for _ in $(seq 100); do has events watching && break; sleep 0.1; done

"$demo" >"$work/demo.out" 2>"$work/demo.err" &
pids+=($!)

# The program joins the bus as it starts, and its window a little later: the tree is read
# until the window holds its three controls, for at most ten seconds.
for _ in $(seq 100); do
  "$probe" tree "$app" >"$work/tree" || true
  [ "$(grep -c '^2|' "$work/tree")" -ge 3 ] && break
  sleep 0.1
done
standing_solid="Ein quadratisches Prisma steht still. Seine Seitenflächen sind farbig, die Deckfläche ist magentafarben; verdeckte Kanten sind nicht zu sehen."
check "the window is a frame named DEMO" has tree "1|frame|DEMO||enabled"
check "Start is a push button named by its caption" button tree "Start\\|[^|]*\\|enabled"
check "Ansicht is a push button named by its caption, and greyed" button tree "Ansicht\\|[^|]*\\|disabled"
check "the picture is an image that says the prism stands, in the solid view" \
  has tree "2|image|Stehendes Prisma in Flächenansicht|$standing_solid|enabled"
check "the window holds these three and nothing else" [ "$(grep -c '^2|' "$work/tree")" -eq 3 ]

announced() { # announced LINE: the program announces LINE within five seconds
  for _ in $(seq 50); do
    has events "$1" && return 0
    sleep 0.1
  done
  return 1
}

"$probe" press "$app" Start
check "pressing Start through its action turns it into Stop, announced" announced "name|push button|Stop"
check "the picture announces that the prism turns" announced "name|image|Drehendes Prisma in Flächenansicht"
check "and describes it turning" announced "description|image|Ein quadratisches Prisma dreht sich um seine senkrechte Achse. Seine Seitenflächen sind farbig, die Deckfläche ist magentafarben; verdeckte Kanten sind nicht zu sehen."

"$probe" press "$app" Ansicht
check "pressing Ansicht through its action switches the view the picture announces" \
  announced "name|image|Drehendes Prisma in Kantenansicht"
check "and describes the see-through view" announced "description|image|Ein quadratisches Prisma dreht sich um seine senkrechte Achse. Es ist durchsichtig: Alle zwölf Kanten sind zu sehen, keine Fläche ist gefüllt."

"$probe" press "$app" Stop
check "pressing Stop turns it back into Start" announced "name|push button|Start"
check "the picture announces that the prism stands" announced "name|image|Stehendes Prisma in Kantenansicht"

"$probe" tree "$app" >"$work/after"
check "afterwards the tree says so too" \
  has after "2|image|Stehendes Prisma in Kantenansicht|Ein quadratisches Prisma steht still. Es ist durchsichtig: Alle zwölf Kanten sind zu sehen, keine Fläche ist gefüllt.|enabled"
check "and Ansicht is greyed again" button after "Ansicht\\|[^|]*\\|disabled"

finish "the tree at the start" "$work/tree" "the events" "$work/events" \
  "what the program printed on stderr" "$work/demo.err"
