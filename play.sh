#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it plays a
# scripted demo run headless and says how to play.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target runner
game=build/release/apps/runner
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "No display found: playing a scripted demo run headless instead."
"$game" --headless --scene 1 --frames 1800 --seed 7 --input content/demo/demo_input.txt --trace build/demo_trace.jsonl "$@"
echo "The run's frame-by-frame trace is in build/demo_trace.jsonl."
echo "To play: run ./play.sh on a machine with a display (arrow keys or WASD swipe, Space taps, Esc goes back)."
