#!/usr/bin/env bash
# Times reopening a saved scan against scanning again, and against reading the other tools' exports:
# velorin-scan TREE, velorin-scan --open of its saved file, gdu -n -f of a gdu export (an import that
# builds the tree) and ncdu -0 -f of an ncdu export written to /dev/null (ncdu streams its export
# through without building a tree: a lower bound for reading an export at all). Warm caches, rounds
# that run every tool once in turn; prints median and best wall seconds and peak memory, the file
# sizes, and the median per-round ratio of the scan's time to the open's.
# Installs the Debian packages gdu, ncdu and time when they are missing.
#
#   bench/compare-saved-scan.sh TREE [build-dir]
set -euo pipefail
tree="${1:?usage: compare-saved-scan.sh TREE [build-dir]}"
build="${2:-build}"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing gdu ncdu time

work="$(mktemp -d)"
results="$work/results"
trap 'rm -rf "$work"' EXIT

# The files every reader opens, written once (this also warms the caches).
saved_line="$("$build/bin/velorin-scan" --save "$work/scan.dscan" "$tree" | grep '^saved ')"
gdu -n -o "$work/gdu.json" "$tree" > /dev/null
ncdu -0 -o "$work/ncdu.json" "$tree"
items="$("$build/bin/velorin-scan" --open "$work/scan.dscan" | tail -n 1 | sed -E 's/.* items=([0-9]+).*/\1/')"
echo "tree=$tree items=$items rounds=$runs"
echo "$saved_line"
echo "file_bytes velorin=$(stat -c %s "$work/scan.dscan") gdu=$(stat -c %s "$work/gdu.json") ncdu=$(stat -c %s "$work/ncdu.json")"

names=("velorin-scan" "velorin-scan --open" "gdu -n -f" "ncdu -0 -f")
commands=("$build/bin/velorin-scan $tree" "$build/bin/velorin-scan --open $work/scan.dscan"
          "gdu -n -f $work/gdu.json" "ncdu -0 -f $work/ncdu.json -o /dev/null")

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

for round in $(seq 0 $((runs - 1))); do
    for step in "${!commands[@]}"; do run_once $(((round + step) % ${#commands[@]})) >> "$results"; done
done

for index in "${!names[@]}"; do
    awk -v want="$index" -v n="${names[$index]}" -v items="$items" '
        $1 == want { t[++k] = $2; r[k] = $3 }
        END {
            best = 1; for (j = 2; j <= k; ++j) if (t[j] < t[best]) best = j
            for (j = 1; j <= k; ++j) s[j] = t[j]
            asort(s); median = (k % 2) ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
            printf "%-20s median_seconds=%.3f best_seconds=%.3f items_per_second=%.0f peak_rss_bytes=%d\n",
                   n, median, t[best], items / median, r[best]
        }' "$results"
done
# The ratios the open is judged by, round by round.
awk '$1 == 0 { s[++a] = $2 } $1 == 1 { o[++b] = $2 } $1 == 2 { g[++c] = $2 } $1 == 3 { n[++d] = $2 }
     END {
         for (j = 1; j <= a; ++j) { rs[j] = s[j] / o[j]; rg[j] = g[j] / o[j]; rn[j] = n[j] / o[j] }
         asort(rs); asort(rg); asort(rn)
         m = (a % 2) ? (a + 1) / 2 : a / 2
         printf "median per round: scan / open %.1f; gdu import / open %.1f; ncdu read / open %.1f\n", rs[m], rg[m], rn[m]
     }' "$results"
