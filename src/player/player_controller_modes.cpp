// The runner's model and board, and the positioning steps of building mode and flight.
#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui_manager.h"

namespace {

bool IsLowQuality() { return QualityManager::CurrentQuality() == Quality::Low; }

// Critically damped approach to a target over roughly `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (out > target)) {
        // The velocity is cleared too, or the next call would push past the target again.
        out = target;
        velocity = 0.0f;
    }
    return out;
}

eng::GameObject* Spawn(const std::string& path, eng::Transform* parent) {
    // Art comes with the model issue: until then an absent template is simply skipped.
    const eng::Template* t = eng::Resources::TryLoad(path);
    // Callers must expect null, both for missing art and when passing the result on to Place.
    return t ? eng::Instantiate(t, parent) : nullptr;
}

// Until the character art exists: a capsule figure with the skeleton's bone names and a board
// on the board bone, so magnet effect, board hiding and the clips work as on a real model.
eng::GameObject* BuildStandInModel(eng::Transform* parent) {
    eng::GameObject* model = eng::GameObject::Create("Model", parent);
    eng::GameObject* body = eng::GameObject::Create("Body", &model->transform());
    body->transform().SetLocalPosition({0.0f, 0.95f, 0.0f});
    body->AddComponent<eng::MeshRenderer>(eng::Mesh::Capsule(0.28f, 1.5f), eng::Material::Make("RunnerBody", {1.0f, 0.55f, 0.15f, 1.0f}));
    eng::GameObject* hip = eng::GameObject::Create("Bip001", &model->transform());
    hip->transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    // The names and nesting must match the paths LoadBoard looks up, Bip001/Bone001 for the deck
    // and Bone002 below it for the wheels. The board bone ends up 0.08 above the model's origin
    // (0.9 - 0.82).
    eng::GameObject* boardBone = eng::GameObject::Create("Bone001", &hip->transform());
    boardBone->transform().SetLocalPosition({0.0f, -0.82f, 0.0f});
    eng::GameObject::Create("Bone002", &boardBone->transform());
    return model;
}

// A plain deck along the run for a board without art, turned back against the bone's turn.
eng::GameObject* StandInBoard(eng::Transform* bone, float yaw) {
    eng::GameObject* deck = eng::GameObject::Create("StandInBoard", bone);
    deck->transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    deck->AddComponent<eng::MeshRenderer>(eng::Mesh::Box({0.32f, 0.06f, 0.95f}), eng::Material::Make("RunnerBoard", {0.2f, 0.45f, 0.95f, 1.0f}));
    return deck;
}

void SetLayerDown(eng::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (eng::Transform* ch : go.transform().children()) SetLayerDown(ch->gameObject(), layer);
}

void Place(eng::GameObject* go, eng::Transform* parent, const eng::Vec3& pos, const eng::Vec3& euler) {
    // Accepts the null results of Spawn and of a failed bone search. An object without a bone to
    // go to stays under the parent it was spawned with.
    if (!go || !parent) return;
    go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
}

}  // namespace

float PlayerController::TrackLevel() const {
    // The function is tested before it is called, because calling an empty std::function throws.
    return trackIsRaised && trackIsRaised() ? GlobalDefine::SlopeHeight : 0.0f;
}

// ---- model and board ----

void PlayerController::LoadModel() {
    // Without a player record both choices fall back to 0, the first character and the first
    // board.
    const PlayerData* rec = PlayerDataManager::instance && PlayerDataManager::instance->playerData
                                ? &*PlayerDataManager::instance->playerData : nullptr;
    int character = rec ? rec->currentCharacter : 0;
    int skate = rec ? rec->currentSkate : 0;
    eng::GameObject* model = Spawn(character == 0 ? "Model/Woman" : "Model/Man", mTransform);
    if (!model) model = BuildStandInModel(mTransform);
    model->transform().SetLocalPosition(eng::Vec3(0.0f));
    // A model without an animation component gets one here, before Init sets up the animation.
    if (!model->GetComponent<eng::Animation>()) model->AddComponent<eng::Animation>();
    modelTransform = &model->transform();
    if (magnetEffect)
        if (eng::Transform* hip = modelTransform->Find("Bip001")) magnetEffect->SetParent(hip, false);
    // Odd board indices are skateboards and even ones hoverboards, while the art is numbered from
    // 1: index 0 loads hb_board1 and index 1 loads sk_board2. LoadBoard reads isSkate, so it must
    // be set first.
    isSkate = skate % 2 == 1;
    LoadBoard(skate + 1);
    // Has to follow LoadBoard, since it only reaches parts already attached below the model.
    SetLayerDown(*model, modelLayer);  // board, wheels and jets too
}

void PlayerController::LoadBoard(int n) {
    eng::Transform* bone = modelTransform->Find("Bip001/Bone001");
    eng::Transform* wheelBone = modelTransform->Find("Bip001/Bone001/Bone002");
    // The bone itself is the root, so HideBoard switches off the deck and the wheels below it
    // together.
    boardRoot = bone ? &bone->gameObject() : nullptr;
    std::string num = std::to_string(n);
    if (isSkate) {
        eng::GameObject* board = Spawn("Model/sk_board" + num, mTransform);
        Place(board, bone, {-0.065f, -0.0016f, -0.0015f}, {270.0f, 90.0f, 0.0f});
        if (board && bone) board->transform().SetLocalScale(eng::Vec3(1.0f));
        // In this branch the bone keeps its own rotation, so the plain deck needs no counter-turn.
        if (!board && bone) StandInBoard(bone, 0.0f);
        Place(Spawn("Model/sk_wheel" + num, mTransform), wheelBone, {0.069f, 0.0023f, 0.0f}, {270.0f, 90.0f, 0.0f});
        return;
    }
    if (bone) bone->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    eng::GameObject* board = Spawn("Model/hb_board" + num, mTransform);
    Place(board, bone, eng::Vec3(0.0f), {0.0f, 180.0f, 270.0f});
    // The deck's -90 degrees cancel the 90 just given to the bone, so it lies along the run. Kept
    // in `board`, so that the jets below can hang on it as well.
    if (!board && bone) board = StandInBoard(bone, -90.0f);
    if (wheelBone) {
        wheelBone->SetLocalPosition(eng::Vec3(0.0f));
        wheelBone->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    }
    Place(Spawn("Model/hb_wheel" + num, mTransform), wheelBone, eng::Vec3(0.0f), {-90.0f, 90.0f, 0.0f});
    // When this returns, the jets are not created, which SetHBEffect allows for by checking both
    // pointers.
    if (IsLowQuality() || !board || !bone) return;
    effect1 = Spawn("Model/hb_effect", &board->transform());
    effect2 = Spawn("Model/hb_effect", &board->transform());
    // The two jets mirror each other across the board's middle and stay hidden until
    // SetHBEffect(true).
    if (effect1) effect1->transform().SetLocalPosition({-0.1664f, -0.0245f, -0.0978f});
    if (effect2) effect2->transform().SetLocalPosition({0.1664f, -0.0245f, -0.0978f});
    SetHBEffect(false);
}

void PlayerController::SetShadow() {
    // Only ever switches the projector on; on a weak device it stays as the scene has it.
    if (!IsLowQuality() && shadowProject) shadowProject->SetActive(true);
}

void PlayerController::SetHBEffect(bool isVisible) {
    if (IsLowQuality()) return;
    if (effect1) effect1->SetActive(isVisible);
    if (effect2) effect2->SetActive(isVisible);
}

void PlayerController::HideBoard() {
    if (boardRoot) boardRoot->SetActive(false);
}

// ---- building mode ----

void PlayerController::StartBuildingMode() {
    positionStand = Position::Middle;
    DoTransition(StateID::Building);
}

bool PlayerController::MoveToBuilding(const eng::Vec3& movePos) {
    float dt = eng::Time::deltaTime();
    eng::Vec3 p = mTransform->position();
    // Only z decides: for a target at z = 50 the walk is over once z passes 49.9, whatever x and y
    // are. Nothing is moved in that call.
    if (p.z > movePos.z - 0.1f) return true;
    BuildingModeMgr* mgr = BuildingModeMgr::instance;
    UIManager* ui = UIManager::instance();
    CameraFade* fade = ui ? ui->cameraFade : nullptr;
    // The fade begins about half a second before the entrance: at a target speed of 10, that is 5
    // units ahead. Checking isRunning keeps the following frames from starting it again while it
    // runs.
    if (mgr && mgr->currentState == BuildingModeState::EnterBuilding && p.z > movePos.z - 0.5f * targetSpeed && fade &&
        !fade->isRunning)
        fade->FadeBlackThenLight(1.0f);
    // The same reset as GroundedReset, with the running clip added on landing.
    if (moveDirection.y <= 0.0f && IsOnGround()) {
        moveDirection = eng::Vec3(0.0f);
        lastYPos = p.y;
        if (playerAnimation) playerAnimation->TryPlayAnimation(AnimationType::MoveForward);
    }
    currentSpeed = eng::Lerp(currentSpeed, targetSpeed, 0.1f);
    eng::Vec3 to = movePos - p;
    eng::Vec3 dir = glm::length(to) > 0.0f ? glm::normalize(to) : eng::Vec3(0.0f);
    eng::Vec3 v = dir * currentSpeed;
    // The height part of the direction is replaced by the fall speed carried in moveDirection, so
    // gravity alone decides the vertical movement. Storing the result below lets the fall build up
    // over the frames.
    v.y = moveDirection.y - gravity * dt;
    moveDirection = v;
    MoveCapsule(v * dt);
    return false;
}

void PlayerController::SetInElevator() {
    BuildingModeMgr* mgr = BuildingModeMgr::instance;
    if (mgr && mgr->elevator && mgr->elevator->playerStartPos) mTransform->SetPosition(mgr->elevator->playerStartPos->position());
    if (playerAnimation) playerAnimation->PlayAnimation(AnimationType::MoveForward, 1.0f);
}

void PlayerController::StartTopFloorMove() {
    BuildingModeMgr* mgr = BuildingModeMgr::instance;
    if (mgr && mgr->playerOutPos) mTransform->SetPosition(mgr->playerOutPos->position());
    // The identity rotation clears any turn left on the runner, because Move runs along forward().
    mTransform->SetRotation(eng::Quat(1, 0, 0, 0));
    fsm.SetCurrentState(StateID::Rock);
}

void PlayerController::ReadyToJump() {
    fsm.SetCurrentState(StateID::Building);
    if (CameraController::instance) CameraController::instance->ReadyToJump();
    // Only the target is lowered, so a game speed of 10 gives 8 and currentSpeed eases down to it
    // in MoveToBuilding.
    targetSpeed = 0.8f * gameSpeed;
}

void PlayerController::FinishJumpDown() { mTransform->SetPosition(mTransform->position() + eng::Vec3(0.1f, -2.6f, 4.2f)); }

void PlayerController::Fall() {
    float dt = eng::Time::deltaTime();
    targetPos = mTransform->position();
    targetPos.y -= fallBuildingSpeed * dt;
    float f = GameController::instance ? GameController::instance->GetAccelerometerForce() : 0.0f;
    float roll = 0.0f;
    // Fall runs every frame, and without this check the clip would start over each time and never
    // get past its first pose.
    auto playUnlessPlaying = [this](AnimationType t) {
        if (playerAnimation && !playerAnimation->IsPlay(t)) playerAnimation->PlayAnimation(t, 1.0f);
    };
    if (f > 0.6f) playUnlessPlaying(AnimationType::FallRight);
    else if (f < -0.6f) playUnlessPlaying(AnimationType::FallLeft);
    else {
        playUnlessPlaying(AnimationType::Fall);
        // Between the thresholds the body rolls with the tilt, at most 4.8 degrees at 0.6. Beyond
        // them the side clips take over and the roll goes back to 0.
        roll = f * 8.0f;
    }
    mTransform->SetEulerAxis(eng::Axis::Z, roll);
    // The tilt sets a place to drift to, not a speed: 0.5 leads to x = 1.5, and at a frame time of
    // 0.02 s a tenth of the gap is closed per frame.
    targetPos.x = eng::Lerp(targetPos.x, f * 3.0f, dt * 5.0f);
    // At the default speed of 50 a frame of 0.02 s drops a whole unit, so the height is capped
    // just under the start floor to stop the runner from shooting through it.
    if (BuildingModeMgr::instance) targetPos.y = std::max(targetPos.y, BuildingModeMgr::instance->StartFloorHeight() - 0.001f);
    mTransform->SetPosition(targetPos);
}

void PlayerController::FinishFloor() {
    // The shift comes before the lane is chosen and counts towards it: x = 0.85 becomes 0.95,
    // which is Right, while -0.95 becomes -0.85, which is Middle.
    mTransform->SetPosition(mTransform->position() + eng::Vec3(0.1f, -7.9f, 3.9f));
    lastYPos = TrackLevel();
    float x = mTransform->position().x;
    positionStand = x > 0.9f ? Position::Right : (x < -0.9f ? Position::Left : Position::Middle);
}

// ---- flight ----

void PlayerController::StartFly() {
    // Centred first, so the plane is given the position the runner really flies from.
    mTransform->SetPositionAxis(eng::Axis::X, 0.0f);
    positionStand = Position::Middle;
    if (PlaneController::instance) PlaneController::instance->Up(mTransform->position());
    DoTransition(StateID::Fly);
    lastYPos = FlyModeManager::FlyCharacterHeight();
    if (characterController) characterController->SetRadius(2.0f);
}

// The message goes to the current state, and DefaultMsgProcess does not handle it, so only a state
// with its own handling reacts.
void PlayerController::EndFlyMode() { fsm.OnMessage(MsgType::FlyEnd); }

// Takes back what StartFly set. The runner's own height is not touched here; lastYPos only records
// the level he belongs on.
void PlayerController::EndFly() {
    lastYPos = TrackLevel();
    if (characterController) characterController->SetRadius(0.3f);
    mTransform->SetPositionAxis(eng::Axis::X, 0.0f);
    positionStand = Position::Middle;
}

void PlayerController::FlyMove() {
    float dt = eng::Time::deltaTime();
    // No vertical speed, so gravity does not act in flight and the height stays where
    // LerpToPosition brought it.
    moveDirection = eng::Vec3(moveDirection.x, 0.0f, currentSpeed);
    float laneX = LaneX(positionStand, GlobalDefine::PlayerSkyLaneOffset);
    // Twice the pull used on the ground: at 0.02 s a frame covers 40 percent of the gap, so
    // towards the lane at 4.0 x goes 1.6, then 2.56.
    mTransform->SetPositionAxis(eng::Axis::X, eng::Lerp(mTransform->position().x, laneX, dt * 20.0f));
    mTransform->SetPosition(mTransform->position() + mTransform->TransformDirection(moveDirection * dt));
}

void PlayerController::FlySlowDown() {
    float dt = eng::Time::deltaTime();
    moveDirection = eng::Vec3(moveDirection.x, 0.0f, currentSpeed);
    mTransform->SetPosition(mTransform->position() + mTransform->TransformDirection(moveDirection * dt));
    float x = mTransform->position().x;
    const float edge = GlobalDefine::PlayerGroundLaneOffset;
    // Only a runner outside the ground lanes is drawn in, and slowly: from x = 4.0 a frame of 0.02
    // s moves him about 0.04 towards 1.8. Inside the edges x is left alone.
    if (x > edge || x < -edge) mTransform->SetPositionAxis(eng::Axis::X, eng::Lerp(x, x > 0 ? edge : -edge, dt));
}

void PlayerController::FinishSummonUp() {
    // A jump of 100 units covers most of the climb at once; LerpToPosition eases out the
    // difference to targetFlyY. FinishSummonDown takes the same 100 off again.
    mTransform->SetPosition(mTransform->position() + eng::Vec3(0.0f, 100.0f, 5.5f));
    targetFlyY = FlyModeManager::FlyCharacterHeight();
}

bool PlayerController::LerpToPosition() {
    float y = mTransform->position().y;
    // The damped approach slows down near its goal, so within 0.1 counts as arrived. planeYV
    // carries the climbing speed from one call to the next.
    if (std::fabs(y - targetFlyY) < 0.1f) return true;
    mTransform->SetPositionAxis(eng::Axis::Y, SmoothDamp(y, targetFlyY, planeYV, 1.0f, eng::Time::deltaTime()));
    return false;
}

void PlayerController::FinishSummonDown() {
    mTransform->SetPosition(mTransform->position() + eng::Vec3(0.0f, -100.0f, 0.0f));
    // A flight that never reached its height must not leave the runner under the street.
    if (mTransform->position().y < lastYPos) mTransform->SetPositionAxis(eng::Axis::Y, lastYPos);
}
