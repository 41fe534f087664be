#!/usr/bin/env bash
# Times the duplicate search of velorin-scan against jdupes, rmlint and fdupes on one folder, in
# interleaved rounds (each round runs every tool once, starting with another tool each time), and
# checks that the four report the same groups:
#  - warm, every file of at least one byte (velorin-scan --min-bytes 1), after every file was read once;
#  - cold, files of at least 1,000,000 bytes (velorin-scan's default, rmlint -s 1000000, jdupes
#    -X size+=:1000000, fdupes -G 1000000), with the folder's own pages evicted from the page cache
#    before each run, file by file (posix_fadvise POSIX_FADV_DONTNEED): the rest of the machine's
#    cache, and every other job on it, is left alone.
# Prints the tools' versions and the folder's size, then for each tool and temperature the median,
# best and worst wall seconds, the median CPU seconds (user plus system: what the run costs when the
# machine is shared) and the median peak memory, then velorin-scan's per-round ratio to each peer
# (median, lowest and highest), the groups and files each tool found and velorin-scan's bytes hashed.
# When DIR does not exist it is made first: about 2.2 GB in 20,450 files (150 random 4 MiB files
# twice, 100 unique 4 MiB files, 50 4 MiB files sharing their first and last 64 KiB, 15,000 random
# 1-32 KiB files and 5,000 copies of them over 100 folders).
# Every tool runs at the priority velorin-scan's readers take (nice 10, best-effort I/O level 7), so
# that on a shared machine the tools compete for it alike; PRIORITY=own runs each as it starts.
# Installs the Debian packages jdupes, rmlint and fdupes when they are missing.
#
#   bench/compare-duplicates.sh DIR [build-dir]   (RUNS=5 rounds by default; TEMPERATURES="warm cold"; PRIORITY=same|own)
set -euo pipefail
dir="${1:?usage: compare-duplicates.sh DIR [build-dir]}"
build="${2:-build}"
runs="${RUNS:-5}"
temperatures="${TEMPERATURES:-warm cold}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing jdupes rmlint fdupes python3 time

if [ ! -e "$dir" ]; then
    echo "making the duplicate set in $dir"
    python3 - "$dir" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(21)
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
mib4 = 4 << 20
for i in range(150):
    data = os.urandom(mib4)
    write(f"{root}/big/pairs-a/{i:03}.bin", data)
    write(f"{root}/big/pairs-b/{i:03}.bin", data)
for i in range(100):
    write(f"{root}/big/unique/{i:03}.bin", os.urandom(mib4))
head, tail = os.urandom(65536), os.urandom(65536)
for i in range(50):
    write(f"{root}/big/same-ends/{i:03}.bin", head + os.urandom(mib4 - 131072) + tail)
small = []
for i in range(15000):
    path = f"{root}/small/{i // 150:03}/{i:05}.dat"
    data = os.urandom(rng.randint(1024, 32768))
    write(path, data)
    small.append(data)
for i, source in enumerate(rng.sample(range(15000), 5000)):
    write(f"{root}/copies/{i % 100:03}/{i:04}.dat", small[source])
PY
    sync
fi

priority="${PRIORITY:-same}"
revision="$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --short HEAD 2> /dev/null || echo unknown)"
python3 - "$dir" "$build" "$runs" "$temperatures" "$revision" "$priority" <<'PY'
import os, shlex, statistics, subprocess, sys, time
folder, build, runs, temperatures, revision, priority = sys.argv[1:7]
runs, temperatures = int(runs), temperatures.split()
prefix = ["nice", "-n", "10", "ionice", "-c", "2", "-n", "7"] if priority == "same" else []
velorin = os.path.join(build, "bin", "velorin-scan")
listing = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"compare-duplicates-rmlint-{os.getpid()}.txt")
cold_min = 1_000_000

def tools(min_bytes):
    small = min_bytes <= 1
    return {
        "velorin-scan": [velorin, "--duplicates", "--min-bytes", str(min_bytes), folder],
        "jdupes": ["jdupes", "-r", "-q"] + ([] if small else ["-X", f"size+=:{min_bytes}"]) + [folder],
        # Not "-o fdupes:/dev/null": run as root, rmlint replaces its output file, and /dev/null with it.
        "rmlint": ["rmlint", "-T", "df", "-s", str(min_bytes), "-o", f"fdupes:{listing}", folder],
        "fdupes": ["fdupes", "-r", "-q"] + ([] if small else ["-G", str(min_bytes)]) + [folder],
    }

def files_of(root):
    for parent, _, names in os.walk(root):
        for name in names:
            yield os.path.join(parent, name)

def evict():
    # This folder's pages only; a file that cannot be opened keeps its pages.
    for path in files_of(folder):
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)

def read_all():
    for path in files_of(folder):
        try:
            with open(path, "rb") as f:
                while f.read(1 << 20):
                    pass
        except OSError:
            pass

peak_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"compare-duplicates-peak-{os.getpid()}.txt")

def timed(command, cold):
    """(wall seconds, CPU seconds, peak resident KiB) of one run, and its standard output."""
    if cold:
        evict()
    # GNU time reports the tool's own peak: a child forked from this interpreter would count the
    # interpreter's memory, which it holds until exec.
    start = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file] + prefix + command,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{command[0]} failed with {os.waitstatus_to_exitcode(status)}")
    with open(peak_file) as f:
        peak = int(f.read().split()[-1])
    return (seconds, usage.ru_utime + usage.ru_stime, peak), out.decode("utf-8", "surrogateescape")

def fdupes_groups(text):
    groups, current = [], []
    for line in text.splitlines():
        if line.strip():
            current.append(line)
        elif current:
            groups.append(frozenset(current))
            current = []
    if current:
        groups.append(frozenset(current))
    return set(groups)

def velorin_groups(text):
    groups, current, summary = [], None, ""
    for line in text.splitlines():
        if line.startswith("group "):
            current = []
            groups.append(current)
        elif line.startswith("member "):
            current.append(shlex.split(line[len("member "):])[0])
        elif line.startswith("duplicates "):
            summary = line
    return {frozenset(g) for g in groups}, summary

def groups_of(name, text):
    if name == "velorin-scan":
        return velorin_groups(text)[0]
    if name == "rmlint":
        with open(listing) as f:
            return fdupes_groups(f.read())
    return fdupes_groups(text)

def first_line(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return result.stdout.decode("utf-8", "replace").strip().splitlines()[0]

print(f"versions: velorin-scan {revision} ({os.path.realpath(velorin)}); {first_line(['jdupes', '-v'])}; "
      f"rmlint {first_line(['rmlint', '--version'])}; {first_line(['fdupes', '--version'])}")
sizes = [os.lstat(path).st_size for path in files_of(folder)]
big = [size for size in sizes if size >= cold_min]
print(f"folder={folder} files={len(sizes)} bytes={sum(sizes)} files_from_1MB={len(big)} bytes_from_1MB={sum(big)} "
      f"rounds={runs} priority={priority} cpus={os.cpu_count()} load={' '.join(f'{l:.1f}' for l in os.getloadavg())}")

agreed = True
read_all()
for temperature in temperatures:
    cold = temperature == "cold"
    commands = tools(cold_min if cold else 1)
    names = list(commands)
    # The groups each tool reports, from one untimed run each, at this temperature.
    found, summary = {}, ""
    for name in names:
        _, text = timed(commands[name], cold)
        found[name] = groups_of(name, text)
        if name == "velorin-scan":
            summary = velorin_groups(text)[1]
    for name, groups in found.items():
        print(f"{temperature} {name:13} groups={len(groups)} files={sum(len(g) for g in groups)}")
    print(f"{temperature} velorin-scan {summary}")
    same = all(found[name] == found["velorin-scan"] for name in names)
    agreed = agreed and same
    print(f"{temperature} same groups: " + ("yes" if same else "NO"))

    times = {name: [] for name in names}
    cpus = {name: [] for name in names}
    peaks = {name: [] for name in names}
    for round_number in range(runs):
        for step in range(len(names)):
            name = names[(round_number + step) % len(names)]
            (seconds, cpu, peak), text = timed(commands[name], cold)
            if groups_of(name, text) != found[name]:
                print(f"{temperature} round {round_number}: {name} found other groups")
                agreed = False
            times[name].append(seconds)
            cpus[name].append(cpu)
            peaks[name].append(peak)
    for name in names:
        print(f"{temperature} {name:13} median_seconds={statistics.median(times[name]):.3f} "
              f"best_seconds={min(times[name]):.3f} worst_seconds={max(times[name]):.3f} "
              f"median_cpu_seconds={statistics.median(cpus[name]):.3f} "
              f"median_peak_mb={statistics.median(peaks[name]) / 1024:.1f}")
    for peer in names[1:]:
        ratios = [v / p for v, p in zip(times["velorin-scan"], times[peer])]
        cpu_ratios = [v / p for v, p in zip(cpus["velorin-scan"], cpus[peer])]
        print(f"{temperature} velorin-scan/{peer:7} median_ratio={statistics.median(ratios):.2f} "
              f"low={min(ratios):.2f} high={max(ratios):.2f} median_cpu_ratio={statistics.median(cpu_ratios):.2f}")
    best = [v / min(p[i] for p in (times[peer] for peer in names[1:])) for i, v in enumerate(times["velorin-scan"])]
    print(f"{temperature} velorin-scan/best-peer-of-round median_ratio={statistics.median(best):.2f} "
          f"low={min(best):.2f} high={max(best):.2f}")
for leftover in (listing, peak_file):
    if os.path.exists(leftover):
        os.remove(leftover)
print(f"load after: {' '.join(f'{l:.1f}' for l in os.getloadavg())}")
sys.exit(0 if agreed else 1)
PY
