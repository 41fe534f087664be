#!/usr/bin/env bash
# Builds everything and scans a folder (default: your home folder). Usage: scripts/run.sh [folder|--startup]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${velorin_build_packages[@]}"

build=$root/build-release
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DVELORIN_BUILD_TESTS=OFF
cmake --build "$build"
exec "$build/bin/velorin-scan" --progress "${1:-$HOME}"
