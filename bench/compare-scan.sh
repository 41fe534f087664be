#!/usr/bin/env bash
# Times velorin-scan against du -s, gdu -n -p and the plain 8-thread getdents64 + statx walk on
# one warm tree, in rounds that run every tool once, and prints for each its median and best wall
# seconds, items per second (at the median) and peak memory per node; then the median over the
# rounds of velorin-scan's time to the plain walk's. The plain walk also runs oldest folder first,
# the order velorin-scan keeps.
# Items per second of du and gdu use the item count of velorin-scan (they scan the same tree).
# Installs the Debian packages gdu and time when they are missing.
#
#   bench/compare-scan.sh TREE [build-dir]
set -euo pipefail
tree="${1:?usage: compare-scan.sh TREE [build-dir]}"
build="${2:-build}"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing gdu time

# Warm the caches once with every tool before anything is timed.
"$build/bin/plain-walk" "$tree" > /dev/null
du -s "$tree" > /dev/null

items="$("$build/bin/velorin-scan" "$tree" | tail -n 1 | sed -E 's/.* items=([0-9]+).*/\1/')"
echo "tree=$tree items=$items rounds=$runs (each round runs every tool once, in turn, so that a change"
echo "in the machine's load touches them alike; median and best wall time, peak memory of the best run)"

names=("velorin-scan" "plain-walk" "plain-walk fifo" "du -s" "gdu -n -p")
commands=("$build/bin/velorin-scan $tree" "$build/bin/plain-walk $tree 8" "$build/bin/plain-walk $tree 8 fifo"
          "du -s $tree" "gdu -n -p $tree")
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

# One timed run: prints "index seconds peak-bytes". time(1) gives hundredths of a second, so the wall
# time is taken in nanoseconds around it.
run_once() {
    local index="$1" start end out
    start="$(date +%s%N)"
    # shellcheck disable=SC2086 # the command is split into its words on purpose
    out="$( { /usr/bin/time -f 'TIME %M' ${commands[$index]} > /dev/null; } 2>&1 | grep '^TIME')"
    end="$(date +%s%N)"
    echo "$index $(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f", (b - a) / 1e9}') $(echo "$out" | awk '{print $2 * 1024}')"
}

# Each round starts with another tool, so that no tool always follows the same one (gdu leaves
# hundreds of megabytes freed behind it).
for round in $(seq 0 $((runs - 1))); do
    for step in "${!commands[@]}"; do run_once $(((round + step) % ${#commands[@]})) >> "$results"; done
done

# Sorts a[1..n] in place: plain POSIX awk (Debian's default, mawk, has no asort).
sort_awk='function sortn(a, n,    i, j, v) { for (i = 2; i <= n; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v } }'

for index in "${!names[@]}"; do
    awk -v want="$index" -v n="${names[$index]}" -v items="$items" "$sort_awk"'
        $1 == want { t[++k] = $2; r[k] = $3 }
        END {
            best = 1; for (j = 2; j <= k; ++j) if (t[j] < t[best]) best = j
            for (j = 1; j <= k; ++j) s[j] = t[j]
            sortn(s, k); median = (k % 2) ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
            printf "%-15s median_seconds=%.3f best_seconds=%.3f items_per_second=%.0f peak_rss_bytes=%d bytes_per_node=%.1f\n",
                   n, median, t[best], items / median, r[best], r[best] / items
        }' "$results"
done
# The ratio the scan engine is judged by, round by round.
awk "$sort_awk"'$1 == 0 { v[++a] = $2 } $1 == 1 { p[++b] = $2 } $1 == 2 { f[++c] = $2 }
     END {
         for (j = 1; j <= a; ++j) { rp[j] = v[j] / p[j]; rf[j] = v[j] / f[j] }
         sortn(rp, a); sortn(rf, a)
         m = (a % 2) ? (a + 1) / 2 : a / 2
         printf "velorin-scan / plain-walk, median of the rounds: %.3f; / plain-walk fifo: %.3f\n", rp[m], rf[m]
     }' "$results"
