// The game clock of a run. A lesson may hold it nearly still while it waits for the player;
// whatever hands the run back (resume, a closing purchase window) goes back to the held pace
// instead of full speed.
#pragma once

#include "engine/core/engine.h"

namespace run_clock {
// The held pace, 0 when nothing holds the clock.
inline float held = 0.0f;

inline void Hold(float scale) {
    held = scale;
    eng::Time::SetTimeScale(scale);
}
inline void Release() {
    held = 0.0f;
    eng::Time::SetTimeScale(1.0f);
}
// Play on: full speed, or the held pace while a hold is on.
inline void Play() { eng::Time::SetTimeScale(held > 0.0f ? held : 1.0f); }
}  // namespace run_clock
