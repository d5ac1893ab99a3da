#!/usr/bin/env python3
# Runs clang-tidy over every source file of ours in a configured build: the program, the
# platform sides, the tools, the tests and the benchmarks, in every folder below them.
# Prints the findings and fails when there are any.
# Usage: scripts/clang-tidy.py BUILD_DIR [JOBS]
#
# A file that several targets compile (a side's suite, the shared test main, the shared
# platform files) has a compile command in each, and clang-tidy would check it once per
# command, for the same findings. So each file is checked with the first of its commands.
#
# clang-tidy's verdict on a file follows from what it reads: the file and every header it
# includes, as clang sees them; the compile command; the .clang-tidy files; and clang-tidy
# itself. A file found clean is noted under a digest of all of that, and is not checked
# again while the digest stays the same; checking all files takes twenty minutes of CPU,
# looking them up a few seconds. Any change to the file, to a header it includes (ours, Qt's,
# GoogleTest's, the compiler's), to its flags, to the checks or to clang-tidy's build gives
# another digest, and the file is checked again.
#
# The notes are kept outside the source, in the user's cache folder:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/prism-demo/clang-tidy/, a file for each digest
# (PRISM_CLANG_TIDY_CACHE names another folder; set empty, it turns the notes off). The
# digest holds no path of the checkout or of the build folder: both are replaced by fixed
# names in the compile command, in the list of headers and in generated files' contents.
# So the notes work:
#   - for any checkout of this source, wherever it lies and wherever its build folder is,
#     on the same machine and with the same cache folder (the same user): a fresh clone, as
#     CI makes on every run, skips each file that an earlier run of that user found clean
#     as it stands, in whichever checkout;
#   - on another machine only with a copy of the notes and the same packages, byte for byte.
# They do not work, and every file is checked:
#   - on a new machine, for another user, in a fresh container or chroot (an empty cache);
#   - for a build with other flags (a Debug build, the sanitizers' build), until that build
#     has been checked once;
#   - where clang-scan-deps, which comes with clang-tidy, is missing: without the list of
#     headers there is no digest;
#   - where the cache folder cannot be written (a warning says so).
# After a package upgrade that changes a header or clang-tidy, the files that read it are
# checked again. A note unused for 60 days is removed.
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Part of every digest: change it when the way clang-tidy is run below changes.
METHOD = 'clang-tidy -p DB --quiet FILE, one command per file'
TOP_FOLDERS = ('app', 'Unit1', 'platform', 'tools', 'tests', 'bench')
# Notes that no run has used for this long belong to sources and packages long gone.
UNUSED_DAYS = 60


def usage():
    sys.exit('usage: scripts/clang-tidy.py BUILD_DIR [JOBS]')


if len(sys.argv) not in (2, 3) or not os.path.isdir(sys.argv[1]):
    usage()
try:
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else len(os.sched_getaffinity(0))
except ValueError:
    usage()
if jobs < 1:
    usage()
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1])

found = shutil.which('clang-tidy')
if not found:
    sys.exit('clang-tidy: not installed (scripts/install-deps.sh installs it)')
tidy = os.path.realpath(found)


def cache_folder():
    if 'PRISM_CLANG_TIDY_CACHE' in os.environ:
        return os.environ['PRISM_CLANG_TIDY_CACHE'] or None
    # The XDG rule: a relative XDG_CACHE_HOME is to be ignored.
    base = os.environ.get('XDG_CACHE_HOME', '')
    if not os.path.isabs(base):
        base = os.path.join(os.path.expanduser('~'), '.cache')
    return os.path.join(base, 'prism-demo', 'clang-tidy')


cache = cache_folder()
if cache:
    try:
        os.makedirs(cache, exist_ok=True)
    except OSError as error:
        print(f'clang-tidy: cannot keep notes of clean files in {cache} ({error.strerror}); checking every file')
        cache = None

# The files of ours, each with the first of its commands, in a database of their own. CMake
# names the checkout as it really is, which may not be as it was reached.
roots = sorted({root, os.path.realpath(root)}, key=len, reverse=True)
ours = re.compile('(' + '|'.join(re.escape(r) for r in roots) + r')/((' + '|'.join(TOP_FOLDERS)
                  + r')/(.+/)?[^/]+\.cpp)$')
seen, entries, relatives = set(), [], {}
with open(os.path.join(build, 'compile_commands.json')) as f:
    for entry in json.load(f):
        path = entry['file']
        match = ours.match(path)
        if '_autogen/' in path or not match or path in seen:
            continue
        seen.add(path)
        entries.append(entry)
        relatives[path] = match.group(2)
if not entries:
    sys.exit(f'clang-tidy: no source file of ours in {build}/compile_commands.json')
tidy_dir = os.path.join(build, 'clang-tidy')
os.makedirs(tidy_dir, exist_ok=True)
database = os.path.join(tidy_dir, 'compile_commands.json')
with open(database, 'w') as f:
    json.dump(entries, f, indent=1)

# The build folder first, as it usually lies inside the checkout; each folder both as it was
# named and as it really is, since CMake and the dependency scanner may give either. A path
# counts only whole: /src/prism is not a part of /src/prism-2.
places = {}
for path, name in ((root, '@ROOT@'), (build, '@BUILD@')):
    for form in {path, os.path.realpath(path)}:
        places.setdefault(form, name)
order = sorted(places, key=len, reverse=True)
place_text = re.compile('|'.join(re.escape(p) for p in order) + r'(?![\w.+-])')
place_bytes = re.compile(place_text.pattern.encode())


def placeless(text):
    return place_text.sub(lambda m: places[m.group(0)], text)


def placeless_bytes(data):
    return place_bytes.sub(lambda m: places[m.group(0).decode()].encode(), data)


def ours_or_built(path):
    return any(path == p or path.startswith(p + '/') for p in places)


digests = {}


def file_digest(path, fresh=False):
    # Generated files in the build folder may name the folders they were made from; with
    # those names taken out, two checkouts of the same source read the same.
    if fresh or path not in digests:
        with open(path, 'rb') as f:
            data = f.read()
        if ours_or_built(path):
            data = placeless_bytes(data)
        digests[path] = hashlib.sha256(data).hexdigest()
    return digests[path]


# clang-tidy itself: its program and the LLVM libraries that hold its checks.
tool = hashlib.sha256(METHOD.encode())
tool.update(subprocess.run([tidy, '--version'], capture_output=True, text=True).stdout.encode())
libraries = subprocess.run(['ldd', tidy], capture_output=True, text=True).stdout
for library in [tidy] + sorted(re.findall(r'=> (\S*/lib(?:clang-cpp|LLVM)[^ ]*)', libraries)):
    tool.update(file_digest(os.path.realpath(library)).encode())
configs = [os.path.join(root, '.clang-tidy')]
for top in TOP_FOLDERS:
    configs += [os.path.join(folder, '.clang-tidy') for folder, _, names in os.walk(os.path.join(root, top))
                if '.clang-tidy' in names]
for path in sorted(configs, key=lambda p: os.path.relpath(p, root)):
    tool.update(os.path.relpath(path, root).encode() + b'\0' + file_digest(path).encode())
tool = tool.hexdigest()

# What each file includes, as clang sees it, from the dependency scanner that comes with
# clang-tidy; without it there is no digest, and every file is checked.
includes = {}
scanner = os.path.join(os.path.dirname(tidy), 'clang-scan-deps')
if cache and not os.path.exists(scanner):
    print(f'clang-tidy: no {scanner} to list the headers each file reads; checking every file')
if cache and os.path.exists(scanner):
    scan = subprocess.run([scanner, '-compilation-database', database, '-j', str(jobs)],
                          capture_output=True, text=True)
    for rule in scan.stdout.replace('\\\n', ' ').splitlines():
        if ':' not in rule:
            continue
        deps = [d.replace('\0', ' ') for d in rule.split(':', 1)[1].replace('\\ ', '\0').split()]
        if deps:
            includes[os.path.realpath(deps[0])] = [os.path.realpath(d) for d in deps]


def digest(entry, fresh=False):
    # fresh: our own files read again, as they may have been edited since the first reading.
    deps = includes.get(os.path.realpath(entry['file']))
    if not deps:
        return None
    h = hashlib.sha256(tool.encode())
    command = entry.get('command') or ' '.join(entry.get('arguments', []))
    h.update(placeless(entry['directory'] + '\0' + command).encode())
    for dep in deps:
        h.update(b'\0' + placeless(dep).encode() + b'\0' + file_digest(dep, fresh and ours_or_built(dep)).encode())
    return h.hexdigest()


def note_path(key):
    return os.path.join(cache, key)


def noted_clean(key):
    path = note_path(key)
    if not os.path.exists(path):
        return False
    try:
        os.utime(path)  # used: kept from the pruning below
    except OSError:
        pass
    return True


def note_clean(key, relative):
    # Written beside and renamed, so that a run cut short, or two runs at once, leave
    # whole notes only. The content is for a reader; only the name counts.
    try:
        fd, part = tempfile.mkstemp(dir=cache, prefix='.part-')
        with os.fdopen(fd, 'w') as f:
            f.write(relative + '\n')
        os.replace(part, note_path(key))
    except OSError as error:
        print(f'clang-tidy: could not note {relative} as clean ({error.strerror})')


to_check = []
for entry in entries:
    key = digest(entry) if cache else None
    relative = relatives[entry['file']]
    if not (key and noted_clean(key)):
        to_check.append((entry, key, relative))

lock = threading.Lock()
findings = []


def check(item):
    entry, key, relative = item
    started = time.monotonic()
    run = subprocess.run([tidy, '-p', tidy_dir, '--quiet', entry['file']], capture_output=True, text=True)
    seconds = time.monotonic() - started
    with lock:
        if run.returncode == 0:
            print(f'  {relative}: clean ({seconds:.0f} s)', flush=True)
            # Noted as it goes, so that a run cut short keeps what it found; and only if the
            # file and our headers still read as they did before the check, since clang-tidy
            # may have read an edit made meanwhile.
            if key and digest(entry, fresh=True) == key:
                note_clean(key, relative)
        else:
            print(f'  {relative}: findings ({seconds:.0f} s)', flush=True)
            findings.append((relative, run.returncode, run.stdout + run.stderr))


started = time.monotonic()
print(f'clang-tidy: {len(entries)} files, {len(entries) - len(to_check)} unchanged since found clean, '
      f'checking {len(to_check)}' + (f' (clean files noted in {cache})' if cache else ''), flush=True)
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    list(pool.map(check, to_check))

if cache:
    unused = time.time() - UNUSED_DAYS * 86400
    for name in os.listdir(cache):
        path = os.path.join(cache, name)
        try:
            if os.path.getmtime(path) < unused:
                os.remove(path)
        except OSError:
            pass

print(f'clang-tidy: {len(entries)} files, {len(entries) - len(to_check)} unchanged since found clean, '
      f'{len(to_check)} checked in {time.monotonic() - started:.0f} s, {len(findings)} with findings')
if findings:
    lines = set()
    for relative, status, output in findings:
        diagnostics = [line for line in output.splitlines() if 'error:' in line or 'warning:' in line]
        # A crash or a bad command says nothing in that form; its own last words, then.
        lines.update(diagnostics or [f'{relative}: clang-tidy ended with status {status}'] +
                     [f'{relative}: ' + line for line in output.splitlines()[-5:]])
    print('\n'.join(sorted(lines)))
    sys.exit(1)
