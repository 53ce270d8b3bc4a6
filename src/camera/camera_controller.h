// The run camera: follows the runner from behind and above after everything else has moved.
// The framing presets and special moves of flight, tricks and building mode grow here.
#pragma once

#include "engine/core/engine.h"
#include "src/run/run_order.h"

namespace eng {
class Camera;
}

class CameraController : public eng::Component {
public:
    static inline CameraController* instance = nullptr;

    float angle = 15.0f;      // pitch, degrees
    float distance = -4.0f;   // along z from the runner
    float height = 2.5f;      // above the runner
    float fov = 90.0f;
    float sideSmoothTime = 0.1f;    // seconds to catch up sideways
    float heightSmoothTime = 0.2f;  // and vertically
    bool isShaking = false;
    float shakeForce = 0.0f;
    bool speedEffectOn = false;
    float speedEffectScale = 0.0f;
    int trickIdx = -1;
    eng::Transform* target = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    int executionOrder() const override { return run_order::kCamera; }

    // Snaps to the framing behind the runner.
    void Reset();
    // Shakes the view with the given force for a moment.
    void Shake(float force);
    // Speed lines on (scaled) or off.
    void ShowSpeed(bool on, float scale);
    // Switches the camera object off (result pose).
    void Hide();
    // Framing before the jump onto a building.
    void ReadyToJump();
    // A trick's camera swoop starts / ends.
    void StartTrick(int idx);
    void FinishTrick();

private:
    float vX_ = 0.0f, vY_ = 0.0f;
    float shakeEnd_ = 0.0f;
    eng::Camera* lens_ = nullptr;
};
