// The drone's bolt: flies in a straight line at a fixed speed for the time the drone worked
// out, so that it ends where the target explodes.
#pragma once

#include "engine/core/engine.h"

class Laser : public eng::Component {
public:
    static constexpr float LaserSpeed = 200.0f;

    eng::Transform* trans = nullptr;
    eng::Vec3 direction{0.0f, 0.0f, 1.0f};
    // The beam model, drawn from the bolt's head back along its path (a bolt seen from behind
    // would be a dot): `beamLength` long in the model, stretched to at most kTrail.
    eng::Transform* beam = nullptr;
    float beamLength = 3.2f;
    static constexpr float kTrail = 9.0f;

    void Awake() override;
    // Flies along `dir` (a unit vector) and goes out after `time` seconds of game time.
    void Move(const eng::Vec3& dir, float time);
    // Out of sight until the next shot.
    void End();
    void Update() override;

private:
    void StretchBeam();
    eng::Vec3 start_{0.0f};
};
