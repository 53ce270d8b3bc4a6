// Clocks: the scaled game clock, the real clock, frame times and the frame count.
// Time scale 0 stops the game clock (pause); 0.0001 nearly stops it (pop-ups).
#pragma once

#include <cstdint>

namespace eng {

struct TimeState {
    double time = 0.0;             // scaled game seconds since start
    double unscaledTime = 0.0;     // frame-stepped real seconds since start
    double realtime = 0.0;         // real seconds since start (read from the platform clock)
    float deltaTime = 0.0f;        // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;  // deltaTime smoothed over recent frames
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;  // a long stall advances the clock by at most this
    uint64_t frameCount = 0;

    // Advances by one frame of `realDelta` real seconds.
    void Advance(double realDelta);
};

// Static view of the current engine's clocks.
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float smoothDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static uint64_t frameCount();
};

}  // namespace eng
