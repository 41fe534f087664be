#!/usr/bin/env bash
# The diagnostics log measured in one run: lines per second from 8 threads against one thread's plain
# appends, and the problem-report package of three full 5,000,000-byte logs against `zip -q -r` of the
# same three files. Everything lies in scratch folders. Usage: bench/compare-diagnostics.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
source "$here/../scripts/deps.sh"
install_missing zip bc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/state" "$work/config" "$work/reports" "$work/zip"
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config

# About 14,560 lines of 1,030 bytes: three files of nearly 5,000,000 bytes each.
"$build/bin/velorin-diagnostics" --threads 8 --lines 1820 --pad 940 --known "/home/user/My Projects/report: draft.txt" \
  --report "$work/reports" | tee "$work/out.txt"
logs=$work/state/Sondrel
ls -l "$logs"

start=$(date +%s.%N)
(cd "$logs" && zip -q -r "$work/zip/logs.zip" .)
end=$(date +%s.%N)
zip_seconds=$(echo "$end - $start" | bc -l)
report_seconds=$(sed -n 's/^report .* seconds=\([0-9.]*\)$/\1/p' "$work/out.txt")
printf 'package report_seconds=%s zip_seconds=%.3f ratio=%.2f\n' "$report_seconds" "$zip_seconds" \
  "$(echo "$report_seconds / $zip_seconds" | bc -l)"
