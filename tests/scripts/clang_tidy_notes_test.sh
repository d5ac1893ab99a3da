#!/usr/bin/env bash
# scripts/clang-tidy.py's notes of clean files, on a small checkout of two files made here:
# a second checkout of the same source elsewhere, with its build folder outside it, finds
# every note of the first; a change to a header brings back exactly the file that includes
# it; a file with findings fails and is never noted, nor one edited while it is checked; a
# checkout reached through a symbolic link is checked as well; and no checkout gets a file
# written into it.
# Usage: clang_tidy_notes_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PRISM_CLANG_TIDY_CACHE=$work/notes

failures=0
passes=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; passes=$((passes + 1)); else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

# checkout ROOT: the script, a check that certainly fires on a literal 0 for a pointer, and
# two files of which only the first includes the header.
checkout() {
  mkdir -p "$1/scripts" "$1/tools"
  cp "$here/../../scripts/clang-tidy.py" "$1/scripts/"
  printf '%s\n' "Checks: '-*,modernize-use-nullptr'" "WarningsAsErrors: '*'" >"$1/.clang-tidy"
  printf '%s\n' '#pragma once' 'int half(int value);' >"$1/tools/half.h"
  printf '%s\n' '#include "tools/half.h"' 'int half(int value) { return value / 2; }' >"$1/tools/half.cpp"
  printf '%s\n' 'int *nothing() { return nullptr; }' >"$1/tools/nothing.cpp"
}
# configure ROOT BUILD: the compile commands as CMake writes them, with absolute paths.
configure() {
  mkdir -p "$2"
  local name comma='' entries=''
  for name in half nothing; do
    entries+="$comma{\"directory\": \"$2\", \"file\": \"$1/tools/$name.cpp\", \"command\":"
    entries+=" \"c++ -I$1 -I$2/generated -std=c++20 -o tools/$name.o -c $1/tools/$name.cpp\"}"
    comma=','
  done
  echo "[$entries]" >"$2/compile_commands.json"
}
# tidy ROOT BUILD: runs the script from elsewhere, keeping its output and exit status.
status=0
tidy() {
  status=0
  (cd / && "$1/scripts/clang-tidy.py" "$2" 1) >"$work/last.log" 2>&1 || status=$?
}
# How many files the last run checked, from its summary: "N checked".
checked() { grep '^clang-tidy: .* checked in' "$work/last.log" | grep -o '[0-9]* checked' || true; }
listing() { (cd "$1" && find . -path ./build -prune -o -print | LC_ALL=C sort); }

one=$work/one/prism-demo
checkout "$one"
configure "$one" "$one/build"
tidy "$one" "$one/build"
check "the first checkout checks both files" [ "$(checked)" = "2 checked" ]
check "it passes" [ "$status" -eq 0 ]
check "it notes both as clean" [ "$(find "$PRISM_CLANG_TIDY_CACHE" -type f | wc -l)" -eq 2 ]

two=$work/two/elsewhere/source
checkout "$two"
configure "$two" "$work/two/build-outside"
before=$(listing "$two")
tidy "$two" "$work/two/build-outside"
check "a second checkout elsewhere, its build folder outside it, checks none" [ "$(checked)" = "0 checked" ]

echo 'int quarter(int value);' >>"$two/tools/half.h"
tidy "$two" "$work/two/build-outside"
check "a changed header brings back the one file that includes it" [ "$(checked)" = "1 checked" ]
check "and only that file" grep -q '^  tools/half.cpp: clean' "$work/last.log"

echo 'int *zero() { return 0; }' >>"$two/tools/nothing.cpp"
tidy "$two" "$work/two/build-outside"
check "a file with findings is checked" [ "$(checked)" = "1 checked" ]
check "and fails the run" [ "$status" -ne 0 ]
check "naming the finding" grep -q 'nothing.cpp:2:.*modernize-use-nullptr' "$work/last.log"
tidy "$two" "$work/two/build-outside"
check "it is not noted as clean: checked again" [ "$(checked)" = "1 checked" ]
check "and failing again" [ "$status" -ne 0 ]
check "nothing was written into the second checkout" [ "$(listing "$two")" = "$before" ]

ln -s "$one" "$work/link"
tidy "$work/link" "$work/link/build"
check "a checkout reached through a symbolic link finds its files" grep -q '^clang-tidy: 2 files' "$work/last.log"
check "and their notes" [ "$(checked)" = "0 checked" ]

# A file edited while clang-tidy reads it: the verdict is on the edit, and must not be noted
# under the digest of the file as it was before. A clang-tidy of our own, which edits the
# file it is given while a flag file is there, stands for someone at work meanwhile.
export PRISM_CLANG_TIDY_CACHE=$work/notes-edited
real=$(realpath "$(command -v clang-tidy)")
mkdir "$work/bin"
ln -s "$(dirname "$real")/clang-scan-deps" "$work/bin/clang-scan-deps"
cat >"$work/bin/clang-tidy" <<EDITING
#!/bin/sh
for last; do :; done
case "\$last" in *.cpp) [ -e "$work/editing" ] && echo '// edited' >>"\$last" ;; esac
exec "$real" "\$@"
EDITING
chmod +x "$work/bin/clang-tidy"
three=$work/three/prism-demo
checkout "$three"
configure "$three" "$three/build"
touch "$work/editing"
PATH=$work/bin:$PATH tidy "$three" "$three/build"
check "files edited while they are checked are checked" [ "$(checked)" = "2 checked" ]
rm "$work/editing"
checkout "$three"
PATH=$work/bin:$PATH tidy "$three" "$three/build"
check "and are not noted as they were before the edit" [ "$(checked)" = "2 checked" ]
PATH=$work/bin:$PATH tidy "$three" "$three/build"
check "while files left alone are" [ "$(checked)" = "0 checked" ]

export PRISM_CLANG_TIDY_CACHE=
tidy "$one" "$one/build"
check "with the notes turned off, every file is checked" [ "$(checked)" = "2 checked" ]

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
