#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 or 13 machine, builds, and runs every test: the static
# checks, the whole suite, and the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

scripts/install-deps.sh

echo "== clang-format"
# Every source file of ours, found without git: the source may come from an archive.
find app Unit1 platform tools tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
# The Windows program, cross-built, which the suite tests in Wine; the web page, which it
# tests in Chromium, driven by puppeteer-core as its lock file pins it.
scripts/build-windows.sh
scripts/build-web.sh
scripts/install-web-driver.sh build/web-test
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang-tidy"
run-clang-tidy -p build -quiet -j "$jobs" '^(?!.*_autogen/).*/(app|Unit1|platform|tools|tests|bench)/[^/]*\.cpp$' \
  >build/clang-tidy.log 2>&1 || { grep -E 'error:|warning:' build/clang-tidy.log | sort -u; exit 1; }

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRISM_SANITIZE=ON
cmake --build build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
