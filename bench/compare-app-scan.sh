#!/usr/bin/env bash
# The window's scan against velorin-scan's on one warm tree, and the scanning screen's frame times.
# Interleaved rounds, alternating which goes first: velorin-scan TREE, and the application with frame
# recording over TREE in a fresh home under xvfb-run, until it has printed its "timing: scan:" line and
# written frames.json; then it is ended with SIGTERM, by the process id it started with.
# Prints the versions and the tree's size first. When TREE does not exist, 500,000 empty files in 500
# folders are made there first.
# Installs the Debian packages xvfb, xauth, python3, bc and gawk when they are missing.
#
#   bench/compare-app-scan.sh TREE [build-dir]        (RUNS=5 rounds by default)
set -euo pipefail
tree="${1:?usage: compare-app-scan.sh TREE [build-dir]}"
build="$(cd "${2:-build}" && pwd)"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing xvfb xauth python3 bc gawk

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
trap 'rm -rf "$work"' EXIT

# One round of the application; prints "<scan seconds> <frames> <p50> <p95> <max>".
app_round() {
    local home="$work/home-$1"
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    (
        export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
        export XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime"
        # The window notes its own process id, so that it alone is ended.
        exec xvfb-run -a sh -c 'echo $$ > "$0"; exec "$@"' "$home/velorin.pid" \
            "$build/bin/velorin" -SondrelFrameRecording YES "$tree"
    ) > "$home/out.txt" 2>&1 &
    local launcher=$!
    local frames="$home/.cache/Sondrel/perf/frames.json"
    # Five looks a second: the look runs beside the window's scan and must not take its processors.
    for _ in $(seq 1 300); do
        if grep -q '^timing: scan:' "$home/out.txt" && [ -s "$frames" ]; then break; fi
        sleep 0.2
    done
    if [ -s "$home/velorin.pid" ]; then kill -TERM "$(cat "$home/velorin.pid")" 2> /dev/null || true; fi
    wait "$launcher" || true
    local milliseconds
    milliseconds="$(sed -nE 's/^timing: scan: ([0-9.]+) ms.*/\1/p' "$home/out.txt" | head -n 1)"
    [ -n "$milliseconds" ] && [ -s "$frames" ] || { echo "round $1: no scan line or frames" >&2; cat "$home/out.txt" >&2; exit 1; }
    python3 - "$frames" "$milliseconds" <<'PY'
import json, sys
frames = json.load(open(sys.argv[1]))
print(float(sys.argv[2]) / 1000, frames["frames"], frames["p50Milliseconds"], frames["p95Milliseconds"], frames["maxMilliseconds"])
PY
}

echo "versions: velorin $(git -C "$build" rev-parse --short HEAD 2> /dev/null || echo unknown) ($build); $(dpkg-query -W -f='xvfb ${Version}' xvfb 2> /dev/null)"
echo "tree=$tree entries=$(find "$tree" | wc -l) bytes=$(du -sb "$tree" | cut -f1) cpus=$(nproc) load=$(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/velorin-scan" "$tree" > /dev/null # warm
items=0
: > "$work/rounds"
scan_round() {
    line="$("$build/bin/velorin-scan" "$tree" | grep '^result ')"
    items="$(sed -E 's/.* items=([0-9]+).*/\1/' <<< "$line")"
    scan_seconds="$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<< "$line")"
}
# Odd rounds start with velorin-scan, even ones with the window, so neither always runs second.
for round in $(seq 1 "$runs"); do
    if (( round % 2 )); then
        scan_round
        read -r app_seconds frames p50 p95 max <<< "$(app_round "$round")"
    else
        read -r app_seconds frames p50 p95 max <<< "$(app_round "$round")"
        scan_round
    fi
    echo "$app_seconds $scan_seconds $(echo "$app_seconds / $scan_seconds" | bc -l) $frames $p50 $p95 $max" >> "$work/rounds"
    echo "round $round: app $app_seconds s, velorin-scan $scan_seconds s, frames $frames p95 $p95 ms" >&2
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app="$(cut -d' ' -f1 "$work/rounds" | median)"
scan="$(cut -d' ' -f2 "$work/rounds" | median)"
ratio="$(cut -d' ' -f3 "$work/rounds" | median)"
# The frame figures of the round whose p95 is the median (the lower middle one for an even count).
read -r frames p50 p95 max <<< "$(sort -g -k6 "$work/rounds" | awk -v n="$runs" 'NR == int((n + 1) / 2) { print $4, $5, $6, $7 }')"
printf 'app-scan rounds=%d items=%d app_seconds=%.3f velorin_scan_seconds=%.3f ratio=%.2f frames=%d p50_ms=%.1f p95_ms=%.1f max_ms=%.1f\n' \
    "$runs" "$items" "$app" "$scan" "$ratio" "$frames" "$p50" "$p95" "$max"
