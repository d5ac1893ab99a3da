#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 or 13 machine, builds, and runs every test: the static
# checks, the whole suite, and the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# --suite-only: the build and the whole suite, without clang-tidy and the sanitizers' pass
# (for a quicker look, as on a second Debian release).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
case "${1:-}" in
  "") suite_only=false ;;
  --suite-only) suite_only=true ;;
  *)
    echo "usage: $0 [--suite-only]" >&2
    exit 2
    ;;
esac

# Every file that a run writes belongs in the ignored build folders. Where the source is a git
# checkout and git is at hand, the state of the working tree is taken now and compared at the
# end; the source may also come from an archive, without .git, or git may be missing.
tree_state() {
  local entry status path
  git status --porcelain=v1 -z --untracked-files=all | while IFS= read -r -d '' entry; do
    status=${entry:0:2} path=${entry:3}
    # A rename or copy names its origin next.
    if [[ $status == [RC]* ]]; then IFS= read -r -d '' _; fi
    # With the content, so that a run that rewrites a file already changed is seen too.
    printf '%s\t%s\t%s\n' "$status" "$({ [ -f "$path" ] && sha256sum <"$path" | cut -d ' ' -f 1; } || echo -)" "$path"
  done
}
tree_before=
if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  tree_before=$(tree_state)
  tree_checked=yes
fi
check_tree() {
  [ -n "${tree_checked:-}" ] || return 0
  local changed
  changed=$(diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$(tree_state)") | sed -n 's/^[<>] //p' | cut -f 3- | grep -v '^$' | sort -u || true)
  if [ -n "$changed" ]; then
    echo "== the working tree"
    echo "FAIL - the run changed these files of the source tree, which it should leave as it found it" \
      "and write only into the ignored build folders (unless someone edited them meanwhile):"
    awk '{ print "  " $0 }' <<<"$changed"
    exit 1
  fi
}

scripts/install-deps.sh --arm64

echo "== clang-format"
# Every source file of ours, found without git: the source may come from an archive.
find app Unit1 platform tools tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror

echo "== build and test"
# Line tables only, enough for a backtrace or a profile: full debugging information would
# make every compile a third slower, for a build that is tested and measured, not debugged.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build
if ! $suite_only; then
  # The Debian package, the sanitizers' build and then clang-tidy, one after the other, start
  # now at the lowest priority, beside the other builds and the suite: much of the suite's
  # time goes to tests that run one at a time and wait for windows, browsers and Wine, which
  # leaves a core free. (The suite's tests hold with both cores busy.) The suite's package
  # test takes the package from there instead of building it while every other test waits;
  # what is left of the rest when the suite ends goes on at full speed.
  # -O1 for the sanitizers, as their own documentation advises: their reports stay exact, and
  # the build takes a fifth less time than at -O2 with full debugging information.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DPRISM_SANITIZE=ON
  rm -rf build/deb build/deb-arm64
  mkdir -p build/deb build/deb-arm64
  export PRISM_PACKAGE_BUILT_BESIDE=$PWD/build/deb PRISM_CROSS_PACKAGE_BUILT_BESIDE=$PWD/build/deb-arm64
  # A session of its own, so that it can be stopped as a whole. Where the kernel groups the
  # processes of each session (autogroups), a session shares the processors equally with
  # the others whatever its processes' nice value, unless its own is set too.
  setsid nice -n 19 bash -c '
    echo 19 >/proc/self/autogroup 2>/dev/null || true
    scripts/build-deb.sh build/deb/package >build/deb/build.log 2>&1
    echo $? >build/deb/status
    scripts/build-deb.sh --arch arm64 build/deb-arm64/package >build/deb-arm64/build.log 2>&1
    echo $? >build/deb-arm64/status
    cmake --build build-asan -j 1 && scripts/clang-tidy.py build 1' >build/background.log 2>&1 &
  background=$!
  trap 'kill -- -"$background" 2>/dev/null || true' EXIT
fi
# The Windows program, cross-built, which the suite tests in Wine; the web page, which it
# tests in Chromium, driven by puppeteer-core as its lock file pins it.
scripts/build-windows.sh
scripts/build-web.sh
scripts/install-web-driver.sh build/web-test
# The build for 64-bit ARM, cross-built, whose tests run under qemu-user after the suite:
# the core, the tools, the reference side and Qt's offscreen platform, and the package; its
# frames are held against those of the frame tool just built.
echo "== the build for 64-bit ARM"
cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DPRISM_NATIVE_FRAMES="$PWD/build/tools/prism-frames"
cmake --build build-arm64
echo "== the suite"
# What each test did, for scripts/compare-releases.sh, which holds two Debian releases' runs
# side by side.
ctest --test-dir build --output-on-failure -j "$jobs" --output-junit "$PWD/build/ctest-results.xml"
echo "== the suite on 64-bit ARM, under qemu-user"
ctest --test-dir build-arm64 --output-on-failure -j "$jobs" --output-junit "$PWD/build/ctest-results-arm64.xml"
if $suite_only; then
  check_tree
  exit 0
fi

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
# Ninja keeps what the background build finished, and takes up the rest.
kill -TERM -- -"$background" 2>/dev/null || true
wait "$background" 2>/dev/null || true
trap - EXIT
cmake --build build-asan
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
)

echo "== clang-tidy"
# Every file that the background run did not find clean yet.
scripts/clang-tidy.py build "$jobs"

check_tree
