// The drone's bolt: flies in a straight line at a fixed speed for the time the drone worked
// out, so that it ends where the target explodes.
#pragma once

#include "engine/core/engine.h"

class Laser : public eng::Component {
public:
    static constexpr float LaserSpeed = 200.0f;

    eng::Transform* trans = nullptr;
    eng::Vec3 direction{0.0f, 0.0f, 1.0f};

    void Awake() override;
    // Flies along `dir` (a unit vector) and goes out after `time` seconds of game time.
    void Move(const eng::Vec3& dir, float time);
    // Out of sight until the next shot.
    void End();
    void Update() override;
};
