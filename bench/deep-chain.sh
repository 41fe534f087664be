#!/usr/bin/env bash
# Times velorin-scan beside du -s on chains of nested folders (one folder per level, 1,250 to
# 10,000 levels deep, a file at the bottom): the scan's time must grow with the depth, not with
# its square. Prints, per depth, the median wall seconds of each over the runs and their ratio.
#
#   bench/deep-chain.sh [build-dir] [depths...]     (RUNS=5 by default)
set -euo pipefail
build="${1:-build}"
shift || true
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(1250 2500 5000 10000)
runs="${RUNS:-5}"
scan="$build/bin/velorin-scan"
[ -x "$scan" ] || { echo "no $scan: build first" >&2; exit 1; }
work="$(mktemp -d /tmp/velorin-deep-chain-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Makes the chain by descriptors: its paths pass the system's path limit.
make_chain() {
    python3 - "$1" "$2" <<'PY'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for _ in range(depth):
    os.mkdir("d", dir_fd=fd)
    below = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = below
with os.fdopen(os.open("bottom", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "w") as f:
    f.write("x" * 4096)
os.close(fd)
PY
}

seconds() {
    local start end
    start="$(date +%s%N)"
    "$@" > /dev/null
    end="$(date +%s%N)"
    awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f\n", (b - a) / 1e9}'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for depth in "${depths[@]}"; do
    chain="$work/chain-$depth"
    make_chain "$chain" "$depth"
    items="$("$scan" "$chain" | tail -n 1 | sed -E 's/.* items=([0-9]+).*/\1/')"
    du -s "$chain" > /dev/null
    scan_times=() du_times=()
    for _ in $(seq "$runs"); do
        scan_times+=("$(seconds "$scan" "$chain")")
        du_times+=("$(seconds du -s "$chain")")
    done
    s="$(printf '%s\n' "${scan_times[@]}" | median)"
    d="$(printf '%s\n' "${du_times[@]}" | median)"
    awk -v depth="$depth" -v items="$items" -v s="$s" -v d="$d" \
        'BEGIN { printf "depth=%d items=%s velorin-scan_seconds=%.3f du_seconds=%.3f ratio=%.2f\n", depth, items, s, d, s / d }'
    rm -rf "$chain"
done
