#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs all tests.
# --web: the browser build and its tests in headless Chromium (they compare with the ci build).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  tools/deps.sh --web
  cmake --preset ci >/dev/null
  cmake --build --preset ci --target runner
  cmake --preset web >/dev/null
  cmake --build --preset web
  ctest --preset web
  exit 0
fi
tools/deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
