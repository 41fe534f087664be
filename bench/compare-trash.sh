#!/usr/bin/env bash
# Times moving files to the desktop's Trash: velorin-trash against gio trash, each on its own fresh set
# of FILES files of SIZE bytes of random content (4,096 by default) in one folder, in rounds that run
# both tools in turn, the other one first each round. A home folder made for the run inside WORK holds
# the Trash, so the user's own Trash is never touched, and WORK's file system is the one measured; the
# Trash is emptied before each run, so that no run meets the names an earlier one left there.
# Prints the versions and the size of what is moved, each round's seconds (wall, whole process) and
# the median, lowest and highest ratio. Installs libglib2.0-bin (gio) when it is missing.
#
#   bench/compare-trash.sh WORK [build-dir]      (FILES=1000 SIZE=4096 ROUNDS=5 by default)
set -euo pipefail
parent="${1:?usage: compare-trash.sh WORK [build-dir]}"
build="$(cd "${2:-build}" && pwd)"
files="${FILES:-1000}"
size="${SIZE:-4096}"
rounds="${ROUNDS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing libglib2.0-bin bc python3

mkdir -p "$parent"
work="$(mktemp -d "$parent/compare-trash.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

make_files() {
    python3 - "$1" "$files" "$size" <<'PY'
import os, sys
folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
for number in range(1, count + 1):
    with open(os.path.join(folder, f"file {number}.txt"), "wb") as f:
        f.write(os.urandom(size))
PY
}

seconds_of() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}

# Each run starts with an empty Trash: names that an earlier run left there would make it find free names.
velorin_round() { rm -rf "$XDG_DATA_HOME/Trash"; (cd "$work/v$1" && seconds_of "$build/bin/velorin-trash" ./*); }
gio_round() { rm -rf "$XDG_DATA_HOME/Trash"; (cd "$work/g$1" && seconds_of gio trash ./*); }

echo "versions: velorin-trash $(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --short HEAD 2> /dev/null || echo unknown); gio $(gio version)"
echo "work=$work filesystem=$(stat -f -c %T "$work") files=$files bytes_per_file=$size bytes_per_set=$((files * size)) rounds=$rounds"
ratios=()
for round in $(seq 1 "$rounds"); do
    make_files "$work/v$round"
    make_files "$work/g$round"
    sync
    if (( round % 2 )); then
        velorin=$(velorin_round "$round")
        gio=$(gio_round "$round")
        first=velorin-trash
    else
        gio=$(gio_round "$round")
        velorin=$(velorin_round "$round")
        first=gio-trash
    fi
    left=$(find "$work/v$round" "$work/g$round" -type f | wc -l)
    echo "round=$round first=$first velorin-trash=$velorin gio-trash=$gio left=$left"
    ratios+=("$(echo "scale=3; $velorin / $gio" | bc)")
    rm -rf "$work/v$round" "$work/g$round"
done
sorted=$(printf '%s\n' "${ratios[@]}" | sort -n)
echo "median ratio velorin-trash/gio-trash=$(sed -n "$(( (rounds + 1) / 2 ))p" <<< "$sorted") low=$(head -n 1 <<< "$sorted") high=$(tail -n 1 <<< "$sorted")"
