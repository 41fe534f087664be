#!/usr/bin/env bash
# Peak memory of one warm tree's scan three ways: velorin-scan alone, velorin-scan --save (the scan
# and writing it as a saved scan), and the window, which scans, shows and saves the scan in its
# store. Interleaved rounds in that order; each peak is the maximum resident set size that
# /usr/bin/time reports. The window runs under xvfb-run in a fresh home and is ended by its own
# process id (SIGTERM) once its saved scan is in place. When TREE does not exist, 500,000 empty
# files in 500 folders are made there first (the same tree as compare-app-scan.sh makes).
# Installs the Debian packages time, xvfb, xauth, python3, gawk and bc when they are missing.
#
#   bench/compare-app-memory.sh TREE [build-dir]        (RUNS=5 rounds by default)
set -euo pipefail
tree="${1:?usage: compare-app-memory.sh TREE [build-dir]}"
build="$(cd "${2:-build}" && pwd)"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing time xvfb xauth python3 gawk bc

if [ ! -e "$tree" ]; then
    echo "making the tree in $tree" >&2
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(500):
    path = os.path.join(root, f"folder {folder:03d}")
    os.makedirs(path)
    for index in range(1000):
        open(os.path.join(path, f"file {index:04d}.dat"), "wb").close()
PY
fi

work="$(mktemp -d)"
window_pid=""
cleanup() {
    if [ -n "$window_pid" ]; then kill -TERM "$window_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

peak_kib() { sed -nE 's/^\s*Maximum resident set size \(kbytes\): ([0-9]+)/\1/p' "$1"; }

# velorin-scan with the given options; prints its peak in KiB.
scan_round() {
    local report="$work/scan-time.txt"
    /usr/bin/time -v -o "$report" "$build/bin/velorin-scan" "$@" "$tree" > "$work/scan-out.txt"
    grep -q '^result ' "$work/scan-out.txt" || { echo "velorin-scan printed no result" >&2; exit 1; }
    peak_kib "$report"
}

# One round of the window; prints its peak in KiB.
window_round() {
    local home="$work/home-$1"
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    local scans="$home/.local/share/Sondrel/Scans"
    (
        export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
        export XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime"
        # The shell's own id is the one /usr/bin/time keeps, and the window is its only child.
        exec xvfb-run -a sh -c 'echo $$ > "$0"; exec /usr/bin/time -v -o "$1" "$2" "$3"' \
            "$home/time.pid" "$home/time.txt" "$build/bin/velorin" "$tree"
    ) > "$home/out.txt" 2>&1 &
    local launcher=$!
    # The saved scan gets its name only when it is whole; a second more lets the window settle.
    for _ in $(seq 1 600); do
        if grep -q '^timing: scan:' "$home/out.txt" && compgen -G "$scans/scan-*.dscan" > /dev/null; then break; fi
        sleep 0.2
    done
    sleep 1
    local timer
    timer="$(cat "$home/time.pid")"
    window_pid="$(ps -o pid= --ppid "$timer" | tr -d ' ' | head -n 1)"
    compgen -G "$scans/scan-*.dscan" > /dev/null || { echo "round $1: the window saved no scan" >&2; cat "$home/out.txt" >&2; exit 1; }
    kill -TERM "$window_pid"
    wait "$launcher" || true
    window_pid=""
    peak_kib "$home/time.txt"
}

"$build/bin/velorin-scan" "$tree" > /dev/null # warm
items="$("$build/bin/velorin-scan" "$tree" | sed -nE 's/^result items=([0-9]+).*/\1/p')"
echo "tree $tree: $items items; $(du -sh --apparent-size "$tree" | cut -f1) apparent" >&2
: > "$work/rounds"
for round in $(seq 1 "$runs"); do
    plain="$(scan_round)"
    saving="$(scan_round --save "$work/round.dscan")"
    window="$(window_round "$round")"
    echo "$plain $saving $window" >> "$work/rounds"
    echo "round $round: velorin-scan $((plain / 1024)) MiB, --save $((saving / 1024)) MiB, window $((window / 1024)) MiB" >&2
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.0f-%.0f", low / 1024, high / 1024 }'; }
column() { cut -d' ' -f"$1" "$work/rounds"; }
plain="$(column 1 | median)"
saving="$(column 2 | median)"
window="$(column 3 | median)"
printf 'app-memory rounds=%d items=%s scan_mib=%.0f (%s) save_mib=%.0f (%s) window_mib=%.0f (%s) save_ratio=%.2f window_ratio=%.2f\n' \
    "$runs" "$items" "$(echo "$plain / 1024" | bc -l)" "$(column 1 | spread)" \
    "$(echo "$saving / 1024" | bc -l)" "$(column 2 | spread)" \
    "$(echo "$window / 1024" | bc -l)" "$(column 3 | spread)" \
    "$(echo "$saving / $plain" | bc -l)" "$(echo "$window / $plain" | bc -l)"
