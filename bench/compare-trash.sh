#!/usr/bin/env bash
# Times moving files to the desktop's Trash: velorin-trash against gio trash, each on its own fresh set
# of FILES empty files in one folder, in rounds that run both tools in turn. A home folder made for the
# run holds the Trash, so the user's own Trash is never touched. Prints each round's seconds (wall,
# whole process) and the median ratio. Installs libglib2.0-bin (gio) when it is missing.
#
#   bench/compare-trash.sh [build-dir]      (FILES=1000 ROUNDS=5 by default)
set -euo pipefail
build="${1:-build}"
files="${FILES:-1000}"
rounds="${ROUNDS:-5}"

# shellcheck source=../scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh"
install_missing libglib2.0-bin bc

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

make_files() {
    mkdir -p "$1"
    (cd "$1" && seq -f "file %g.txt" 1 "$files" | xargs -d '\n' touch)
}

seconds_of() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}

ratios=()
for round in $(seq 1 "$rounds"); do
    make_files "$work/v$round"
    make_files "$work/g$round"
    velorin=$(cd "$work/v$round" && seconds_of "$OLDPWD/$build/bin/velorin-trash" ./*)
    gio=$(cd "$work/g$round" && seconds_of gio trash ./*)
    left=$(find "$work/v$round" "$work/g$round" -type f | wc -l)
    echo "round=$round files=$files velorin-trash=$velorin gio-trash=$gio left=$left"
    ratios+=("$(echo "scale=3; $velorin / $gio" | bc)")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")
echo "median ratio velorin-trash/gio-trash=$median"
echo "trash entries: $(find "$XDG_DATA_HOME/Trash/files" -mindepth 1 -maxdepth 1 | wc -l)"
