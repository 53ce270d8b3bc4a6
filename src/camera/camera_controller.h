// The run camera: a small state machine (street, clouds, tall building, trick) that frames
// the runner from behind and above after everything else has moved, and the clip-driven
// moves of flight, tricks and the rooftop jump.
//
//   CameraController::instance->Shake(0.4f);      // a bump
//   CameraController::instance->StartTrick(2);    // plays "OverObstacles_03"
#pragma once

#include "engine/core/engine.h"
#include "src/camera/camera_data.h"
#include "src/fsm/fsm.h"
#include "src/run/run_order.h"

namespace eng {
class Camera;
class Animation;
}  // namespace eng
class PlayerController;

namespace camera_smooth {
// The critically damped approach of `target`; `v` carries the velocity between frames. A
// step that would pass the target stops on it.
float SmoothDamp(float current, float target, float& v, float smoothTime, float dt);
// The same for angles in degrees: the target is first brought within 180 of `current`.
float SmoothDampAngle(float current, float target, float& v, float smoothTime, float dt);
// Angle a moved towards b along the shorter way by the fraction t (clamped to 0..1).
float LerpAngle(float a, float b, float t);
}  // namespace camera_smooth

class CameraController : public eng::Component {
public:
    static inline CameraController* instance = nullptr;

    float angle = 15.0f, distance = -4.0f, height = 2.5f, fov = 90.0f;
    bool isShaking = false;
    eng::Vec3 shakeOffset{0.0f};
    eng::Transform* mTransform = nullptr;
    eng::Camera* mCamera = nullptr;
    FSMSystem fsm;
    CameraData* data = nullptr;
    eng::Animation* mAnim = nullptr;
    eng::Transform* target = nullptr;
    PlayerController* player = nullptr;
    eng::Vec3 lastCameraPos{0.0f}, camTargetPos{0.0f};
    eng::Vec3 targetRotation{0.0f}, currentRotation{0.0f};
    float vX = 0.0f, vY = 0.0f, vZ = 0.0f, vFov = 0.0f;
    float farClip = 0.0f;
    eng::Vec3 jumpOffset{0.0f};
    eng::Vec3 lerpStartPosition{0.0f};
    eng::Transform* parent = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    int executionOrder() const override { return run_order::kCamera; }
    // True for the one live controller; a second one stays inert.
    bool live() const { return instance == this; }

    // Snaps to the framing behind the runner.
    void Reset();
    // A short, fading shake in x and y (0.4 for a bump, 1 for a crash).
    void Shake(float force);
    // Speed lines on at the given scale, or off.
    void ShowSpeed(bool on, float scale);
    // Switches the camera object off (result pose).
    void Hide();
    // The confetti of a won level, shown through `view` (the result pose's camera).
    void ShowResultEffect(eng::Transform* view);
    void SetFraming(const CameraFraming& f);
    CameraFraming Framing() const { return {angle, distance, height, fov}; }

    // Flight: up into the clouds, flying, and back down.
    void StartFlyUp();
    void FinishUp();
    void StartDown();
    void FinishDown();
    // A flight ended by a revive: off the clip holder, back to the ground state.
    void EndFlight();
    // Tricks 0 to 3 over obstacles.
    void StartTrick(int idx);
    void FinishTrick();
    // The tall building: entry, elevator, roof, jump, fall and landing.
    void StartBuildingMode();
    void SetElevatorCamera();
    void StartTopFloorMove();
    void ReadyToJump();
    void JumpDown();
    void FinishJumpDown();
    void StartFloor();
    void FinishFloor();

    // One follow step (the states call these).
    void FollowTarget(bool keepDistance);
    void TransitionFov(float toFov);
    void FallFollow();
    void LerpPosition(float t);
    // The world moved back by dz along z: the remembered positions follow.
    void OnWorldShift(float dz);

private:
    eng::Routine ShakeRoutine(float force);
    void AttachTo(eng::Transform* holder, bool identityRotation);
    void Detach();
    void PlayClip(const char* name, float speed = 1.0f);
    void RegisterTraceFields();
};
