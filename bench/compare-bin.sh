#!/usr/bin/env bash
# Times the Move to Bin flow against the desktop's own tool, and the folder check against find:
#  1. velorin-bin moving FILES scanned files of one folder (plan and move, as it reports them) against
#     gio trash of FILES files of the same sizes and contents (SIZE random bytes each, 4,096 by default);
#  2. the folder check of a folder of ENTRIES files of ENTRY_SIZE bytes (64 by default) (velorin-bin
#     planning and moving that folder into an empty Trash: one walk of every entry) against
#     find DIR -xdev -printf '%D %i\n'.
# Rounds run both in turn, the other one first each round. A home folder made for the run inside WORK
# holds the Trash, so the user's own Trash is never touched and WORK's file system is the one
# measured; the Trash is emptied before each run, so that no run meets names an earlier one left.
# Prints the versions and sizes first, each round's seconds and the median, lowest and highest ratio.
# Installs libglib2.0-bin (gio), bc and python3 when missing.
#
#   bench/compare-bin.sh WORK [build-dir]      (FILES=1000 SIZE=4096 ENTRIES=100000 ENTRY_SIZE=64 ROUNDS=5)
set -euo pipefail
parent="${1:?usage: compare-bin.sh WORK [build-dir]}"
build="${2:-build}"
files="${FILES:-1000}"
size="${SIZE:-4096}"
entries="${ENTRIES:-100000}"
entry_size="${ENTRY_SIZE:-64}"
rounds="${ROUNDS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing libglib2.0-bin bc python3

bin="$(cd "$build/bin" && pwd)/velorin-bin"
mkdir -p "$parent"
work="$(mktemp -d "$parent/compare-bin.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

# make_files FOLDER COUNT BYTES: COUNT files of BYTES random bytes each.
make_files() {
    python3 - "$1" "$2" "$3" <<'PY'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
for number in range(1, count + 1):
    with open(os.path.join(folder, f"file {number}.txt"), "wb") as f:
        f.write(os.urandom(size))
PY
    sync
}
nanos() { date +%s%N; }
empty_trash() { rm -rf "$XDG_DATA_HOME/Trash"; }
ratio_summary() {
    local sorted
    sorted=$(printf '%s\n' "$@" | sort -n)
    echo "median=$(sed -n "$(( ($# + 1) / 2 ))p" <<< "$sorted") low=$(head -n 1 <<< "$sorted") high=$(tail -n 1 <<< "$sorted")"
}

velorin_move() {
    empty_trash
    echo | "$bin" --home "$HOME" "$work/v$1" "$work/v$1/items/"* | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p'
}
gio_move() {
    local start end
    empty_trash
    start=$(nanos); (cd "$work/g$1" && gio trash ./*); end=$(nanos)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}

echo "versions: velorin-bin $(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --short HEAD 2> /dev/null || echo unknown); gio $(gio version); $(find --version | head -n 1)"
echo "work=$work filesystem=$(stat -f -c %T "$work") files=$files bytes_per_file=$size entries=$entries bytes_per_entry=$entry_size rounds=$rounds"
ratios=()
for round in $(seq 1 "$rounds"); do
    make_files "$work/v$round/items" "$files" "$size"
    make_files "$work/g$round" "$files" "$size"
    if (( round % 2 )); then
        velorin=$(velorin_move "$round"); gio=$(gio_move "$round"); first=velorin-bin
    else
        gio=$(gio_move "$round"); velorin=$(velorin_move "$round"); first=gio-trash
    fi
    echo "round=$round first=$first files=$files velorin-bin=$velorin gio-trash=$gio left=$(find "$work/v$round/items" "$work/g$round" -type f | wc -l)"
    ratios+=("$(echo "scale=3; $velorin / $gio" | bc)")
    rm -rf "$work/v$round" "$work/g$round"
done
echo "ratio velorin-bin/gio-trash $(ratio_summary "${ratios[@]}")"

find_check() {
    local start end
    start=$(nanos); find "$1" -xdev -printf '%D %i\n' > /dev/null; end=$(nanos)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}
ratios=()
for round in $(seq 1 "$rounds"); do
    folder="$work/f$round/big"
    make_files "$folder" "$entries" "$entry_size"
    # find only reads, so it runs first or second on the same folder; the move runs on it last
    # either way, and the other order reads the folder once untimed first.
    if (( round % 2 )); then
        find_seconds=$(find_check "$folder")
        first=find
    else
        find "$folder" -xdev > /dev/null
        first=velorin-bin
    fi
    empty_trash
    velorin=$(echo | "$bin" --home "$HOME" "$work/f$round" "$folder" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
    if (( round % 2 == 0 )); then
        mkdir -p "$work/f$round/again"
        make_files "$work/f$round/again" "$entries" "$entry_size"
        find_seconds=$(find_check "$work/f$round/again")
    fi
    echo "round=$round first=$first entries=$entries folder-check-and-move=$velorin find=$find_seconds"
    ratios+=("$(echo "scale=3; $velorin / $find_seconds" | bc)")
    rm -rf "$work/f$round"
done
echo "ratio folder-check/find $(ratio_summary "${ratios[@]}")"
