#!/usr/bin/env bash
# Times the Move to Bin flow against the desktop's own tool, and the folder check against find:
#  1. velorin-bin moving FILES scanned files of one folder (plan and move, as it reports them) against
#     gio trash of FILES identical files, in rounds that run both in turn;
#  2. the folder check of a folder of ENTRIES entries (velorin-bin planning and moving that folder
#     into an empty Trash: one walk of every entry) against find DIR -xdev -printf '%D %i\n'.
# A home folder made for the run holds the Trash. Installs libglib2.0-bin (gio) and bc when missing.
#
#   bench/compare-bin.sh [build-dir]      (FILES=1000 ENTRIES=100000 ROUNDS=5 by default)
set -euo pipefail
build="${1:-build}"
files="${FILES:-1000}"
entries="${ENTRIES:-100000}"
rounds="${ROUNDS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing libglib2.0-bin bc

bin="$(cd "$build/bin" && pwd)/velorin-bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

make_files() { mkdir -p "$1" && (cd "$1" && seq -f "file %g.txt" 1 "$2" | xargs -d '\n' touch); }
nanos() { date +%s%N; }

ratios=()
for round in $(seq 1 "$rounds"); do
    make_files "$work/v$round/items" "$files"
    make_files "$work/g$round" "$files"
    velorin=$(echo | "$bin" --home "$HOME" "$work/v$round" "$work/v$round/items/"* | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
    start=$(nanos); (cd "$work/g$round" && gio trash ./*); end=$(nanos)
    gio=$(echo "scale=4; ($end - $start) / 1000000000" | bc)
    echo "round=$round files=$files velorin-bin=$velorin gio-trash=$gio left=$(find "$work/v$round/items" "$work/g$round" -type f | wc -l)"
    ratios+=("$(echo "scale=3; $velorin / $gio" | bc)")
done
echo "median ratio velorin-bin/gio-trash=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")"

ratios=()
for round in $(seq 1 "$rounds"); do
    folder="$work/f$round/big"
    make_files "$folder" "$entries"
    start=$(nanos); find "$folder" -xdev -printf '%D %i\n' > /dev/null; end=$(nanos)
    find_seconds=$(echo "scale=4; ($end - $start) / 1000000000" | bc)
    velorin=$(echo | "$bin" --home "$HOME" "$work/f$round" "$folder" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
    echo "round=$round entries=$entries folder-check-and-move=$velorin find=$find_seconds"
    ratios+=("$(echo "scale=3; $velorin / $find_seconds" | bc)")
done
echo "median ratio folder-check/find=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")"
