// Whether the track behind the camera is kept instead of recycled: in level 1 the guided
// course stays laid for the tutorial's checkpoints, until the runner is past it. The
// sequencer sets it each frame; the spawner and the block placer read it.
#pragma once

namespace track_keep {
inline bool keepPassed = false;
}  // namespace track_keep
