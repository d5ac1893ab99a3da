#!/usr/bin/env bash
# Every awk program of the scripts (tests/, scripts/, bench/, .ci/, test.sh, run.sh), run on a
# small input of its kind under Debian's default awk (mawk), under GNU awk and under GNU awk
# held to POSIX: each must print the same, the output its script reads. The programs are
# taken from the scripts themselves, the text in single quotes after each awk command, and
# the values that a script hands them (a regular expression, say) from the script too, so
# that a change to either is what runs here. A program that no case below runs fails the
# test, so that a new one is held to every awk as well.
# Usage: awk_programs_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fixtures=$root/tests/scripts/fixtures
# Numbers as the scripts see them in CI, whatever the locale of the one who runs this.
export LC_ALL=C

failures=0
passes=0
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }

awks=("mawk" "gawk" "gawk --posix")
if ! command -v mawk >/dev/null || ! command -v gawk >/dev/null; then
  echo "FAIL - mawk and gawk are both needed (scripts/install-deps.sh installs them)"
  exit 1
fi
# Each name must be the awk it says, not one awk under two names.
# (Read whole first: grep -q, done at the first line, would end the awk's writing with a
# broken pipe, which pipefail counts as the check failing.)
mawk_says=$(mawk -W version 2>&1 || true)
gawk_says=$(gawk --version 2>&1 || true)
[[ $mawk_says == "mawk "* ]] || fail "mawk is not mawk: ${mawk_says%%$'\n'*}"
[[ $gawk_says == "GNU Awk "* ]] || fail "gawk is not GNU awk: ${gawk_says%%$'\n'*}"

# awk_programs FILE: every awk program of FILE, each ended by a NUL: the text between the
# single quotes after "awk" and its options (which may go on over lines ending in "\").
awk_programs() {
  local rest program
  rest=$(<"$1")
  local command_re="(^|[[:space:]|(])awk[[:space:]](([^'"$'\n'"]|\\\\"$'\n'")*)'"
  while [[ $rest =~ $command_re ]]; do
    rest=${rest#*"${BASH_REMATCH[0]}"}
    program=${rest%%"'"*}
    rest=${rest#*"'"}
    printf '%s\0' "$program"
  done
}

# script_value FILE NAME: the single-quoted value that FILE gives the variable NAME.
script_value() { sed -n "s/^$2='\\(.*\\)'\$/\\1/p" "$root/$1"; }

# The programs, by file; a case marks the ones it runs.
declare -A programs covered
files=$(cd "$root" && for place in tests scripts bench debian .ci test.sh run.sh; do
  [ ! -e "$place" ] || grep -rlw awk "$place" || true
done | grep -v '^tests/scripts/' | sort)
for file in $files; do
  i=0
  while IFS= read -r -d '' program; do
    programs[$file/$i]=$program
    i=$((i + 1))
  done < <(awk_programs "$root/$file")
done

# holds FILE MARKER INPUT EXPECTED ARGUMENT...: the program of FILE that holds the text
# MARKER, run as "awk ARGUMENT..." with "@" standing for the program and INPUT on its
# standard input, prints EXPECTED under every awk ("[exit N]" after it for a status N other
# than 0); with any_order set, its lines in any order (EXPECTED sorted). Every program of FILE
# with that text is the same one.
holds() {
  local file=$1 marker=$2 input=$3 expected=$4 key program='' found=''
  shift 4
  for key in "${!programs[@]}"; do
    [ "${key%/*}" = "$file" ] && [[ ${programs[$key]} == *"$marker"* ]] || continue
    if [ -n "$found" ] && [ "${programs[$key]}" != "$program" ]; then
      fail "$file: more than one program holds '$marker'"
      return
    fi
    program=${programs[$key]} found=yes
    covered[$key]=yes
  done
  if [ -z "$found" ]; then
    fail "$file: no awk program holds '$marker'"
    return
  fi
  local args=() a awk output status
  for a in "$@"; do
    if [ "$a" = @ ]; then args+=("$program"); else args+=("$a"); fi
  done
  for awk in "${awks[@]}"; do
    status=0
    # shellcheck disable=SC2086 # the awk's name and its option
    output=$($awk "${args[@]}" <<<"$input" 2>&1) || status=$?
    [ "$status" -eq 0 ] || output+="[exit $status]"
    [ -z "${any_order:-}" ] || output=$(sort <<<"$output")
    if [ "$output" = "$expected" ]; then
      passes=$((passes + 1))
    else
      fail "$file, the program with '$marker', under $awk: printed"
      printf '%s\n' "$output" | sed 's/^/    /'
      echo "  instead of"
      printf '%s\n' "$expected" | sed 's/^/    /'
    fi
  done
}

xwininfo=$(<"$fixtures/xwininfo.txt")
root_info=$(printf '%s\n' '  Width: 1024' '  Height: 768' '  Depth: 24')
mounts=$(printf '%s\n' 'proc /var/tmp/c++.1/proc proc rw 0 0' 'sysfs /sys sysfs rw 0 0' \
  'devpts /var/tmp/c++.1/dev/pts devpts rw 0 0' 'proc /var/tmp/c1/proc proc rw 0 0')

# tests/e2e: a window's place and size, the root window's size, icon sizes.
holds tests/e2e/checks.sh 'Absolute upper-left X' "$xwininfo" 10 -F: @
holds tests/e2e/checks.sh 'Absolute upper-left Y' "$xwininfo" 32 -F: @
holds tests/e2e/checks.sh '/Width/ {print' "$xwininfo" 141 -F: @
holds tests/e2e/checks.sh '/Height/ {print' "$xwininfo" 146 -F: @
holds tests/e2e/checks.sh '/Width/ {w =' "$root_info" '1024 768' -F: @
holds tests/e2e/lib.sh '/ Width:/' "$xwininfo" 141x146 -F: @
holds tests/e2e/x11_e2e.sh '/Absolute upper-left X/' "$xwininfo" 10 @
holds tests/e2e/x11_e2e.sh '/Absolute upper-left Y/' "$xwininfo" 32 @
holds tests/e2e/lib.sh '{print $1}' $'16 16\n48 48\n32 32' $'16\n48\n32' @
# tests/win32: the cases that gtest lists, and the programs of the list.
holds tests/win32/list-cases.sh 'suite = $1' $'Timer.\n  FirstTick\nCases/Param.\n  Case/0  # GetParam() = 1' \
  $'contract_win32 Timer.FirstTick\ncontract_win32 Cases/Param.Case/0' -v program=contract_win32 @
holds tests/win32/run-suites.sh '{ print $1 }' $'a Timer.One\na Timer.Two\nb X.Y' $'a\na\nb' @
# scripts: what ran on each release and the README's named differences; a chroot's mounts,
# under a path that holds characters a regular expression would read otherwise.
holds scripts/compare-releases.sh 'notrun' $'t1 passed\nt2 notrun\nt3 disabled\nt4 failed' \
  $'t1 ran\nt2 skipped\nt3 skipped\nt4 ran' @
holds scripts/compare-releases.sh 'What differs' '' $'a\\.b\nc.*' @ "$fixtures/readme.md"
holds scripts/compare-releases.sh '$2 != $3' $'x ran ran\ny ran skipped' 'y: ran in 12.xml, skipped in 13.xml' \
  -v a=12.xml -v b=13.xml @
holds scripts/check-debian.sh '{print $2}' "$mounts" $'/var/tmp/c++.1/proc\n/var/tmp/c++.1/dev/pts' -v t=/var/tmp/c++.1 @
holds scripts/check-debian.sh 'found=1' "$mounts" '' -v t=/var/tmp/c++.1 @
holds scripts/check-debian.sh 'found=1' "$mounts" '[exit 1]' -v t=/var/tmp/c++.2 @
holds scripts/autopkgtest.sh '{print $2}' "$mounts" $'/var/tmp/c++.1/proc\n/var/tmp/c++.1/dev/pts' -v t=/var/tmp/c++.1 @
holds scripts/autopkgtest.sh 'found=1' "$mounts" '' -v t=/var/tmp/c++.1 @
holds scripts/autopkgtest.sh 'found=1' "$mounts" '[exit 1]' -v t=/var/tmp/c++.2 @
# bench: callgrind's dumps (totals beyond 32 bits), qemu's trace, nm's and objdump's lines,
# Wine's relay times, /proc's counters, and the figures' arithmetic.
fill=$(script_value bench/measure-drawing.sh fillFunctions)
paint=$(script_value bench/measure-drawing.sh paintRoutines)
[ -n "$fill" ] && [ -n "$paint" ] || fail "bench/measure-drawing.sh: fillFunctions or paintRoutines not found"
holds bench/measure-drawing.sh 'if (inFill) print $1' '' $'0x500\n0x504\n0x600' -v fill="$fill" @ "$fixtures/drawing.cg"
holds bench/measure-drawing.sh 'painting[address] = 1' "$(<"$fixtures/addr2line.txt")" 0x504 -v paint="$paint" @
holds bench/measure-drawing.sh 'FILENAME == ARGV[1]' '' '2000 300 200 1000 210' -v ticks=2 -v fill="$fill" \
  -v paint="$paint" @ "$fixtures/painting.txt" "$fixtures/drawing.cg"
# The functions' own costs come in no set order; the script sorts them, and so does this case.
any_order=yes holds bench/measure-drawing.sh 'own[fn] += $NF' '' \
  "$(printf '%9d  %s\n' 3 'main' 5 'renderTick(Scene&)' 200 'Canvas::FloodFill(int, int, Color)' 100 'SpanFill::run()' \
    60 'Canvas::paintRow(int)' | sed 's/^/  /' | sort)" \
  -v ticks=2 @ "$fixtures/drawing.cg"
holds bench/measure-drawing.sh '$1 == s && $2 == v' $'native solid 1\nweb solid 2\nweb see-through 3' 2 -v s=web -v v=solid @
holds bench/measure-instructions.sh '/^totals:/' '' '5000000000 250 40000000' -v fn='TTimer::deliverTickNow()' @ \
  "$fixtures/instructions.cg"
holds bench/measure-instructions.sh 'a / b' '' 1.500 -v a=3 -v b=2 @
holds bench/measure-instructions.sh 'r > bound' '' '[exit 1]' -v r=1.100 -v bound=1.2 @
holds bench/measure-instructions.sh 'r > bound' '' '' -v r=1.300 -v bound=1.2 @
holds bench/measure-drawing-emulated.sh '/^start_code/' $'host mmap_min_addr=0x10000\nstart_code   0x0000005500000000\nend_code     0x0000005500100000' \
  0x0000005500000000 @
holds bench/measure-drawing-emulated.sh '/runTicks/ {print $1}' $'0000000000001234 T _Z8runTicksiPKc\n0000000000002000 T main' \
  0000000000001234 @
holds bench/measure-drawing-emulated.sh 'bl\t' $'    1a00:\tbl\t1234 <_Z8runTicksiPKc>\n    1b00:\tbl\t1234 <_Z8runTicksiPKc>' 1a00 @
trace=$(for pc in 0ff0 1000 1004 1008 1010 1014; do echo "Trace 0: 0x7f00 [00000000/000000000000$pc/00000000/ff000000] f"; done)
holds bench/measure-drawing-emulated.sh '/^Trace/' "$trace" 3 -v from=0000000000001000 -v to=0000000000001010 @
holds bench/measure-drawing-emulated.sh '/^Trace/' "$(head -n 3 <<<"$trace")" '[exit 1]' -v from=0000000000001000 \
  -v to=0000000000001010 @
holds bench/measure-windows.sh '/ctxt_switches/' $'voluntary_ctxt_switches:\t10\nnonvoluntary_ctxt_switches:\t5\nvoluntary_ctxt_switches:\t1' 16 @
holds bench/measure-windows.sh '{print $1}' '0123.456:trace:relay:Call user32.InvalidateRect() ret=140001234' 0123.456 -F: @
holds bench/measure-windows.sh 'tick period' $'1.000\n1.020\n1.040\n1.061\n1.080' \
  'tick period: mean 20.000 ms over 3 ticks (shortest 19.0, longest 21.0 ms)' @
holds bench/measure-windows.sh '(b - a) / 5' '' 5.0 -v a=10 -v b=35 @
holds bench/measure-windows.sh '($1 + $2) / ($4 + $5)' '1 2 3 4 5' 0.333333 @
holds bench/measure-windows.sh 'p / t, w / t, x / t' '' '20.0 10.0 5.0' -v p=2000000 -v w=1000000 -v x=500000 -v t=100 @
holds bench/measure-placement.sh '{print $4}' '  Absolute upper-left X:  10' 10 @
holds bench/measure-placement.sh '/Width:/ {print $2}' "$xwininfo" 141 @
holds bench/measure-placement.sh '/Height:/ {print $2}' "$xwininfo" 146 @
holds bench/measure-placement.sh 'v / 2' '' 3.5 -v v=7 @
holds bench/measure-cpu-pairs.sh '$1 / $3' '10 1 4 2' 2.5 @
holds bench/measure-cpu-pairs.sh 't = s * 50' '' '5.0 2.5' -v c=500000 -v x=250000 -v s=2 @
holds bench/profile-windows.sh 'samples' '' '40 samples: 1000 us of CPU a tick, the process and the wineserver together' \
  -v n=40 -v t=10 @
holds bench/measure-common.sh '{s += $1}' $'3000000000 1 2\n2000000000 3 4' 5000000000 @
holds bench/measure-common.sh 'function at(q)' $'1\n2\n3\n4\n5' 'median 3.000, quartiles 2.000 - 4.000' @
holds bench/measure-common.sh 'printf format' $'1\n2\n3\n4' '2 ms, largest 4 ms, of 4' -v format='%s ms, largest %s ms, of %s' @
holds test.sh '"  " $0' $'a\nb' $'  a\n  b' @
# debian/tests: the first run of other colours than the window's, in ImageMagick's txt: format.
holds debian/tests/window 'c != bg' $'# ImageMagick pixel enumeration: 1,6,255,srgb\n0,0: (240,240,240)  #F0F0F0  srgb(240,240,240)\n0,1: (240,240,240)  #f0f0f0  srgb(240,240,240)\n0,2: (0,0,0)  #000000  black\n0,3: (173,173,173)  #ADADAD  srgb(173,173,173)\n0,4: (240,240,240)  #F0F0F0  srgb(240,240,240)\n0,5: (0,0,0)  #000000  black' \
  '2 4' -v bg='#F0F0F0' @

for key in "${!programs[@]}"; do
  [ -n "${covered[$key]:-}" ] || fail "${key%/*}: no case runs the awk program: ${programs[$key]}"
done
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
