#!/usr/bin/env bash
# Runs clang-tidy over every source file of ours in a configured build: the program, the
# platform sides, the tools, the tests and the benchmarks, in every folder below them.
# Usage: scripts/clang-tidy.sh BUILD_DIR [JOBS]
#
# A file that several targets compile (a side's suite, the shared test main, the shared
# platform files) has a compile command in each, and clang-tidy would check it once per
# command, for the same findings. So it is given a database that keeps the first command of
# each file. Prints the findings and fails when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

tidy="$build/clang-tidy"
mkdir -p "$tidy"
python3 - "$build/compile_commands.json" "$tidy/compile_commands.json" "$root" <<'EOF'
import json, re, sys
source, target, root = sys.argv[1:]
ours = re.compile(re.escape(root) + r'/(app|Unit1|platform|tools|tests|bench)/(.+/)?[^/]+\.cpp$')
seen, kept = set(), []
for entry in json.load(open(source)):
    path = entry['file']
    if '_autogen/' in path or not ours.match(path) or path in seen:
        continue
    seen.add(path)
    kept.append(entry)
json.dump(kept, open(target, 'w'), indent=1)
EOF

if ! run-clang-tidy -p "$tidy" -quiet -j "$jobs" >"$tidy/clang-tidy.log" 2>&1; then
  grep -E 'error:|warning:' "$tidy/clang-tidy.log" | sort -u
  exit 1
fi
