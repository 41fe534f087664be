#!/usr/bin/env bash
# Times velorin-scan of a two-item folder while the machine carries many bind mounts (4,500 by
# default): preparing the scan's mount list must grow with the number of mounts, not with its
# square. The mounts are made in a private mount namespace (unshare), so nothing else on the
# machine sees them; without the right to mount, nothing is measured and the reason is printed.
#
#   bench/many-mounts.sh [build-dir] [mounts]     (RUNS=5 by default)
set -euo pipefail
build="${1:-build}"
count="${2:-4500}"
runs="${RUNS:-5}"
scan="$(realpath "$build/bin/velorin-scan")"
[ -x "$scan" ] || { echo "no $scan: build first" >&2; exit 1; }
if ! unshare -m --propagation private true 2>/dev/null; then
    echo "not measured: this machine does not allow a private mount namespace here (needs CAP_SYS_ADMIN)"
    exit 0
fi
work="$(mktemp -d /tmp/velorin-many-mounts-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scanned" "$work/source" "$work/points"
echo x > "$work/scanned/one"
echo y > "$work/scanned/two"

unshare -m --propagation private bash -s "$work" "$count" "$runs" "$scan" <<'INNER'
set -euo pipefail
work="$1" count="$2" runs="$3" scan="$4"
for i in $(seq "$count"); do
    mkdir -p "$work/points/$i"
    mount --bind "$work/source" "$work/points/$i"
done
mounts="$(wc -l < /proc/self/mountinfo)"
"$scan" "$work/scanned" > /dev/null
times=()
for _ in $(seq "$runs"); do
    start="$(date +%s%N)"
    "$scan" "$work/scanned" > /dev/null
    end="$(date +%s%N)"
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f", (b - a) / 1e9}')")
done
median="$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
echo "mounts=$mounts scanned_items=3 velorin-scan_median_seconds=$median runs=$runs"
INNER
