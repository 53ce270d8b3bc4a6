// Building mode's phases, the tower's anchors and the elevator's ride.
#include "src/modes/building_mode_mgr.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/fsm/fsm.h"
#include "src/modes/player_building_state.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/track/scene_manager.h"
#include "src/ui/ui_manager.h"

// Runs building mode as a chain of phases: a phase method sets currentState and tells the runner,
// camera or scene manager what to begin, skipping whichever is absent. The order is
// StartBuildingMode, PlayerEnterBuilding, PlayerGetInElevator, StartTopFloorMove, StartJump,
// FinishJumpDown, FallEnd, FinishFloor; the caller must keep it, as the methods do not check the
// phase they leave. OutElevator comes from the elevator's own coroutine, once its doors are open.
// A tower's rig gathers its anchors by name in Awake, and UseTower copies them into the manager.
const char* ToString(BuildingModeState s) {
    switch (s) {
        case BuildingModeState::EnterBuilding: return "EnterBuilding";
        case BuildingModeState::MoveToElevator: return "MoveToElevator";
        case BuildingModeState::InElevator: return "InElevator";
        case BuildingModeState::OutElevator: return "OutElevator";
        case BuildingModeState::BuildingTop: return "BuildingTop";
        case BuildingModeState::JumpDown: return "JumpDown";
        case BuildingModeState::Fall: return "Fall";
        case BuildingModeState::GetGround: return "GetGround";
    }
    return "?";
}

namespace {
PlayerController* Runner() { return GameController::instance ? GameController::instance->playerController : nullptr; }
CameraController* Cam() { return CameraController::instance; }
}  // namespace

std::unique_ptr<FSMState> BuildingModeMgr::CreateBuildingState(PlayerController* player) {
    return std::make_unique<PlayerBuildingState>(player);
}

void BuildingModeMgr::Awake() {
    instance = this;
    if (eng::TraceWriter* trace = engine().trace()) {
        trace->AddField(this, "gameMode", [](eng::TraceOut& o) { o.Int(static_cast<int>(GlobalData::currentGameMode)); });
        // currentState keeps its last value after the mode ends, so isEnable decides whether a
        // phase or "-" is written.
        trace->AddField(this, "buildingPhase", [this](eng::TraceOut& o) { o.String(isEnable ? ToString(currentState) : "-"); });
    }
}

void BuildingModeMgr::OnDestroy() {
    // If another manager has already taken over `instance`, destroying this one must not clear it.
    if (instance == this) instance = nullptr;
}

float BuildingModeMgr::StartFloorHeight() const {
    // trackIsRaised is tested before it is called; while it is unset the track counts as level and
    // the result is 8.3.
    return 8.3f + (PlayerController::trackIsRaised && PlayerController::trackIsRaised() ? GlobalDefine::SlopeHeight : 0.0f);
}

void BuildingModeMgr::UseTower(const TowerRig& rig) {
    // Plain pointers are copied and the rig itself is not kept, so they last only as long as that
    // tower does. The next tower needs its own call, and an anchor it lacks replaces the old one
    // with null.
    camJump = rig.camJump;
    camFloor = rig.camFloor;
    playerJump = rig.playerJump;
    playerInPos = rig.playerInPos;
    playerOutPos = rig.playerOutPos;
    fallItemRoot = rig.fallItemRoot;
    buildingTopItemRoot = rig.buildingTopItemRoot;
    elevator = rig.elevator;
}

void BuildingModeMgr::StartBuildingMode() {
    currentState = BuildingModeState::EnterBuilding;
    isEnable = true;
    if (PlayerController* pc = Runner()) pc->StartBuildingMode();
    if (CameraController* cam = Cam()) cam->StartBuildingMode();
    // Set last: the runner's and camera's StartBuildingMode still see the previous game mode,
    // though the phase is already EnterBuilding.
    GlobalData::currentGameMode = GameMode::Building;
}

void BuildingModeMgr::PlayerEnterBuilding() {
    currentState = BuildingModeState::MoveToElevator;
    if (PlayerController* pc = Runner()) pc->SetInElevator();
    if (CameraController* cam = Cam()) cam->SetElevatorCamera();
}

void BuildingModeMgr::PlayerGetInElevator() {
    currentState = BuildingModeState::InElevator;
    // The ride is what later moves the phase to OutElevator; without an elevator this call leaves
    // it at InElevator.
    if (elevator) elevator->StartRide();
}

void BuildingModeMgr::StartTopFloorMove() {
    currentState = BuildingModeState::BuildingTop;
    if (SceneManager* sm = SceneManager::instance) sm->SetBuildingTopItem();
    if (PlayerController* pc = Runner()) pc->StartTopFloorMove();
    if (CameraController* cam = Cam()) cam->StartTopFloorMove();
}

void BuildingModeMgr::StartJump() {
    currentState = BuildingModeState::JumpDown;
    if (SceneManager* sm = SceneManager::instance) sm->SetFallBuildingItem();
    if (CameraController* cam = Cam()) cam->JumpDown();
}

void BuildingModeMgr::FinishJumpDown() {
    if (CameraController* cam = Cam()) cam->FinishJumpDown();
    currentState = BuildingModeState::Fall;
    PlayerDataManager* pdm = PlayerDataManager::instance;
    // Camera and phase are handled above this return, so later falls still get them; only the
    // tutorial is skipped.
    if (!pdm || !pdm->playerData || pdm->playerData->hasShowJumpBuilding) return;
    if (UIManager* ui = UIManager::instance()) ui->LoadBuildingTutorial();
    pdm->playerData->hasShowJumpBuilding = true;
}

void BuildingModeMgr::FallEnd() {
    // isEnable and the global mode stay as they are until FinishFloor, so the landing still counts
    // as building mode.
    currentState = BuildingModeState::GetGround;
    if (CameraController* cam = Cam()) cam->StartFloor();
    if (SceneManager* sm = SceneManager::instance) sm->FinishFallBuilding();
}

void BuildingModeMgr::FinishFloor() {
    if (CameraController* cam = Cam()) cam->FinishFloor();
    // currentState is left at GetGround; isEnable tells whether the mode is on.
    isEnable = false;
    GlobalData::currentGameMode = GameMode::Running;
}

// ---- the tower's anchors ----

namespace {
// A part of the tower's model by name, at any depth.
eng::Transform* Part(eng::Transform& t, std::string_view name) {
    // Depth first: a child's whole subtree is searched before its next sibling. With duplicate
    // names the first one met in that order wins, and `t` itself is not compared.
    for (eng::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (eng::Transform* f = Part(*c, name)) return f;
    }
    return nullptr;
}

std::shared_ptr<eng::Material> LightOf(eng::Transform* t) {
    // The result is the renderer's own material, not a copy, so a color set on it later shows on
    // everything sharing it.
    auto* r = t ? t->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
    return r ? r->material : nullptr;
}
}  // namespace

void TowerRig::Awake() {
    eng::Transform& t = transform();
    camJump = Part(t, "CamJump");
    camFloor = Part(t, "CamFloor");
    playerJump = Part(t, "PlayerJump");
    playerInPos = Part(t, "PlayerInPos");
    playerOutPos = Part(t, "PlayerOutPos");
    fallItemRoot = Part(t, "FallItemRoot");
    buildingTopItemRoot = Part(t, "BuildingTopItemRoot");
    if (eng::Transform* e = Part(t, "Elevator")) {
        elevator = e->gameObject().AddComponent<Elevator>();
        // The cabin's parts are searched from the elevator down, so a part of the same name
        // elsewhere in the tower cannot be taken.
        elevator->leftDoor = Part(*e, "LeftDoor");
        elevator->rightDoor = Part(*e, "RightDoor");
        elevator->playerStartPos = Part(*e, "PlayerStartPos");
        elevator->playerPos = Part(*e, "PlayerPos");
        elevator->mat0 = LightOf(Part(*e, "Light0"));
        elevator->mat1 = LightOf(Part(*e, "Light1"));
        if (eng::Transform* c = Part(*e, "ElevatorCamera")) {
            elevator->camera = c->gameObject().AddComponent<eng::Camera>();
            elevator->camera->fieldOfView = 72.0f;
            elevator->camera->nearClipPlane = 0.1f;
            elevator->camera->farClipPlane = 400.0f;
            // Switched off here because the camera is attached after the Elevator was added, and
            // Elevator::Awake can only switch off a camera it already has.
            elevator->camera->SetEnabled(false);
        }
        // Called by hand now that mat0 and mat1 are filled in; any earlier run would have found
        // both null and left the lights unchanged.
        elevator->OnEnable();
    }
    // This only logs; missing anchors stay null. Doors, lights and the cabin's camera are not part
    // of the test, since Elevator checks them for null before use.
    if (!elevator || !elevator->playerPos || !camJump || !camFloor || !playerJump || !playerInPos || !playerOutPos ||
        !fallItemRoot || !buildingTopItemRoot)
        eng::Log::Error("The tall building is missing an anchor of building mode");
}

// ---- the elevator ----

void Elevator::Awake() {
    if (camera) camera->SetEnabled(false);
}

void Elevator::OnEnable() {
    if (mat0) mat0->color = lightOff;
    if (mat1) mat1->color = lightOff;
}

void Elevator::SetDoors(float leftX, float rightX) {
    if (leftDoor) leftDoor->SetPositionAxis(eng::Axis::X, leftX);
    if (rightDoor) rightDoor->SetPositionAxis(eng::Axis::X, rightX);
}

void Elevator::SetElevatorCamera(bool on) {
    // Doors are closed only when the view turns on, which resets them after an earlier ride;
    // turning it off leaves them as they stand.
    if (on) SetDoors(kLeftClosed, kRightClosed);
    if (camera) camera->SetEnabled(on);
}

void Elevator::StartRide() {
    riding = true;
    StartCoroutine(Ride());
}

eng::Routine Elevator::Ride() {
    co_await eng::WaitForSeconds(0.5f);
    // A pass lasts about 1.5 s: both lights off, then mat0 on after 0.5 s and mat1 after 1 s. The
    // end is tested just after the lights go off, so the ride closes with both dark, after about
    // two passes.
    const float end = eng::Time::time() + 3.0f;
    for (;;) {
        if (mat0) mat0->color = lightOff;
        if (mat1) mat1->color = lightOff;
        if (eng::Time::time() >= end) break;
        co_await eng::WaitForSeconds(0.5f);
        if (mat0) mat0->color = lightOn;
        co_await eng::WaitForSeconds(0.5f);
        if (mat1) mat1->color = lightOn;
        co_await eng::WaitForSeconds(0.5f);
    }
    // The doors slide open over a second; the runner walks out a frame later.
    if (AudioManager::instance) AudioManager::instance->Elevator();
    const float start = eng::Time::time();
    for (;;) {
        // r falls from 1 to 0 over one second. After 0.25 s it is 0.75, so the left door has gone
        // a quarter of its way, from -0.295 to about -0.500. The clamp and the test after SetDoors
        // make the last pass set the doors fully open.
        float r = std::max(0.0f, 1.0f - (eng::Time::time() - start));
        SetDoors(kLeftClosed + (kLeftOpen - kLeftClosed) * (1.0f - r), kRightClosed + (kRightOpen - kRightClosed) * (1.0f - r));
        if (r <= 0.0f) break;
        co_await eng::WaitFrames(1);
    }
    co_await eng::WaitFrames(1);
    riding = false;
    // The manager is looked up only now, since it may have been destroyed during the seconds of
    // waiting.
    if (BuildingModeMgr* m = BuildingModeMgr::instance) m->currentState = BuildingModeState::OutElevator;
}
