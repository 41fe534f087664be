#!/usr/bin/env bash
# Builds everything and opens the Velorin window, scanning the folders given. Usage: scripts/run.sh [folder…]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${velorin_build_packages[@]}"

build=$root/build-release
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DVELORIN_BUILD_TESTS=OFF
cmake --build "$build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it on a virtual one: xvfb-run -a $build/bin/velorin [folder]" >&2
  exit 1
fi
exec "$build/bin/velorin" "$@"
