#!/usr/bin/env bash
# Installs what is missing, then configures and builds Workcard.
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
# WORKCARD_BUILD_TARGETS (space-separated) builds only those targets; default: all.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-image-formats-plugins libgl-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus
  python3-aiosmtpd openssl xvfb xauth poppler-utils
  fonts-dejavu-core fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  else
    echo "These packages are missing; install them as root, then run this again:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -G Ninja "$@"
targets=()
for t in ${WORKCARD_BUILD_TARGETS:-}; do
  targets+=(--target "$t")
done
cmake --build "$build" -j "$jobs" "${targets[@]}"
