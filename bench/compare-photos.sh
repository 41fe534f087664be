#!/usr/bin/env bash
# The Photos estimate of a Pictures folder against one `find` over it. When DIR does not exist it is
# made first: 100,000 small pictures and videos (JPEG, PNG, HEIC and MOV names, 64 to 4,095 bytes,
# dated over six years) in 200 album folders. Warm caches, rounds that run both once in turn; prints
# the median and best wall seconds of each and the median of the rounds' ratios.
#
#   bench/compare-photos.sh DIR [build-dir]        (RUNS=5 rounds by default)
set -euo pipefail
dir="${1:?usage: compare-photos.sh DIR [build-dir]}"
build="${2:-build}"
runs="${RUNS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing python3 findutils bc gawk

if [ ! -e "$dir" ]; then
    echo "making the pictures folder in $dir"
    python3 - "$dir" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(56)
kinds = [".jpg", ".jpg", ".jpg", ".png", ".heic", ".mov"]
for album in range(200):
    folder = os.path.join(root, f"Album {album:03d}")
    os.makedirs(folder)
    for index in range(500):
        path = os.path.join(folder, f"IMG_{album:03d}{index:04d}{rng.choice(kinds)}")
        with open(path, "wb") as out:
            out.write(b"\0" * rng.randrange(64, 4096))
        stamp = 1_560_000_000 + rng.randrange(0, 6 * 365 * 86_400)
        os.utime(path, (stamp, stamp))
PY
fi

now() { date +%s.%N; }
"$build/bin/velorin-photos" "$dir" > /dev/null
find "$dir" -type f -printf '%s %T@\n' > /dev/null
estimates=() finds=() ratios=()
for _ in $(seq 1 "$runs"); do
    start=$(now); "$build/bin/velorin-photos" "$dir" > /dev/null; middle=$(now)
    find "$dir" -type f -printf '%s %T@\n' > /dev/null; end=$(now)
    estimate=$(echo "$middle - $start" | bc -l); found=$(echo "$end - $middle" | bc -l)
    estimates+=("$estimate"); finds+=("$found"); ratios+=("$(echo "$estimate / $found" | bc -l)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
echo "items=$(find "$dir" -type f | wc -l) rounds=$runs"
printf 'photos-estimate median=%.3f best=%.3f\n' "$(median "${estimates[@]}")" "$(best "${estimates[@]}")"
printf 'find median=%.3f best=%.3f\n' "$(median "${finds[@]}")" "$(best "${finds[@]}")"
printf 'ratio median=%.2f (target 1.5)\n' "$(median "${ratios[@]}")"
