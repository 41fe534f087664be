#!/usr/bin/env bash
# The reports measured in one run: ReportBench (CSV of 1,000,000 rows, the PDF's item choice among
# 200,000 rows, the cloud-only walk over 10,000,000 nodes beside a plain pass, the PDF of 2,000 items)
# beside `mlr --itsv --ocsv cat` and `sort` of the same rows; the Explore picture of a 1,000,000-node tree
# beside encoding its pixels alone and ImageMagick's `convert` re-encoding it. Usage:
# bench/compare-reports.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
source "$here/../scripts/deps.sh"
install_missing miller coreutils gawk bc imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rows ReportBench makes, as tab-separated text.
gawk 'BEGIN {
  OFS = "\t"
  print "Name", "Folder", "Size on disk (bytes)", "Size on disk", "Size (bytes)", "Labels", "Detail"
  for (i = 0; i < 1000000; i++) {
    logical = (i * 7919) % 1000000007
    alloc = int((logical + 4095) / 4096) * 4096
    print "file-" i ".bin", "/home/user/Projects/folder-" (i % 1000), alloc, sprintf("%.2f GB", alloc / 1e9), logical,
          (i % 3 == 0 ? "Duplicate" : ""), (i % 10 == 0 ? "Not opened for 2 years" : "")
  }
}' > "$work/rows.tsv"
gawk -F'\t' 'NR > 1 && NR <= 200001 { print $3 "\t" $2 "/" $1 }' "$work/rows.tsv" > "$work/sizes.tsv"

seconds() { local start end; start=$(date +%s.%N); "$@" > /dev/null; end=$(date +%s.%N); echo "$end - $start" | bc -l; }

mlr_seconds=$(seconds mlr --itsv --ocsv cat "$work/rows.tsv")
sort_seconds=$(seconds env LC_ALL=C sort -t "$(printf '\t')" -k1,1nr -k2,2 "$work/sizes.tsv")
REPORT_BENCH_PICTURE="$work/explore.png" "$build/bin/ReportBench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json > /dev/null

median_ms() { gawk -v name="$1" -F'"' '
  $2 == "name" && index($4, name "/") == 1 && $4 ~ /_median$/ { found = 1 }
  found && $2 == "real_time" { gsub(/[^0-9.e+-]/, "", $3); print $3; exit }' "$work/bench.json"; }

printf 'csv rows=1000000 velorin_ms=%.1f mlr_ms=%.1f\n' "$(median_ms makeCsv)" "$(echo "$mlr_seconds * 1000" | bc -l)"
printf 'select rows=200000 velorin_ms=%.1f sort_ms=%.1f\n' "$(median_ms selectItems)" "$(echo "$sort_seconds * 1000" | bc -l)"
printf 'cloud-walk nodes=10000000 walk_ms=%.2f plain_pass_ms=%.2f\n' "$(median_ms cloudOnlyWalk)" "$(median_ms plainFlagPass)"
printf 'pdf items=2000 ms=%.1f\n' "$(median_ms pdfReport)"
convert_seconds=$(seconds convert "$work/explore.png" "$work/again.png")
printf 'explore-picture nodes=1000000 picture_ms=%.1f encode_only_ms=%.1f convert_ms=%.1f\n' \
  "$(median_ms BM_ExplorePicture)" "$(median_ms BM_PngEncodeOnly)" "$(echo "$convert_seconds * 1000" | bc -l)"
