// The run camera's follow: behind and above the runner, smoothing sideways and vertical
// motion so that lane changes and jumps do not jerk the view.
#include "src/camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "src/run/game_controller.h"

namespace {
// Critically damped approach of `target`, keeping its velocity in `v`.
float SmoothDamp(float current, float target, float& v, float smoothTime, float dt) {
    if (dt <= 0.0f) return current;
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (v + omega * change) * dt;
    v = (v - omega * temp) * e;
    return target + (change + temp) * e;
}
}  // namespace

void CameraController::Awake() {
    if (instance && instance != this) {
        eng::Log::Error("Tow Many CameraController!!");
        return;
    }
    instance = this;
}

void CameraController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraController::Start() {
    lens_ = gameObject().GetComponent<eng::Camera>();
    if (GameController::instance && GameController::instance->player)
        target = GameController::instance->player;
    else if (eng::GameObject* p = eng::GameObject::FindWithTag("Player"))
        target = &p->transform();
    Reset();
}

void CameraController::Reset() {
    if (!target) return;
    eng::Vec3 p = target->position();
    transform().SetPosition({p.x, p.y + height, p.z + distance});
    transform().SetEulerAngles({angle, 0.0f, 0.0f});
    vX_ = vY_ = 0.0f;
}

void CameraController::LateUpdate() {
    if (!target) return;
    float dt = eng::Time::deltaTime();
    eng::Vec3 p = target->position();
    eng::Vec3 cam = transform().position();
    float x = SmoothDamp(cam.x, p.x, vX_, sideSmoothTime, dt);
    float y = SmoothDamp(cam.y, p.y + height, vY_, heightSmoothTime, dt);
    eng::Vec3 pos{x, y, p.z + distance};
    if (isShaking) {
        if (eng::Time::time() >= shakeEnd_) {
            isShaking = false;
        } else {
            // A fixed wobble rather than the run's random numbers, so shakes change no track.
            float s = 0.1f * shakeForce, t = eng::Time::time();
            pos.x += s * std::sin(t * 61.0f);
            pos.y += s * std::cos(t * 47.0f);
        }
    }
    transform().SetPosition(pos);
    transform().SetEulerAngles({angle, 0.0f, 0.0f});
    if (lens_) lens_->fieldOfView = fov;
}

void CameraController::Shake(float force) {
    isShaking = true;
    shakeForce = force;
    shakeEnd_ = eng::Time::time() + 0.3f;
}

void CameraController::ShowSpeed(bool on, float scale) {
    speedEffectOn = on;
    if (on) speedEffectScale = scale;
}

void CameraController::Hide() { gameObject().SetActive(false); }

void CameraController::ReadyToJump() {
    angle = 20.5f;
    distance = -3.97f;
    height = 3.05f;
    fov = 100.0f;
}

void CameraController::StartTrick(int idx) { trickIdx = idx; }
void CameraController::FinishTrick() { trickIdx = -1; }
