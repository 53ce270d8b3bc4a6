// Update order of the run's components, and the frame order of a run written down once:
//
//   input → run controller (missions, touch → message, speed ramp, state machine) → track
//   sequencer → item spawner → block placer → other Updates → LateUpdates (coin flights,
//   shadow) → camera last → UI → render.
//
// Components run by executionOrder (lower first), then by creation; these fix the two ends.
#pragma once

namespace run_order {
constexpr int kRunController = -1000;  // before everything else of the game
constexpr int kTrack = -900;           // sequencer, then the spawner and the placer it drives
constexpr int kCamera = 1000;          // after everything else
}  // namespace run_order
