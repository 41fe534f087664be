#!/usr/bin/env bash
# Times the duplicate search of velorin-scan against jdupes and rmlint on one folder, warm and, where
# /proc/sys/vm/drop_caches is writable, cold, in interleaved rounds (each round runs every tool once,
# starting with another tool each time), and checks that the three report the same groups. Prints
# for each tool and temperature the median and best wall seconds and the median CPU seconds (user
# plus system: what the run costs when the machine is shared), then the groups and files each tool
# found and velorin-scan's bytes hashed.
# When DIR does not exist it is made first: about 2.2 GB in 20,450 files (150 random 4 MiB files
# twice, 100 unique 4 MiB files, 50 4 MiB files sharing their first and last 64 KiB, 15,000 random
# 1-32 KiB files and 5,000 copies of them over 100 folders).
# Installs the Debian packages jdupes and rmlint when they are missing.
#
#   bench/compare-duplicates.sh DIR [build-dir]        (RUNS=5 rounds by default)
set -euo pipefail
dir="${1:?usage: compare-duplicates.sh DIR [build-dir]}"
build="${2:-build}"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing jdupes rmlint python3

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

cold_possible=no
if [ -w /proc/sys/vm/drop_caches ]; then cold_possible=yes; fi

python3 - "$dir" "$build" "$runs" "$cold_possible" <<'PY'
import os, shlex, statistics, subprocess, sys, time
folder, build, runs, cold_possible = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "yes"
velorin = os.path.join(build, "bin", "velorin-scan")
listing = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"compare-duplicates-rmlint-{os.getpid()}.txt")
tools = {
    "velorin-scan": [velorin, "--duplicates", "--min-bytes", "1", folder],
    "jdupes": ["jdupes", "-r", "-q", folder],
    # Not "-o fdupes:/dev/null": run as root, rmlint replaces its output file, and /dev/null with it.
    "rmlint": ["rmlint", "-T", "df", "-o", f"fdupes:{listing}", folder],
}

def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")

def timed(command, cold):
    if cold:
        drop_caches()
    before = os.times()
    start = time.perf_counter()
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    seconds = time.perf_counter() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return (seconds, cpu), out.decode("utf-8", "surrogateescape")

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

# The groups each tool reports, from one untimed run each.
_, text = timed(tools["velorin-scan"], False)
found = {}
found["velorin-scan"], summary = velorin_groups(text)
_, text = timed(tools["jdupes"], False)
found["jdupes"] = fdupes_groups(text)
timed(tools["rmlint"], False)
with open(listing) as f:
    found["rmlint"] = fdupes_groups(f.read())
print(f"folder={folder} rounds={runs}")
for name, groups in found.items():
    print(f"{name:13} groups={len(groups)} files={sum(len(g) for g in groups)}")
print(f"velorin-scan {summary}")
same = found["velorin-scan"] == found["jdupes"] == found["rmlint"]
print("same groups: " + ("yes" if same else "NO"))

names = list(tools)
temperatures = ["warm"] + (["cold"] if cold_possible else [])
for temperature in temperatures:
    times = {name: [] for name in names}
    cpus = {name: [] for name in names}
    for round_number in range(runs):
        for step in range(len(names)):
            name = names[(round_number + step) % len(names)]
            (seconds, cpu), _ = timed(tools[name], temperature == "cold")
            times[name].append(seconds)
            cpus[name].append(cpu)
    for name in names:
        print(f"{temperature} {name:13} median_seconds={statistics.median(times[name]):.3f} "
              f"best_seconds={min(times[name]):.3f} median_cpu_seconds={statistics.median(cpus[name]):.3f}")
    ratios = [v / j for v, j in zip(times["velorin-scan"], times["jdupes"])]
    print(f"{temperature} velorin-scan/jdupes median_ratio={statistics.median(ratios):.2f}")
os.remove(listing)
sys.exit(0 if same else 1)
PY
