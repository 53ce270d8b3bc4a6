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
# The demo keeps its own save and preferences, away from the player's.
"$game" --headless --scene 1 --level 3 --frames 1800 --seed 7 --input content/demo/demo_input.txt \
  --trace build/demo_trace.jsonl --data-dir build/demo-data --config-dir build/demo-config "$@" 2>/dev/null
last=$(tail -n 1 build/demo_trace.jsonl)
field() { printf '%s' "$last" | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
echo "Demo run of level 3: $(field score) points, $(field coins) coins, $(printf '%.0f' "$(printf '%s' "$last" | sed -n 's/.*"pos":\[[^,]*,[^,]*,\([^]]*\)\].*/\1/p')") m run, runner state $(field state)."
echo "Its frame-by-frame trace is in build/demo_trace.jsonl (fields: docs/trace.md)."
echo "To play: run ./play.sh on a machine with a display (arrow keys or WASD swipe, Space taps, Esc goes back)."
