// The run camera's follow, shake and clip-driven moves. The follow keeps the runner at the
// lower middle of the view; the clips take over for flight, tricks and the rooftop jump.
#include "src/camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/camera/camera_fade.h"
#include "src/camera/camera_states.h"
#include "src/modes/building_mode_mgr.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_services.h"
#include "src/track/world_shift.h"

namespace camera_smooth {
// A damped spring toward target. v carries the speed between calls, so each damped value needs its
// own v. From 0 toward 1 at rest, with smoothTime 0.2 and dt 0.02, omega is 10, x 0.2 and k about
// 0.819: the result is about 0.017 and v about 1.64, a soft start that later calls build on.
float SmoothDamp(float current, float target, float& v, float smoothTime, float dt) {
    // A frame without time leaves v alone too, so the motion resumes at the speed it had.
    if (dt <= 0.0f) return current;
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float x = omega * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (v + omega * change) * dt;
    v = (v - omega * temp) * k;
    float result = target + (change + temp) * k;
    // Never past the target: a spring this stiff would otherwise wobble around a lane.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        v = 0.0f;
    }
    return result;
}

namespace {
// The shortest signed turn from a to b. fmod keeps the sign of its input and stays within one
// turn, so one correction is enough: 350 to 10 gives -340, then +20.
float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

// The target is rebuilt beside current so the spring takes the short way round. The result isn't
// wrapped: from 350 toward 10 it heads for 370.
float SmoothDampAngle(float current, float target, float& v, float smoothTime, float dt) {
    return SmoothDamp(current, current + DeltaAngle(current, target), v, smoothTime, dt);
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace camera_smooth

using camera_smooth::LerpAngle;
using camera_smooth::SmoothDamp;
using camera_smooth::SmoothDampAngle;

void CameraController::Awake() {
    // The first controller to wake keeps the instance; a later one leaves before its transform and
    // camera are cached.
    if (instance && instance != this) {
        eng::Log::Error("Tow Many CameraController!!");
        return;
    }
    instance = this;
    mTransform = &transform();
    mCamera = gameObject().GetComponent<eng::Camera>();
}

void CameraController::OnDestroy() {
    // Only the holder clears the instance, so destroying a duplicate doesn't unhook the working
    // camera.
    if (instance == this) instance = nullptr;
}

void CameraController::Start() {
    if (!live()) return;
    if (GameController* gc = GameController::instance) {
        target = gc->player;
        player = gc->playerController;
    }
    // Without a target from the game controller, the object tagged Player serves, and its own
    // PlayerController is taken below.
    if (!target)
        if (eng::GameObject* p = eng::GameObject::FindWithTag("Player")) target = &p->transform();
    if (target && !player) player = target->gameObject().GetComponent<PlayerController>();
    data = CameraData::instance;
    if (data && data->camAnim) mAnim = data->camAnim->gameObject().GetComponent<eng::Animation>();
    fsm.AddState(std::make_unique<CamFollowGroundState>(this));
    fsm.AddState(std::make_unique<CamFollowCloudState>(this));
    fsm.AddState(std::make_unique<CamJumpBuildingState>(this));
    fsm.AddState(std::make_unique<CamTrickState>(this));
    // The states must be added before one of them is made current.
    fsm.SetCurrentState(GlobalData::startGameMode == GameMode::FLy ? StateID::CamFollowOnCloud
                                                                    : StateID::CamFollowOnGround);
    Reset();
    if (mCamera) mCamera->fieldOfView = fov;
    RegisterTraceFields();
}

void CameraController::LateUpdate() {
    if (!live()) return;
    // Once the mission is finished the states no longer run, so the follow stops driving the
    // camera.
    if (GameController* gc = GameController::instance; gc && gc->hasFinishedMission) return;
    fsm.Update();
}

// Stores goals only: FollowTarget eases toward them over the next frames, while Reset jumps to the
// position and tilt at once.
void CameraController::SetFraming(const CameraFraming& f) {
    angle = f.angle;
    distance = f.distance;
    height = f.height;
    fov = f.fov;
}

void CameraController::Reset() {
    if (!target) return;
    eng::Vec3 p = target->position();
    camTargetPos = {p.x, p.y + height, p.z + distance};
    targetRotation = {angle, 0.0f, 0.0f};
    transform().SetPosition(camTargetPos);
    transform().SetEulerAngles(targetRotation);
}

void CameraController::FollowTarget(bool keepDistance) {
    if (!target) return;
    // Each follow starts from where the camera really stands, so it also picks up smoothly after a
    // clip has moved it.
    lastCameraPos = transform().position();
    // An invincible runner is followed rigidly, with no damping and no shake.
    if (player && player->invincible()) {
        Reset();
        return;
    }
    float dt = eng::Time::deltaTime();
    if (mCamera) mCamera->fieldOfView = SmoothDampAngle(mCamera->fieldOfView, fov, vFov, 0.1f, dt);
    eng::Vec3 p = target->position();
    // The height is measured from the player's lastYPos; the target's live y serves only when
    // there is no player.
    float ground = player ? player->lastYPos : p.y;
    // The camera goes only 0.8 of the way across: for a runner at x = 3 it settles at 2.4, which
    // leaves the runner 0.6 off centre.
    camTargetPos.x = SmoothDamp(lastCameraPos.x, 0.8f * p.x, vX, 0.2f, dt);
    camTargetPos.y = SmoothDamp(lastCameraPos.y, ground + height, vY, 0.2f, dt);
    // With keepDistance, z is locked to the runner and can't lag behind at speed; otherwise it is
    // damped like the other axes.
    camTargetPos.z = keepDistance ? p.z + distance : SmoothDamp(lastCameraPos.z, p.z + distance, vZ, 0.1f, dt);
    eng::Vec3 pos = camTargetPos;
    if (isShaking) pos += eng::Vec3(shakeOffset.x, shakeOffset.y, 0.0f);
    transform().SetPosition(pos);
    currentRotation = transform().eulerAngles();
    // dt is the blend fraction, so at 60 frames a second about 1.7% of the remaining tilt is
    // closed per frame. Yaw is set to zero at once and roll is kept.
    targetRotation = {LerpAngle(currentRotation.x, angle, dt), 0.0f, currentRotation.z};
    transform().SetEulerAngles(targetRotation);
}

void CameraController::TransitionFov(float toFov) {
    // Shares vFov with FollowTarget, so the zoom keeps its rate when one takes over from the
    // other.
    if (mCamera) mCamera->fieldOfView = SmoothDampAngle(mCamera->fieldOfView, toFov, vFov, 0.1f, eng::Time::deltaTime());
}

void CameraController::FallFollow() {
    // Rigid, without damping: jumpOffset is measured in FinishJumpDown, which has to come first.
    if (target) transform().SetPosition(target->position() + jumpOffset);
}

void CameraController::LerpPosition(float t) {
    // Blends the holder from where the camera stood when the trick began toward the holder's
    // present position: t = 0 gives the start, t = 1 leaves it unmoved.
    if (parent) parent->SetPosition(eng::Lerp(lerpStartPosition, parent->position(), t));
}

void CameraController::OnWorldShift(float dz) {
    // Stored world positions must shift with the world, or a trick's blend would start dz away.
    // The damping speeds are differences and need no change.
    lastCameraPos.z -= dz;
    camTargetPos.z -= dz;
    lerpStartPosition.z -= dz;
}

void CameraController::Shake(float force) {
    if (live()) StartCoroutine(ShakeRoutine(force));
}

// Fixed sines fading out over 0.4 s: no random numbers, so a shake never changes the track.
eng::Routine CameraController::ShakeRoutine(float force) {
    float start = eng::Time::time();
    isShaking = true;
    for (;;) {
        float t = eng::Time::time() - start;
        if (t >= 0.4f) break;
        float fade = 1.0f - t / 0.4f;
        // At force 1 and t = 0.1 the fade is 0.75, which gives about -0.04 across and -0.14 up.
        // FollowTarget adds the offset while isShaking is set.
        shakeOffset.x = std::sin(35.0f * t) * (0.15f * force) * fade;
        shakeOffset.y = std::sin(50.0f * t) * (0.2f * force) * fade;
        co_await eng::WaitFrames(1);
    }
    isShaking = false;
}

void CameraController::ShowSpeed(bool on, float scale) {
    if (!data || !data->speedEffect) return;
    // The scale is applied only when switching on; a call that switches off ignores it.
    if (on) data->speedEffect->transform().SetLocalScale(eng::Vec3(scale));
    data->speedEffect->SetActive(on);
}

void CameraController::Hide() { gameObject().SetActive(false); }

void CameraController::ShowResultEffect(eng::Transform* view) {
    if (!data || !data->resultEffect || !view) return;
    // The run camera is off at the result pose: the burst moves in front of the camera that
    // shows it, over the runner's head, and goes up from there.
    eng::GameObject* fx = data->resultEffect;
    fx->transform().SetParent(view, false);
    fx->transform().SetLocalPosition({0.0f, 0.1f, 2.7f});
    fx->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
    fx->SetActive(true);
    if (auto* ps = fx->GetComponent<eng::ParticleSystem>()) ps->Play();
}

void CameraController::AttachTo(eng::Transform* holder, bool identityRotation) {
    if (!holder) return;
    transform().SetParent(holder, true);
    // Local zero puts the camera exactly on the holder, so it goes wherever the holder is moved.
    transform().SetLocalPosition(eng::Vec3(0.0f));
    if (identityRotation) transform().SetLocalEulerAngles(eng::Vec3(0.0f));
}

// The world pose is kept, so the follow starts from where the clip left the camera.
void CameraController::Detach() { transform().SetParent(nullptr, true); }

void CameraController::PlayClip(const char* name, float speed) {
    if (!mAnim) return;
    // Rewinding first makes a clip that has played before start from its beginning again.
    mAnim->Rewind(name);
    if (mAnim->Play(name))
        if (eng::AnimationState* s = mAnim->GetState(name)) s->speed = speed;
    mAnim->Sample();  // the first frame of the move shows at once, not a frame late
}

// ---- flight ----

void CameraController::StartFlyUp() {
    fsm.PerformTransition(StateID::CamFollowOnCloud);
    if (!data || !target) return;
    data->camPos->SetPosition(target->position());
    data->camPos->SetEulerAngles(eng::Vec3(0.0f));
    AttachTo(data->camAnim, true);
    PlayClip("SummonUP");
}

void CameraController::FinishUp() {
    Detach();
    fsm.OnMessage(MsgType::UpEnd);
}

void CameraController::StartDown() {
    if (data && target) {
        data->camPos->SetPosition(target->position());
        data->camPos->SetEulerAngles(eng::Vec3(0.0f));
        AttachTo(data->camAnim, true);
        PlayClip("SummonDown");
    }
    // Sent even when no clip could be played, so the state machine still leaves the flight.
    fsm.OnMessage(MsgType::FlyEnd);
}

void CameraController::FinishDown() {
    Detach();
    fsm.OnMessage(MsgType::DownEnd);
}

void CameraController::EndFlight() {
    Detach();
    ShowSpeed(false, 0.6f);
    fsm.PerformTransition(StateID::CamFollowOnGround);
    // The field of view is set outright here, not eased.
    if (mCamera && data) mCamera->fieldOfView = data->fov_running;
}

// ---- tricks ----

void CameraController::StartTrick(int idx) {
    fsm.PerformTransition(StateID::CamTrick);
    // Must be read before AttachTo, which moves the camera onto the holder.
    lerpStartPosition = transform().position();
    if (!data || !target) return;
    parent = data->camAnim;
    data->camPos->SetPosition(target->position());
    data->camPos->SetEulerAngles(eng::Vec3(0.0f));
    AttachTo(data->camAnim, true);
    char name[32];
    // The index is clamped to 0..8 and the clips count from 1: 3 plays OverObstacles_04, and 12
    // plays OverObstacles_09.
    std::snprintf(name, sizeof name, "OverObstacles_0%d", std::clamp(idx, 0, 8) + 1);
    PlayClip(name);
}

void CameraController::FinishTrick() {
    Detach();
    fsm.PerformTransition(StateID::CamFollowOnGround);
}

// ---- the tall building ----

void CameraController::StartBuildingMode() { fsm.PerformTransition(StateID::CamJumpOffBuilding); }

void CameraController::SetElevatorCamera() {
    if (mCamera) mCamera->SetEnabled(false);
    if (BuildingModeMgr* m = BuildingModeMgr::instance; m && m->elevator) m->elevator->SetElevatorCamera(true);
}

void CameraController::StartTopFloorMove() {
    if (CameraFade* fade = run_services::Fade()) fade->FadeToLight(0.5f);
    if (mCamera) mCamera->SetEnabled(true);
    if (BuildingModeMgr* m = BuildingModeMgr::instance; m && m->elevator) m->elevator->SetElevatorCamera(false);
    // The run camera comes back already in its framing, with no glide from where it was switched
    // off.
    Reset();
}

void CameraController::ReadyToJump() { SetFraming({20.5f, -3.97f, 3.05f, 100.0f}); }

void CameraController::JumpDown() {
    eng::Vec3 before = transform().position();
    eng::Log::Info("Camera Pos before Jump : ({}, {}, {})", before.x, before.y, before.z);
    BuildingModeMgr* m = BuildingModeMgr::instance;
    if (data && m && m->camJump) {
        data->camPos->SetPosition(m->camJump->position());
        // Unlike the other moves, this one takes its rotation from the scene's marker too.
        data->camPos->SetRotation(m->camJump->rotation());
        AttachTo(data->camAnim, true);
        PlayClip("JumpDown");
    }
    eng::Vec3 after = transform().position();
    eng::Log::Info("Camera Pos After Jump : ({}, {}, {})", after.x, after.y, after.z);
    if (mCamera) {
        // Saved for StartFloor to restore. A second call before that would save the 700 instead.
        farClip = mCamera->farClipPlane;
        mCamera->farClipPlane = 700.0f;  // the whole fall must be in view
    }
}

void CameraController::FinishJumpDown() {
    Detach();
    // Measured after Detach, from the clip's last pose, so the fall goes on without a jump in the
    // view.
    if (target) jumpOffset = transform().position() - target->position();
}

void CameraController::StartFloor() {
    BuildingModeMgr* m = BuildingModeMgr::instance;
    if (data && m && m->camFloor && target) {
        eng::Vec3 f = m->camFloor->position();
        // Across, the clip is centred on the runner's landing place; height and depth come from
        // the floor marker.
        data->camPos->SetPosition({target->position().x, f.y, f.z});
        data->camPos->SetEulerAngles(eng::Vec3(0.0f));
        AttachTo(data->camAnim, true);
        PlayClip("Floor", 2.0f);
    }
    // Outside the block above, so the view distance is restored even when the clip can't play.
    if (mCamera) mCamera->farClipPlane = farClip;
}

void CameraController::FinishFloor() {
    Detach();
    fsm.PerformTransition(StateID::CamFollowOnGround);
}

void CameraController::RegisterTraceFields() {
    eng::TraceWriter* trace = engine().trace();
    if (!trace) return;
    trace->AddField(this, "camState", [this](eng::TraceOut& o) { o.String(ToString(fsm.CurrentStateID())); });
    trace->AddField(this, "camPos", [this](eng::TraceOut& o) {
        eng::Vec3 p = transform().position();
        // Adding the shift offset back keeps the traced z continuous when the world is moved; the
        // sum is done in double to keep precision far along the run.
        o.Vec3(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z) + world_shift::OffsetZ());
    });
    trace->AddField(this, "camFov", [this](eng::TraceOut& o) { o.Float(mCamera ? mCamera->fieldOfView : 0.0f); });
}
