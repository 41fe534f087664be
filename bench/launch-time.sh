#!/usr/bin/env bash
# launch-time.sh [build-dir]: how long velorin takes from its start to the first drawn screen with ten
# saved scans in a fresh home, against a bare window as the floor.
#
# Fills a fresh home with ten saved scans whose roots are ten made folders (seed-saved-scans; settings
# with the first-run flow completed and "openLastScanAtLaunch" off), then launches velorin under
# xvfb-run five times, each until its "LaunchToOverview" line, and empty-window as many times. The last
# line is: launch rounds=5 median_ms=<…> best_ms=<…> floor_median_ms=<…> (since each process started).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
rounds=5
command -v xvfb-run >/dev/null || apt-get install -y xvfb xauth >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
       XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for index in $(seq 1 10); do
    mkdir -p "$home/folders/scan-$index"
    for file in $(seq 1 20); do head -c $((file * 100)) /dev/zero >"$home/folders/scan-$index/file-$file.bin"; done
done
"$build/bin/seed-saved-scans" --nodes 20000 --count 10 --root-prefix "$home/folders" --settings >&2

# Milliseconds since the process started, from the program's first "LaunchToOverview" line.
once() {
    local log
    log=$(mktemp -p "$home")
    timeout 60 xvfb-run -a bash -c '
        "$0" >/dev/null 2>"$1" & pid=$!
        for _ in $(seq 1 600); do grep -q LaunchToOverview "$1" && break; sleep 0.05; done
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; true' "$1" "$log" || true
    sed -n 's/.*LaunchToOverview: .* (\([0-9.]*\) ms since the process started).*/\1/p' "$log" | head -n 1
}

median() { sort -n | awk '{ values[NR] = $1 } END { print values[int((NR + 1) / 2)] }'; }

launches=() floors=()
for _ in $(seq 1 "$rounds"); do
    launches+=("$(once "$build/bin/velorin")")
    floors+=("$(once "$build/bin/empty-window")")
done
printf 'velorin %s\nfloor %s\n' "${launches[*]}" "${floors[*]}" >&2
best=$(printf '%s\n' "${launches[@]}" | sort -n | head -n 1)
echo "launch rounds=$rounds median_ms=$(printf '%s\n' "${launches[@]}" | median) best_ms=$best" \
     "floor_median_ms=$(printf '%s\n' "${floors[@]}" | median)"
