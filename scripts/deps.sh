#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Source it; it defines install_missing.
set -euo pipefail

velorin_build_packages=(
  build-essential cmake ninja-build pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev nlohmann-json3-dev libssl-dev libfmt-dev shared-mime-info
  qt6-base-dev libzip-dev zlib1g-dev
  libqt6svg6 adwaita-icon-theme fonts-dejavu-core xvfb xauth
  poppler-utils python3
)

install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  fi
}

# configure_build DIR [cmake args...]: configures DIR with Ninja unless it is already configured.
configure_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$dir" -G Ninja "$@"
  fi
}
