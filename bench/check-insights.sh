#!/usr/bin/env bash
# Checks velorin-insights on a small fixture against an independent count, then runs it on a large
# folder for the GUI thread's longest gap.
# The fixture (made in a fresh temporary folder): 1 MB and larger files in groups of identical copies,
# copies below 1,000,000 bytes, copies inside a hidden folder, files of equal size and other content.
# The independent count groups the files of at least 1,000,000 bytes outside hidden folders by
# `sha256sum`; duplicateGroups is the number of groups of two or more, duplicatesTotal the allocated
# bytes of every copy but one.
#
#   bench/check-insights.sh [build-dir] [large-folder]     (large folder: / by default)
set -euo pipefail
build="${1:-build}"
large="${2:-/}"
tool="$build/bin/velorin-insights"
[ -x "$tool" ] || tool="$build/bench/velorin-insights"

fixture="$(mktemp -d)"
trap 'rm -rf "$fixture"' EXIT
python3 - "$fixture" <<'PY'
import os, sys
root = sys.argv[1]
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
one = os.urandom(1_500_000)
two = os.urandom(3_000_000)
small = os.urandom(999_999)
for folder in ("a", "b", "c"):
    write(f"{root}/{folder}/one.bin", one)
write(f"{root}/a/two.bin", two)
write(f"{root}/d/two-copy.bin", two)
write(f"{root}/a/small.bin", small)
write(f"{root}/b/small.bin", small)
write(f"{root}/.hidden/one.bin", one)
write(f"{root}/.hidden/two.bin", two)
write(f"{root}/e/same-size-1.bin", os.urandom(2_000_000))
write(f"{root}/e/same-size-2.bin", os.urandom(2_000_000))
write(f"{root}/e/unique.bin", os.urandom(1_200_000))
PY

expected="$(python3 - "$fixture" <<'PY'
import collections, os, subprocess, sys
root = sys.argv[1]
files = []
for folder, dirs, names in os.walk(root):
    dirs[:] = [d for d in dirs if not d.startswith(".")]
    files += [os.path.join(folder, n) for n in names if not n.startswith(".")]
files = [f for f in files if os.stat(f).st_size >= 1_000_000]
groups = collections.defaultdict(list)
for line in subprocess.run(["sha256sum", *files], capture_output=True, text=True, check=True).stdout.splitlines():
    digest, path = line.split(None, 1)
    groups[digest].append(path.lstrip("*"))
groups = [g for g in groups.values() if len(g) > 1]
total = sum((len(g) - 1) * os.stat(g[0]).st_blocks * 512 for g in groups)
print(f"duplicateGroups={len(groups)} duplicatesTotal={total}")
PY
)"
line="$("$tool" "$fixture" | grep '^result ')"
echo "fixture: $line"
echo "independent count: $expected"
for field in $expected; do
    if ! grep -q " $field " <<<" $line "; then
        echo "MISMATCH: expected $field" >&2
        exit 1
    fi
done
echo "fixture matches"

echo "large folder $large:"
"$tool" "$large"
