#!/usr/bin/env bash
# The protections that the built programs carry, read from the files themselves:
#   Linux (prism-demo, prism-frames): hardening-check's every check: position-independent,
#     stack protector, fortified functions, read-only relocations, immediate binding, stack
#     clash protection and control-flow protection (CET);
#   Windows (prism-demo.exe): ASLR with high entropy, DEP, CET shadow-stack compatibility
#     where the linker can mark it, and the stack protector.
# hardening-check sees stack clash protection only in a function with a frame larger than a
# page, which the programs may not have, and sees CET only when every object linked carries
# its mark, which Debian 12's C library start files do not; there the compile units of ours
# are checked for the flags instead, in the debug information's record of how each was built.
# Usage: hardening_test.sh BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
build=$1
windows=$2

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Every compile unit of ours (C++) was built with FLAG, by the debug information.
units_built_with() {
  local binary=$1 flag=$2 producers
  producers=$(readelf --debug-dump=info "$binary" 2>/dev/null | grep -A0 'DW_AT_producer' | grep 'C++' || true)
  [ -n "$producers" ] || { echo "no debug information on how $binary was built"; return 1; }
  if grep -v -- "$flag" <<<"$producers" | grep -q .; then
    echo "compile units of $binary built without $flag:"
    grep -v -- "$flag" <<<"$producers" | head -n 3
    return 1
  fi
}
start_files_marked() {
  local crt
  crt=$(gcc -print-file-name=Scrt1.o)
  readelf -n "$crt" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'
}

for binary in "$build/prism-demo" "$build/tools/prism-frames"; do
  name=$(basename "$binary")
  report=$(hardening-check "$binary" 2>&1 || true)
  for protection in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
    'Read-only relocations' 'Immediate binding'; do
    check "$name: $protection" grep -q "^ $protection: yes" <<<"$report"
  done
  if grep -q '^ Stack clash protection: yes' <<<"$report"; then
    check "$name: Stack clash protection" true
  else
    check "$name: Stack clash protection (hardening-check: $(sed -n 's/^ Stack clash protection: //p' <<<"$report"); every unit built with -fstack-clash-protection)" \
      units_built_with "$binary" -fstack-clash-protection
  fi
  if [ "$(uname -m)" = x86_64 ]; then
    if start_files_marked; then
      check "$name: Control flow integrity" grep -q '^ Control flow integrity: yes' <<<"$report"
    else
      check "$name: Control flow integrity (the C library's start files carry no CET mark; every unit built with -fcf-protection)" \
        units_built_with "$binary" -fcf-protection
    fi
  fi
done

exe=$windows/prism-demo.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
check "prism-demo.exe: ASLR with high entropy (DYNAMIC_BASE, HIGH_ENTROPY_VA)" \
  bash -c 'grep -q DYNAMIC_BASE <<<"$1" && grep -q HIGH_ENTROPY_VA <<<"$1"' - "$characteristics"
check "prism-demo.exe: DEP (NX_COMPAT)" grep -q NX_COMPAT <<<"$characteristics"
# The linker marks CET compatibility in an extended DLL characteristics entry of the debug
# directory; a linker that has no --cetcompat cannot, and the build then goes without it.
if x86_64-w64-mingw32-ld --help | grep -q -- --cetcompat; then
  check "prism-demo.exe: compatible with CET shadow stacks" grep -q 'CETCOMPAT\|Extended DLL Characteristics' <<<"$headers"
fi
check "prism-demo.exe: stack protector (libssp's __stack_chk_fail linked in)" \
  bash -c 'x86_64-w64-mingw32-nm "$1" | grep -q " __stack_chk_fail$"' - "$windows/tree/prism-demo.exe"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
