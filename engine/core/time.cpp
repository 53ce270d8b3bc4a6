// Clock stepping and the static Time view.
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace eng {

// Steps the engine's clocks and serves them through static getters that look up the current engine
// on each call. Advance limits the real delta, scales it into the game delta and adds each to its
// own total; realtime is left alone.
void TimeState::Advance(double realDelta) {
    float raw = static_cast<float>(std::max(0.0, realDelta));
    // A 0.5 s stall with a 0.1 limit and scale 0.5 adds 0.1 to unscaledTime and 0.05 to time.
    unscaledDeltaTime = std::min(raw, maximumDeltaTime);
    unscaledTime += unscaledDeltaTime;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    // The first frame seeds the average; later ones move it a fifth of the way, so 0.010 followed
    // by 0.020 gives 0.012.
    smoothDeltaTime = frameCount == 0 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
    ++frameCount;
}

namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float s) { T().timeScale = s < 0.0f ? 0.0f : s; }
uint64_t Time::frameCount() { return T().frameCount; }

}  // namespace eng
