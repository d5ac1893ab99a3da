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
# itself. A file found clean is noted in scripts/clang-tidy-clean.txt under a digest of all
# of that, and is not checked again while the digest stays the same: a fresh checkout whose
# files were checked as they stand takes seconds instead of twenty minutes of CPU. Any
# change to the file, to a header it includes (ours, Qt's, GoogleTest's, the compiler's), to
# its flags, to the checks or to clang-tidy's build gives another digest, and the file is
# checked again. The note is rewritten after each run, with the files' current digests
# only; commit it with the change.
import concurrent.futures, hashlib, json, os, re, shutil, subprocess, sys, threading

if len(sys.argv) not in (2, 3):
    sys.exit('usage: scripts/clang-tidy.py BUILD_DIR [JOBS]')
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1])
jobs = int(sys.argv[2]) if len(sys.argv) == 3 else len(os.sched_getaffinity(0))
# Part of every digest: change it when the way clang-tidy is run below changes.
METHOD = 'clang-tidy -p DB --quiet FILE, one command per file'
record_path = os.path.join(root, 'scripts', 'clang-tidy-clean.txt')
tidy_dir = os.path.join(build, 'clang-tidy')
os.makedirs(tidy_dir, exist_ok=True)

ours = re.compile(re.escape(root) + r'/(app|Unit1|platform|tools|tests|bench)/(.+/)?[^/]+\.cpp$')
seen, entries = set(), []
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    path = entry['file']
    if '_autogen/' in path or not ours.match(path) or path in seen:
        continue
    seen.add(path)
    entries.append(entry)
database = os.path.join(tidy_dir, 'compile_commands.json')
json.dump(entries, open(database, 'w'), indent=1)

def file_digest(path, cache={}):
    if path not in cache:
        with open(path, 'rb') as f:
            cache[path] = hashlib.sha256(f.read()).hexdigest()
    return cache[path]

def portable(text):
    # The same checkout in another folder gives the same digests.
    return text.replace(build, '@BUILD@').replace(root, '@ROOT@')

# clang-tidy itself: its program and the LLVM libraries that hold its checks.
tidy = os.path.realpath(shutil.which('clang-tidy'))
tool = hashlib.sha256(METHOD.encode())
tool.update(subprocess.run([tidy, '--version'], capture_output=True, text=True).stdout.encode())
libraries = subprocess.run(['ldd', tidy], capture_output=True, text=True).stdout
for library in [tidy] + sorted(re.findall(r'=> (\S*/lib(?:clang-cpp|LLVM)[^ ]*)', libraries)):
    tool.update(file_digest(os.path.realpath(library)).encode())
configs = [os.path.join(root, '.clang-tidy')]
for top in ('app', 'Unit1', 'platform', 'tools', 'tests', 'bench'):
    configs += [os.path.join(folder, '.clang-tidy') for folder, _, names in os.walk(os.path.join(root, top))
                if '.clang-tidy' in names]
for path in sorted(configs):
    tool.update(portable(path).encode() + b'\0' + file_digest(path).encode())
tool = tool.hexdigest()

# What each file includes, as clang sees it, from the dependency scanner that comes with
# clang-tidy; without it every file is checked.
includes = {}
scanner = os.path.join(os.path.dirname(tidy), 'clang-scan-deps')
if os.path.exists(scanner):
    scan = subprocess.run([scanner, '-compilation-database', database, '-j', str(jobs)],
                          capture_output=True, text=True)
    for rule in scan.stdout.replace('\\\n', ' ').splitlines():
        if ':' not in rule:
            continue
        deps = [d.replace('\0', ' ') for d in rule.split(':', 1)[1].replace('\\ ', '\0').split()]
        if deps:
            includes[os.path.realpath(deps[0])] = [os.path.realpath(d) for d in deps]

def digest(entry):
    deps = includes.get(os.path.realpath(entry['file']))
    if not deps:
        return None
    h = hashlib.sha256(tool.encode())
    h.update(portable(entry['directory'] + '\0' + entry.get('command', ' '.join(entry.get('arguments', [])))).encode())
    for dep in deps:
        h.update(b'\0' + portable(dep).encode() + b'\0' + file_digest(dep).encode())
    return h.hexdigest()

known = set()
if os.path.exists(record_path):
    known = {line.split()[0] for line in open(record_path) if line.strip() and not line.startswith('#')}

clean, to_check = {}, []
for entry in entries:
    key = digest(entry)
    relative = os.path.relpath(entry['file'], root)
    if key and key in known:
        clean[relative] = key
    else:
        to_check.append((entry, key, relative))

def write_record():
    with open(record_path + '.part', 'w') as f:
        f.write('# Files that clang-tidy found clean, by the digest of what it read (scripts/clang-tidy.py).\n')
        for relative in sorted(clean):
            f.write(f'{clean[relative]} {relative}\n')
    os.replace(record_path + '.part', record_path)

lock = threading.Lock()
findings = []
def check(item):
    entry, key, relative = item
    run = subprocess.run([tidy, '-p', tidy_dir, '--quiet', entry['file']], capture_output=True, text=True)
    with lock:
        if run.returncode == 0:
            if key:
                clean[relative] = key
                write_record()  # as it goes, so that a run cut short keeps what it found
        else:
            findings.append(run.stdout + run.stderr)

with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    list(pool.map(check, to_check))
write_record()
print(f'clang-tidy: {len(entries)} files, {len(entries) - len(to_check)} unchanged since found clean, '
      f'{len(to_check)} checked, {len(findings)} with findings')
if findings:
    lines = set()
    for output in findings:
        lines.update(l for l in output.splitlines() if 'error:' in l or 'warning:' in l)
    print('\n'.join(sorted(lines)))
    sys.exit(1)
