#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it plays a
# scripted demo run headless and says how to play. With --web it serves the browser build.
set -euo pipefail
cd "$(dirname "$0")"
# --web: the browser build, served on 127.0.0.1 (the port is printed; the README says how a
# phone opens it). Options after --web go to the server (--port N, --host ADDR).
if [ "${1:-}" = "--web" ]; then
  shift
  tools/deps.sh --web
  mkdir -p build
  log=build/web-build.log
  if ! { cmake --preset web && cmake --build --preset web; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "play.sh: the web build failed (log above, also in $log)" >&2
    exit 1
  fi
  exec python3 tools/web_serve.py --dir build/web "$@"
fi
tools/deps.sh
# The build says nothing unless it fails; then its whole log is shown.
mkdir -p build
log=build/play-build.log
if ! { cmake --preset release && cmake --build --preset release --target runner; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
game=build/release/apps/runner
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "No display found: the bot plays a demo run of level 3 headless instead, through touches as a player would."
# The demo keeps its own save and preferences, away from the player's. Its information lines
# go to a log; warnings and errors still reach the terminal.
status=0
"$game" --headless --scene 1 --level 3 --frames 1800 --seed 7 --bot \
  --trace build/demo_trace.jsonl --data-dir build/demo-data --config-dir build/demo-config "$@" \
  2>build/demo_run.log || status=$?
grep -v '^\[info\]' build/demo_run.log >&2 || true
if [ "$status" -ne 0 ]; then
  echo "play.sh: the demo run failed with exit code $status (its log: build/demo_run.log)" >&2
  exit "$status"
fi
last=$(tail -n 1 build/demo_trace.jsonl)
field() { printf '%s' "$last" | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
echo "Demo run of level 3 (30 s): $(field score) points, $(field coins) coins, $(printf '%.0f' "$(printf '%s' "$last" | sed -n 's/.*"pos":\[[^,]*,[^,]*,\([^]]*\)\].*/\1/p')") m run, runner state $(field state)."
echo "Its frame-by-frame trace is in build/demo_trace.jsonl (fields: docs/trace.md)."
echo "To play: run ./play.sh on a machine with a display: click PLAY on the title, pick a level on the map and PLAY it; in a run arrow keys or WASD swipe, Space taps, Esc goes back."
