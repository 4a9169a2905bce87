#!/usr/bin/env bash
# Installs what is missing, builds Workcard with its tests and benchmarks, and runs
# every test case through CTest, as many at once as there are processors.
# Usage: scripts/test.sh [build-dir] [extra cmake arguments...]
# WORKCARD_BUILD_TARGETS (space-separated) builds only those targets, e.g. workcard_tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
"$here/scripts/setup.sh" "$build" -DWORKCARD_TESTS=ON "$@"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$jobs"
