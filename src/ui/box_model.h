// The chests of the opening window as 3D models, "3DUI/box1" (silver), "3DUI/box2" (gold) and
// "3DUI/box3" (black), each carrying a `Box`: its lid swings open on a hinge at the back and a
// burst of light comes out of it, on the real clock (the game clock may stand still under the
// window).
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/render.h"

class Box : public eng::Component {
public:
    static constexpr float kOpenAngle = 105.0f;  // degrees the lid swings back (its inside faces the camera)
    static constexpr float kLidTime = 0.42f;     // seconds to swing open
    static constexpr float kBurstTime = 0.7f;    // seconds the burst flares before settling

    eng::Transform* lid = nullptr;    // the hinge; turns about its x axis
    eng::GameObject* burst = nullptr; // light from inside, shown while open
    std::shared_ptr<eng::Material> burstMaterial;
    bool opened = false;

    // Plays the opening from the closed lid.
    void OpenBox();
    // Stops the opening: lid shut, no light.
    void Reset();
    void Update() override;
    // Seconds since OpenBox (real clock); 0 while closed.
    float elapsed() const { return t_; }
    float lidAngle() const { return angle_; }

private:
    void Pose();
    float t_ = 0.0f;
    float angle_ = 0.0f;
};

// Registers "3DUI/box1" to "3DUI/box3" (idempotent).
void RegisterChestModels();
