#!/usr/bin/env bash
# Times velorin-scan against du -s, gdu -n -p and the plain 8-thread getdents64 + statx walk on
# one warm tree, and prints wall seconds, items per second and peak memory per node for each. The
# plain walk also runs oldest folder first, the order velorin-scan keeps.
# Items per second of du and gdu use the item count of velorin-scan (they scan the same tree).
# Installs the Debian packages gdu and time when they are missing.
#
#   bench/compare-scan.sh TREE [build-dir]
set -euo pipefail
tree="${1:?usage: compare-scan.sh TREE [build-dir]}"
build="${2:-build}"
runs="${RUNS:-3}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing gdu time

# Warm the caches once with every tool before anything is timed.
"$build/bin/plain-walk" "$tree" > /dev/null
du -s "$tree" > /dev/null

items="$("$build/bin/velorin-scan" "$tree" | tail -n 1 | sed -E 's/.* items=([0-9]+).*/\1/')"
echo "tree=$tree items=$items runs=$runs (best wall time of the runs, its peak memory)"

measure() {
    local name="$1"; shift
    local best="" bestRss=""
    for _ in $(seq "$runs"); do
        local out
        # time(1) gives hundredths of a second; the wall time is taken in nanoseconds around it.
        local start end
        start="$(date +%s%N)"
        out="$( { /usr/bin/time -f 'TIME %M' "$@" > /dev/null; } 2>&1 | grep '^TIME')"
        end="$(date +%s%N)"
        local seconds rss
        seconds="$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f", (b - a) / 1e9}')"
        rss="$(echo "$out" | awk '{print $2 * 1024}')"
        if [[ -z "$best" ]] || awk "BEGIN{exit !($seconds < $best)}"; then best="$seconds"; bestRss="$rss"; fi
    done
    awk -v n="$name" -v s="$best" -v r="$bestRss" -v i="$items" \
        'BEGIN{printf "%-15s seconds=%.3f items_per_second=%.0f peak_rss_bytes=%d bytes_per_node=%.1f\n", n, s, (s > 0 ? i / s : 0), r, r / i}'
}

measure "velorin-scan" "$build/bin/velorin-scan" "$tree"
measure "plain-walk" "$build/bin/plain-walk" "$tree" 8
measure "plain-walk fifo" "$build/bin/plain-walk" "$tree" 8 fifo
measure "du -s" du -s "$tree"
measure "gdu -n -p" gdu -n -p "$tree"
