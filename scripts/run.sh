#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) in
# build-app/ and starts it. It needs a graphical session (X11 or Wayland).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WORKCARD_BUILD_TARGETS=workcard "$here/scripts/setup.sh" "$here/build-app" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORKCARD_TESTS=OFF -DWORKCARD_BENCH=OFF
exec "$here/build-app/bin/workcard" "$@"
