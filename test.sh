#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs all tests: the
# native build's, then the browser build's in headless Chromium (they compare with the native
# build). --native: only the native ones; --web: only the browser ones.
set -euo pipefail
cd "$(dirname "$0")"
what="${1:-all}"
if [ "$what" != "--web" ]; then
  tools/deps.sh
  cmake --preset ci >/dev/null
  cmake --build --preset ci
  ctest --preset ci
fi
if [ "$what" != "--native" ]; then
  tools/deps.sh --web
  cmake --preset ci >/dev/null
  cmake --build --preset ci --target runner
  cmake --preset web >/dev/null
  cmake --build --preset web
  ctest --preset web
fi
