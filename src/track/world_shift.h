// Keeps the run's coordinates small. Floats lose a unit's sixty-fourth by z 2^17 and stop
// moving at 2^21, and an endless run goes on for hours: so once the runner is kDistance
// along, everything in the world (runner, drone, camera, track, items, blocks, particles and
// every z the track remembers) moves back by kDistance. Traces add the shifted total back, so
// a shift never shows in the game's figures.
#pragma once

namespace eng {
class Engine;
}

namespace world_shift {
constexpr float kDistance = 2048.0f;

// How far the world has been moved back in this run (add it to a z to get the run's own z).
double OffsetZ();
// A new run starts unshifted.
void Reset();
// Moves the world back when the runner is past kDistance; true when it did.
bool ShiftIfFar(eng::Engine& e, float runnerZ);
// Moves the world back by dz now (tests).
void Shift(eng::Engine& e, float dz);
}  // namespace world_shift
