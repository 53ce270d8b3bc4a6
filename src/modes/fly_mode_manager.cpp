// Fly mode: the cloud floor, the bonus flight's start and end, the plane and its propeller.
#include "src/modes/fly_mode_manager.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_data.h"
#include "src/fsm/fsm.h"
#include "src/items/item_pool.h"
#include "src/modes/mode_models.h"
#include "src/modes/player_fly_state.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/track/scene_manager.h"

namespace {
// Runs the bonus flight and the flying level above a cloud floor made of pooled pieces that are
// moved from back to front. StartFlyMode lays the floor, starts runner, camera and scene manager,
// and schedules EndFlyMode, which only asks the runner to end; StartDown then removes the floor
// and restores running mode. AbortFlight ends a flight at once. working_ lets Update move the
// floor, using two marks along z: checkPos, where the next piece is due, and nextPos, where it
// goes. The plane passes between its animation holder and the runner.
bool Raised() { return PlayerController::trackIsRaised && PlayerController::trackIsRaised(); }
bool FlyingLevel() { return GlobalData::startGameMode == GameMode::FLy; }
PlayerController* Runner() {
    // The search by tag serves scenes where the run controller is absent or has no runner yet.
    if (GameController::instance && GameController::instance->playerController) return GameController::instance->playerController;
    eng::GameObject* go = eng::GameObject::FindWithTag("Player");
    return go ? go->GetComponent<PlayerController>() : nullptr;
}
}  // namespace

FlyModeManager* FlyModeManager::instance() {
    // Searched for on demand, so callers may ask before Awake has run; the result is kept until
    // OnDestroy clears it.
    if (!instance_)
        if (eng::Engine* e = eng::Engine::CurrentOrNull()) instance_ = e->FindObjectOfType<FlyModeManager>();
    return instance_;
}

// The three heights rise by the same SlopeHeight on a raised track, so the runner stays 0.7 above
// the items and 5 above the clouds on either one.
float FlyModeManager::FlyCharacterHeight() { return Raised() ? 100.5f + GlobalDefine::SlopeHeight : 100.5f; }
float FlyModeManager::ItemHeight() { return Raised() ? 99.8f + GlobalDefine::SlopeHeight : 99.8f; }
float FlyModeManager::CloudHeight() { return Raised() ? 95.5f + GlobalDefine::SlopeHeight : 95.5f; }

std::unique_ptr<FSMState> FlyModeManager::CreateFlyState(PlayerController* player) {
    return std::make_unique<PlayerFlyState>(player);
}

FlyModeManager::FlyModeManager() = default;
// Defined here because destroying cloudPool needs the full definition of ItemPool.
FlyModeManager::~FlyModeManager() = default;

void FlyModeManager::Awake() {
    instance_ = this;
    activeCloudQueue = MyQueue<eng::GameObject*>(kCloudCount);
    mode_models::Register();
    cloudTemplate = eng::Resources::Load("Model/Cloud");
    if (eng::TraceWriter* trace = engine().trace())
        trace->AddField(this, "flyPhase", [](eng::TraceOut& o) { o.String(FlightPhaseText()); });
}

const char* FlyModeManager::FlightPhaseText() {
    PlayerController* pc = Runner();
    // The cast gives null for any other state and for no state, which is reported as "-".
    auto* s = pc ? dynamic_cast<const PlayerFlyState*>(pc->fsm.CurrentState()) : nullptr;
    if (!s) return "-";
    switch (s->state) {
        case FlyState::Up: return "Up";
        case FlyState::Lerp: return "Lerp";
        case FlyState::Mid: return "Mid";
        case FlyState::Down: return "Down";
        case FlyState::SlowDown: return "SlowDown";
    }
    return "?";
}

void FlyModeManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

// Not in Awake: the run controller, made after this, sets the run's mode when it is created.
void FlyModeManager::Start() {
    if (!FlyingLevel()) return;
    GlobalData::currentGameMode = GameMode::FLy;
    working_ = true;
    MakeClouds();
    FindCamera();
    // The first piece lies at z = -2, and the floor first moves on when the camera reaches -2 +
    // CloudLength.
    nextPos = -2.0f;
    LayCloudFloor();
}

void FlyModeManager::MakeClouds() {
    // Made at the first flight and reused by later ones. Without a template there is no pool, and
    // the flight goes on without clouds.
    if (!cloudPool && cloudTemplate) cloudPool = std::make_unique<ItemPool>(cloudTemplate, kCloudCount);
}

void FlyModeManager::FindCamera() {
    if (cameraTransform) return;
    if (eng::Camera* c = eng::Camera::main()) cameraTransform = &c->transform();
}

void FlyModeManager::LayCloud() {
    eng::GameObject* cloud = cloudPool ? cloudPool->GetOne() : nullptr;
    if (cloud) {
        cloud->transform().SetPosition({0.0f, CloudHeight(), nextPos});
        activeCloudQueue.Enqueue(cloud);
    }
    // Advances even when no piece was available, so a missing piece leaves a gap and those after
    // it keep their places.
    nextPos += CloudLength;
}

void FlyModeManager::LayCloudFloor() {
    ReturnClouds();
    // Kept because LayCloud moves nextPos. From nextPos = 100 the pieces lie at 100, 100 +
    // CloudLength and so on, and checkPos becomes 100 + CloudLength, the start of the second
    // piece.
    float first = nextPos;
    for (int i = 0; i < kCloudCount; ++i) LayCloud();
    checkPos = first + CloudLength;
}

void FlyModeManager::ReturnClouds() {
    while (activeCloudQueue.Count() > 0) {
        eng::GameObject* c = activeCloudQueue.Dequeue();
        if (c && cloudPool) cloudPool->Destory(c);
    }
}

void FlyModeManager::Update() {
    if (!working_ || !cameraTransform) return;
    if (cameraTransform->position().z < checkPos) return;
    // The oldest piece goes back before a new one is taken, as the whole pool of kCloudCount may
    // be in use. At most one piece moves per frame, and both marks advance by one CloudLength, so
    // their distance stays the same.
    if (activeCloudQueue.Count() > 0) {
        eng::GameObject* oldest = activeCloudQueue.Dequeue();
        if (oldest && cloudPool) cloudPool->Destory(oldest);
    }
    LayCloud();
    checkPos += CloudLength;
}

void FlyModeManager::OnWorldShift(float dz) {
    // The marks must follow when the world is moved back, or Update would compare the camera with
    // old coordinates: with dz = 500 a checkPos of 620 becomes 120. The pieces themselves are not
    // moved here.
    checkPos -= dz;
    nextPos -= dz;
}

bool FlyModeManager::StartFlyMode() {
    PlayerController* pc = Runner();
    // Only a runner on the street takes off: a second pickup in the air, one on the roof or in
    // a flying level would restart the rise from the sky.
    StateID s = pc && pc->fsm.CurrentState() ? pc->fsm.CurrentStateID() : StateID::NullStateID;
    // A refusal comes before anything is changed, so after false the run is as it was. NullStateID
    // covers both a missing runner and a runner without a state.
    if (!pc || FlyingLevel() || GlobalData::currentGameMode != GameMode::Running || s == StateID::Fly ||
        s == StateID::Building || s == StateID::Die || s == StateID::NullStateID) {
        eng::Log::Info("No flight now: the runner is not running on the street");
        return false;
    }
    // Measured before StartFly, while the runner's height still tells which track it is on.
    isOnSlop = pc->transform().position().y > 12.78f;
    if (SceneManager* sm = SceneManager::instance) sm->isOnSlope = isOnSlop;
    GlobalData::currentGameMode = GameMode::FLy;
    working_ = true;
    MakeClouds();
    FindCamera();
    // The floor begins at the camera, so the first piece is not recycled until the camera has
    // crossed it; the runner's place serves when there is no camera.
    nextPos = cameraTransform ? cameraTransform->position().z : pc->transform().position().z;
    LayCloudFloor();
    pc->StartFly();
    if (CameraController* cam = CameraController::instance) cam->StartFlyUp();
    if (SceneManager* sm = SceneManager::instance) sm->StartFlyMode();
    // The time counts from takeoff, so the rise is part of it. AbortFlight cancels the call by
    // this same name.
    Invoke("EndFlyMode", PlayerState::FlyTime, [this] { EndFlyMode(); });
    return true;
}

void FlyModeManager::EndFlyMode() {
    // The floor and the flying mode stay until StartDown.
    if (PlayerController* pc = Runner()) pc->EndFlyMode();
}

void FlyModeManager::StartDown() {
    working_ = false;
    GlobalData::currentGameMode = GameMode::Running;
    ReturnClouds();
    if (SceneManager* sm = SceneManager::instance) sm->EndFlyMode();
    if (CameraController* cam = CameraController::instance) cam->StartDown();
    if (PlaneController* plane = PlaneController::instance) plane->StartDown();
}

void FlyModeManager::AbortFlight() {
    // Left pending, this call would reach the runner after the abort, perhaps in the middle of its
    // next flight.
    CancelInvoke("EndFlyMode");
    // Already descending: the street is laid, only the plane and the camera are left to end.
    if (working_)
        if (SceneManager* sm = SceneManager::instance) sm->EndFlyMode();
    working_ = false;
    GlobalData::currentGameMode = GameMode::Running;
    ReturnClouds();
    // The plane is hidden at once, without the descent clip.
    if (PlaneController* plane = PlaneController::instance) plane->FinishDown();
}

// ---- the plane ----

void PlaneController::Awake() { instance = this; }

void PlaneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlaneController::Start() {
    if (FlyingLevel()) Show();
    else gameObject().SetActive(false);
}

eng::Transform* PlaneController::Runner() const {
    // The leading :: picks the file's helper; a bare Runner() would mean this member.
    PlayerController* pc = ::Runner();
    return pc ? &pc->transform() : nullptr;
}

void PlaneController::PlayClip(const char* name) {
    if (!planeAnim) return;
    // Rewinding makes a clip that has played before start from its beginning, and Sample applies
    // that first pose at once instead of leaving the old one showing.
    planeAnim->Rewind(name);
    planeAnim->Play(name);
    planeAnim->Sample();
}

void PlaneController::Show() {
    gameObject().SetActive(true);
    eng::Transform* runner = Runner();
    if (!plane || !runner) return;
    plane->SetActive(true);
    plane->transform().SetParent(runner, false);
    plane->transform().SetLocalPosition({0.0f, -1.28f, -1.12f});
    plane->transform().SetLocalEulerAngles({270.0f, 0.0f, 0.0f});
}

void PlaneController::Up(const eng::Vec3& from) {
    isUp = true;
    upFrom = from;
    gameObject().SetActive(true);
    transform().SetPosition(from);
    if (plane && planeAnim) {
        plane->SetActive(true);
        // With zero offsets below the holder the clip alone moves the plane, starting from `from`.
        plane->transform().SetParent(&planeAnim->transform(), false);
        plane->transform().SetLocalPosition(eng::Vec3(0.0f));
        plane->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
    }
    PlayClip("SummonUP");
}

void PlaneController::FinishUp() {
    // `true` keeps the plane's place in the world, so it does not jump when the runner takes it
    // over from the clip.
    if (eng::Transform* runner = Runner(); runner && plane) plane->transform().SetParent(runner, true);
}

void PlaneController::StartDown() {
    eng::Transform* runner = Runner();
    // The controller moves to the runner first, so the plane, hung back under the holder with zero
    // offsets, descends from there.
    if (runner) transform().SetPosition(runner->position());
    if (plane && planeAnim) {
        plane->transform().SetParent(&planeAnim->transform(), false);
        plane->transform().SetLocalPosition(eng::Vec3(0.0f));
        plane->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
    }
    PlayClip("SummonDown");
}

void PlaneController::FinishDown() {
    isUp = false;
    // Taken off the runner before it is hidden, so it no longer depends on the runner's object.
    if (plane && planeAnim) plane->transform().SetParent(&planeAnim->transform(), false);
    if (plane) plane->SetActive(false);
}

PlaneController* PlaneController::Build(eng::Engine& e) {
    mode_models::Register();
    eng::GameObject* root = e.CreateObject("PlaneController");
    eng::GameObject* holder = eng::GameObject::Create("PlaneAnim", &root->transform());
    auto* clips = holder->AddComponent<eng::Animation>();
    for (eng::AnimationClip& c : LoadCameraClips(kClipPath)) clips->AddClip(std::move(c));
    auto* pcn = root->AddComponent<PlaneController>();
    pcn->planeAnim = clips;
    // The plane hangs below the holder, ready for the clips. If the template is missing `plane`
    // stays null, which the methods above test for.
    if (const eng::Template* t = eng::Resources::Load("Model/Plane")) pcn->plane = eng::Instantiate(t, &holder->transform());
    if (pcn->plane)
        if (eng::Transform* prop = pcn->plane->transform().Find("Body/Propeller")) prop->gameObject().AddComponent<Propeller>();
    return pcn;
}

void Propeller::Update() {
    // rotationSpeed is in degrees per second: 360 over a frame of 0.02 s turns 7.2 degrees.
    // Multiplying on the right turns the propeller about its own Y axis, however the plane is
    // tilted.
    float turn = glm::radians(rotationSpeed * eng::Time::deltaTime());
    transform().SetLocalRotation(transform().localRotation() * glm::angleAxis(turn, eng::Vec3(0.0f, 1.0f, 0.0f)));
}
