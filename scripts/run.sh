#!/usr/bin/env bash
# Builds everything and runs the newest measuring program. Usage: scripts/run.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${velorin_build_packages[@]}"

build=$root/build-release
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DVELORIN_BUILD_TESTS=OFF
cmake --build "$build"
exec "$build/bin/NodeValueBench"
