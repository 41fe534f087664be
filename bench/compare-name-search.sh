#!/usr/bin/env bash
# Name search against grep. The names of a tree, one a line (`find TREE -printf '%f\n'`), are
# counted with `grep -F -i -c QUERY` (in the C locale and in a UTF-8 one, which folds more than
# ASCII case), and the same names are searched with `velorin-scan --open SAVED --find QUERY`, whose
# query_seconds is the search alone: the index is built once per opened scan, not per query. Rounds
# interleave the three so that a change in the machine's load touches them alike; every file is
# read once before anything is timed. Prints the median and best of each, velorin's index build
# time, and the median ratio of grep's time to the query's. grep's time is that of the whole
# process, so the rounds also time grep over an empty file: what starting grep costs on this
# machine, to be taken off where the comparison is close. grep's count goes to a file: with its output
# on /dev/null GNU grep stops at the first match, -c or not, and would time next to nothing.
# Prints grep's version and the size of what is searched first.
#
#   bench/compare-name-search.sh TREE QUERY [build-dir]
#   bench/compare-name-search.sh --names FILE --repeat N QUERY [build-dir]
#
# The second form takes a names file and repeats it N times, so that ten million names need no tree
# of ten million entries: grep reads the repeated file, and the saved scan is made from the tree
# velorin-scan --names builds of those names. Without a velorin-scan that can save and open scans,
# the tree is made again (scanned, or built from the names) for every round; query_seconds is the
# same measure either way.
set -euo pipefail
usage="usage: compare-name-search.sh TREE QUERY [build-dir] | --names FILE --repeat N QUERY [build-dir]"
if [[ "${1:-}" == "--names" ]]; then
    names_file="${2:?$usage}"
    [[ "${3:-}" == "--repeat" ]] || { echo "$usage" >&2; exit 2; }
    repeat="${4:?$usage}"
    query="${5:?$usage}"
    build="${6:-build}"
    source_args=(--names "$names_file" --repeat "$repeat")
else
    tree="${1:?$usage}"
    query="${2:?$usage}"
    build="${3:-build}"
    source_args=("$tree")
fi
runs="${RUNS:-7}"
scan="$build/bin/velorin-scan"
utf8_locale="C.UTF-8"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names="$work/names"
if [[ -n "${names_file:-}" ]]; then
    for _ in $(seq "$repeat"); do cat "$names_file"; done > "$names"
else
    find "$tree" -printf '%f\n' > "$names"
fi

# A saved scan when velorin-scan can write one; else the tree is made anew each round.
if "$scan" --save "$work/saved" "${source_args[@]}" > /dev/null 2>&1 && [[ -s "$work/saved" ]]; then
    find_args=(--open "$work/saved")
    made="saved scan, opened each round"
else
    find_args=("${source_args[@]}")
    made="made anew each round (velorin-scan cannot save scans)"
fi

lines="$(wc -l < "$names")"
hits="$(LC_ALL=C grep -F -i -c -- "$query" "$names" || true)"
hits_utf8="$(LC_ALL=$utf8_locale grep -F -i -c -- "$query" "$names" || true)"
echo "versions: velorin-scan $(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --short HEAD 2> /dev/null || echo unknown); $(grep --version | head -n 1)"
if [[ -n "${tree:-}" ]]; then
    echo "tree=$tree entries=$lines bytes=$(du -sb "$tree" | cut -f1)"
else
    echo "names_file=$names_file repeat=$repeat"
fi
echo "names=$lines bytes=$(stat -c %s "$names") query=$query grep_hits_c=$hits grep_hits_utf8=$hits_utf8 rounds=$runs"
echo "velorin tree: $made"

results="$work/results"
nanoseconds() { date +%s%N; }
: > "$work/empty"
# "<wall seconds> <cpu seconds>" of one grep run; the processor time (user + system, from bash's
# time) leaves out the waiting for a processor that a loaded machine adds to the wall time.
time_grep() {
    local locale="$1" file="${2:-$names}" start end cpu
    start="$(nanoseconds)"
    cpu="$( { TIMEFORMAT='%3U %3S'; time LC_ALL="$locale" grep -F -i -c -- "$query" "$file" > "$work/grep-count" || true; } 2>&1 )"
    end="$(nanoseconds)"
    awk -v a="$start" -v b="$end" -v cpu="$cpu" 'BEGIN { split(cpu, c, " "); printf "%.6f %.3f", (b - a) / 1e9, c[1] + c[2] }'
}
run_velorin() {
    local line
    line="$("$scan" "${find_args[@]}" --find "$query" | grep '^find ')"
    echo "velorin_query $(echo "$line" | sed -E 's/.* query_seconds=([0-9.]+).*/\1/')"
    echo "velorin_build $(echo "$line" | sed -E 's/.* build_seconds=([0-9.]+).*/\1/')"
    echo "velorin_shown $(echo "$line" | sed -E 's/^find folders=([0-9]+) files=([0-9]+).*/\1+\2/')"
}

record() {
    echo "$1 ${2% *}" >> "$results"
    echo "$1_cpu ${2#* }" >> "$results"
}

# Warm: every file read once.
time_grep C > /dev/null
run_velorin > /dev/null
for round in $(seq 0 $((runs - 1))); do
    for step in 0 1 2 3; do
        case $(((round + step) % 4)) in
            0) record grep_c "$(time_grep C)" ;;
            1) record grep_utf8 "$(time_grep "$utf8_locale")" ;;
            2) run_velorin >> "$results" ;;
            3) record grep_start "$(time_grep C "$work/empty")" ;;
        esac
    done
done

summary() {
    awk -v want="$1" '
        $1 == want { t[++k] = $2 }
        END {
            for (j = 1; j <= k; ++j) s[j] = t[j]
            asort(s); median = (k % 2) ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
            printf "%-15s median_seconds=%.6f best_seconds=%.6f\n", want, median, s[1]
        }' "$results"
}
summary grep_c
summary grep_c_cpu
summary grep_utf8
summary grep_utf8_cpu
summary grep_start
summary grep_start_cpu
summary velorin_query
summary velorin_build
echo "velorin_shown $(awk '$1 == "velorin_shown" { v = $2 } END { print v }' "$results") (folders+files, at most 50 each)"
awk '
    $1 == "grep_c" { c[++i] = $2 } $1 == "grep_utf8" { u[++j] = $2 } $1 == "velorin_query" { q[++k] = $2 }
    END {
        for (r = 1; r <= k; ++r) { rc[r] = c[r] / q[r]; ru[r] = u[r] / q[r] }
        n = asort(rc); asort(ru)
        m = (n % 2) ? (n + 1) / 2 : n / 2
        printf "median ratio grep_c/query=%.1f grep_utf8/query=%.1f\n", rc[m], ru[m]
    }' "$results"
