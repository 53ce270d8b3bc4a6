// The runner's controller: creation, the state machine, messages, lanes, bumps, revive, tricks.
#include "src/player/player_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/pet.h"
#include "src/player/player_animation.h"
#include "src/player/player_state.h"
#include "src/player/player_states.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"

namespace {
float Now() { return eng::Time::time(); }
// Tests the mode the run started in, which tells a whole level of flying from a bonus flight
// inside a street run. Revive needs both cases, so it also looks at currentGameMode.
bool InFlightLevel() { return GlobalData::startGameMode == GameMode::FLy; }
}  // namespace

template <class State>
std::unique_ptr<FSMState> PlayerController::MakeState(std::initializer_list<std::pair<Transition, StateID>> transitions) {
    // The state keeps a pointer back to this controller, which owns it through fsm.
    auto s = std::make_unique<State>(this);
    for (const auto& [t, id] : transitions) s->AddTransition(t, id);
    return s;
}

float PlayerController::LaneX(Position p, float offset) {
    switch (p) {
        case Position::Left: return -offset;
        case Position::Right: return offset;
        default: return 0.0f;
    }
}

// The jump figures come from the time to the top: take-off speed is t * g and height is g * t² /
// 2. With t = 0.37 and g = 20 that gives 7.4 and about 1.37. They are worked out here once, so a
// later change to jumpUpTime or gravity does not reach them.
void PlayerController::Awake() {
    mTransform = &transform();
    playerAnimation = gameObject().GetComponent<PlayerAnimation>();
    characterController = gameObject().GetComponent<eng::CharacterController>();
    playerState = gameObject().GetComponent<PlayerState>();
    moveSideTime = 0.18f;
    jumpStartSpeed = jumpUpTime * gravity;
    jumpHeight = jumpUpTime * (jumpUpTime * gravity * 0.5f);
    positionStand = Position::Middle;
    moveDirection = eng::Vec3(0.0f);
    mTransform->SetPosition(playerStartPos);
    if (InFlightLevel()) {
        float h = FlyModeManager::FlyCharacterHeight();
        mTransform->SetPosition({0.0f, h, 0.0f});
        lastYPos = h;
        if (characterController) characterController->SetRadius(2.0f);
    } else {
        playerStartPos = mTransform->position();
    }
    // Obstacles reach the runner by the named message "OnMessage" with a MsgType.
    eng::Component::OnMessage("OnMessage", [this](const eng::Value& v) {
        // A value that holds no integer reads as -1. The range check keeps the cast inside the
        // enum's limits, and a number outside them is logged and dropped.
        int m = v.AsInt(-1);
        if (m < static_cast<int>(MsgType::Null) || m > static_cast<int>(MsgType::DownEnd)) {
            eng::Log::Warning("OnMessage: no such message {}", m);
            return;
        }
        OnMessage(static_cast<MsgType>(m));
    });
}

void PlayerController::Start() {
    if (InFlightLevel()) return;
    eng::GameObject* go = engine().Find("Pet");
    pet = go ? go->GetComponent<Pet>() : nullptr;
    if (!pet) eng::Log::Info("Not found pet!");
}

// The order matters: LoadModel sets isSkate, which picks the clip set in the animation's Init, and
// the state machine comes last so that the first state finds model and clips in place.
void PlayerController::Init() {
    LoadModel();
    SetShadow();
    if (playerAnimation) playerAnimation->Init(isSkate);
    InitFSM();
}

void PlayerController::InitFSM() {
    using T = Transition;
    using S = StateID;
    // The flight and building states come from their managers, and a null result is skipped
    // instead of being added.
    auto add = [this](std::unique_ptr<FSMState> s) {
        if (s) fsm.AddState(std::move(s));
    };
    add(MakeState<PlayerStartState>({{T::GetOnBoard, S::Rock}}));
    add(MakeState<PlayerRockState>({{T::MoveLeft, S::MoveLeft}, {T::MoveRight, S::MoveRight}, {T::Jump, S::Jump}, {T::Down, S::Down}}));
    add(MakeState<PlayerMoveLeftState>({{T::FinishMoveLeft, S::Rock}, {T::MoveRight, S::MoveRight}}));
    add(MakeState<PlayerMoveRightState>({{T::FinishMoveRight, S::Rock}, {T::MoveLeft, S::MoveLeft}}));
    add(MakeState<PlayerJumpState>({{T::FinishJump, S::Rock}, {T::SecondJump, S::SecondJump}}));
    add(MakeState<PlayerDownState>({{T::FinishDown, S::Rock}}));
    add(MakeState<PlayerDieState>({{T::HitOb, S::Die}}));
    add(MakeState<PlayerSecondJumpState>({{T::FinishJump, S::Rock}}));
    add(FlyModeManager::CreateFlyState(this));
    add(BuildingModeMgr::CreateBuildingState(this));
    // These three have no named transitions, so they are entered and left by state id, as DoTrick
    // does for SpecialSkill.
    add(MakeState<PlayerSprintState>({}));
    add(MakeState<PlayerSpecialSkill>({}));
    add(MakeState<PlayerShowState>({}));
    fsm.SetCurrentState(InFlightLevel() ? StateID::Fly : StateID::StartMove);
}

void PlayerController::GameUpdate() {
    // The bump window is closed before the state runs, so a hit during this frame's update is
    // judged by the current time.
    if (isBump && Now() > endBumpTime) isBump = false;
    fsm.Update();
}

bool PlayerController::OnMessage(MsgType msg) { return fsm.OnMessage(msg); }

// Returns whether the message was handled, not whether it had an effect: a refused lane change
// still gives true. Messages outside these cases give false.
bool PlayerController::DefaultMsgProcess(MsgType msg) {
    switch (msg) {
        case MsgType::Left:
            // TryMove has already set positionStand when the transition runs, so the new state
            // starts with the lane it is heading for.
            if (TryMove(msg)) fsm.PerformTransition(Transition::MoveLeft);
            return true;
        case MsgType::Right:
            if (TryMove(msg)) fsm.PerformTransition(Transition::MoveRight);
            return true;
        case MsgType::Up: fsm.PerformTransition(Transition::Jump); return true;
        case MsgType::Down: fsm.PerformTransition(Transition::Down); return true;
        case MsgType::Click:
            if (pet) pet->Shoot();
            return true;
        case MsgType::HitOb:
        case MsgType::HitObRoll: {
            // Once the level is won, obstacles are harmless.
            if (GameController::instance && GameController::instance->hasFinishedMission) return true;
            // Goes by state id, so death needs no named transition in the state the runner is in.
            DoTransition(StateID::Die);
            if (CameraController::instance) CameraController::instance->Shake(1.0f);
            if (AudioManager::instance) AudioManager::instance->Collider();
            return true;
        }
        default: return false;
    }
}

void PlayerController::DoTransition(Transition t, MsgType nextMsg) {
    fsm.PerformTransition(t);
    if (nextMsg != MsgType::Null) fsm.OnMessage(nextMsg);
}

void PlayerController::DoTransition(StateID nextState) { fsm.PerformTransition(nextState); }

// Two moves are needed to cross the street: from Left, a Right message leads to Middle and a
// second one to Right, while another Left is refused. In building mode or on a slope the answer is
// yes, but positionStand stays as it was.
bool PlayerController::TryMove(MsgType direction) {
    bool building = BuildingModeMgr::instance && BuildingModeMgr::instance->isEnable;
    if (building || isOnSlope) return true;
    if (positionStand == Position::Middle && (direction == MsgType::Left || direction == MsgType::Right)) {
        positionStand = direction == MsgType::Left ? Position::Left : Position::Right;
        return true;
    }
    if ((positionStand == Position::Left && direction == MsgType::Right) ||
        (positionStand == Position::Right && direction == MsgType::Left)) {
        positionStand = Position::Middle;
        return true;
    }
    return false;
}

bool PlayerController::IsOnGround() const { return characterController && characterController->isGrounded(); }

void PlayerController::GroundedReset() {
    // Upward speed is left alone, because the capsule may still count as grounded just after
    // take-off and the reset would cancel the jump. The height stored here is where
    // PlaceAtRevivePoint puts the runner back.
    if (moveDirection.y <= 0.0f && IsOnGround()) {
        moveDirection = eng::Vec3(0.0f);
        lastYPos = mTransform->position().y;
    }
}

void PlayerController::MoveCapsule(const eng::Vec3& displacement) {
    // Without a capsule the runner is moved directly, and IsOnGround stays false.
    if (characterController) characterController->Move(displacement);
    else mTransform->SetPosition(mTransform->position() + displacement);
}

void PlayerController::Move(bool isJump) {
    float dt = eng::Time::deltaTime();
    if (mTransform->position().y < 0.0f) mTransform->SetPositionAxis(eng::Axis::Y, 0.0f);
    GroundedReset();
    // In the air GroundedReset keeps the old vector, so z is cleared first; otherwise the forward
    // speed added below would pile up frame by frame.
    moveDirection.z = 0.0f;
    // Each call closes a tenth of the gap: from 0 towards 20 the speed goes 2, 3.8, 5.42.
    currentSpeed = eng::Lerp(currentSpeed, targetSpeed, 0.1f);
    moveDirection += mTransform->forward() * currentSpeed;
    if (!IsOnGround()) moveDirection.y -= gravity * dt;
    eng::Vec3 p = mTransform->position();
    float laneX = LaneX(positionStand, GlobalDefine::PlayerGroundLaneOffset);
    // Only x changes, since y and z are taken from the current position. At a frame time of 0.02 s
    // a fifth of the way is covered: from 0 towards 1.8, x becomes 0.36, then 0.648.
    mTransform->SetPosition(eng::Lerp(p, eng::Vec3(laneX, p.y, p.z), dt * 10.0f));
    MoveCapsule(moveDirection * dt);
    ApplyJumpCurve(isJump);
}

void PlayerController::ApplyJumpCurve(bool isJump) {
    if (!isJump) {
        lastJumpAdd = 0.0f;
        return;
    }
    // The curve gives the whole added height at this point of the clip, so only the difference
    // from the last frame is applied. Heights of 0.2, 0.5 and 0.3 move the runner by +0.2, +0.3
    // and -0.2. Outside a jump lastJumpAdd is zeroed, so the next jump starts from nothing.
    float h = jumpHelperCurve.Evaluate(playerAnimation ? playerAnimation->GetAnimationNTime() : 0.0f);
    mTransform->AddLocalPositionAxis(eng::Axis::Y, h - lastJumpAdd);
    lastJumpAdd = h;
}

void PlayerController::FallOnGround() {
    GroundedReset();
    // Forward and sideways speed are dropped and only the fall speed carries over from frame to
    // frame.
    moveDirection = eng::Vec3(0.0f, moveDirection.y - gravity * eng::Time::deltaTime(), 0.0f);
    MoveCapsule(moveDirection * eng::Time::deltaTime());
}

void PlayerController::SecondJump() {
    // With a take-off speed of 7.4 the limits are 5.18 and 10.36. Falling at -3 gives 2.18, raised
    // to 5.18; rising at 4 gives 9.18; rising at 7 gives 12.18, cut to 10.36.
    moveDirection.y = std::clamp(moveDirection.y + 0.7f * jumpStartSpeed, 0.7f * jumpStartSpeed, 1.4f * jumpStartSpeed);
}

void PlayerController::QuickDown() {
    // More than the take-off speed is taken away, so a runner rising at 7.4 at once drops at 1.48.
    moveDirection.y += -1.2f * jumpStartSpeed;
    if (playerAnimation) playerAnimation->SpeedUpAnimation(1.5f);
}

void PlayerController::Bump() {
    if (isBump) {
        // A second bump within 10 s is fatal.
        DefaultMsgProcess(MsgType::HitOb);
        return;
    }
    isBump = true;
    endBumpTime = Now() + 10.0f;
    if (CameraController::instance) CameraController::instance->Shake(0.4f);
    if (AudioManager::instance) AudioManager::instance->PlayBump();
}

void PlayerController::BumpBack() {
    // The bump comes first: if it is fatal, the message below goes to the death state instead of
    // the lane change.
    Bump();
    fsm.OnMessage(MsgType::BumpBack);
}

void PlayerController::JumpBump() {
    Bump();
    fsm.OnMessage(MsgType::Bump);
}

void PlayerController::BumpForward() { Bump(); }

void PlayerController::invincible(bool on) {
    // The flag changes at once in both directions; only hiding the sphere is delayed.
    invincible_ = on;
    if (on) {
        if (invincibleSphere) invincibleSphere->SetActive(true);
        return;
    }
    // The sphere lingers 3 s so obstacles right behind the head start are cleared too.
    Invoke("HideInvincibleSphere", 3.0f, [this] {
        if (invincibleSphere) invincibleSphere->SetActive(false);
    });
}

// Whether a bonus flight is on is read before anything is reset, as the later steps end it. Both
// helpers for falls and flights set lastYPos and positionStand, which PlaceAtRevivePoint then
// uses, so it has to follow them. The camera is reset last, with the runner in his final place.
void PlayerController::Revive() {
    if (playerAnimation) playerAnimation->Stop();
    // A bonus flight is on from the pickup until the plane has set the runner down.
    bool bonusFlight = !InFlightLevel() && (GlobalData::currentGameMode == GameMode::FLy ||
                                            (PlaneController::instance && PlaneController::instance->isUp));
    fsm.SetCurrentState(InFlightLevel() ? StateID::Fly : StateID::Rock);
    ReviveFromRoofFall();
    if (bonusFlight) ReviveFromBonusFlight();
    PlaceAtRevivePoint();
    moveDirection = eng::Vec3(0.0f);
    if (bonusFlight && CameraController::instance) CameraController::instance->Reset();
}

void PlayerController::ReviveFromRoofFall() {
    BuildingModeMgr* mgr = BuildingModeMgr::instance;
    if (GlobalData::currentGameMode != GameMode::Building || !mgr || mgr->currentState != BuildingModeState::Fall)
        return;
    // Fall can leave a roll of up to 4.8 degrees on the runner.
    mTransform->SetEulerAxis(eng::Axis::Z, 0.0f);
    mgr->FallEnd();
    FinishFloor();
    mgr->FinishFloor();
    if (CameraController::instance) CameraController::instance->Reset();
}

// A crash in a bonus flight: the flight ends here, on the street, and does not count.
void PlayerController::ReviveFromBonusFlight() {
    if (FlyModeManager* fm = FlyModeManager::instance()) fm->AbortFlight();
    EndFly();
    mTransform->SetEulerAxis(eng::Axis::Z, 0.0f);
    if (CameraController* cam = CameraController::instance) cam->EndFlight();
}

void PlayerController::PlaceAtRevivePoint() {
    eng::Vec3 p = mTransform->position();
    if (shouldDieChangePos) {
        // The revive point serves one revive only. Its x is turned into a lane, so 1.5 means Right
        // and the runner stands on that lane's x, not at 1.5; without a revive point he keeps his
        // lane and z.
        shouldDieChangePos = false;
        float x = dieChangePos.x;
        positionStand = x > 1.0f ? Position::Right : (x < -1.0f ? Position::Left : Position::Middle);
        p.z = dieChangePos.z;
    }
    p.x = LaneX(positionStand, GlobalDefine::PlayerGroundLaneOffset);
    p.y = lastYPos;
    mTransform->SetPosition(p);
}

void PlayerController::DoTrick(int id) {
    // Stored before the state changes, so the trick state can read it; FinishTrick uses it as the
    // index into kTrickLength.
    currentTrickIdx = id;
    DoTransition(StateID::SpecialSkill);
    if (CameraController::instance) CameraController::instance->StartTrick(id);
}

void PlayerController::FinishTrick() {
    if (currentTrickIdx >= 0 && currentTrickIdx < 4)
        mTransform->SetPosition(mTransform->position() + mTransform->forward() * kTrickLength[currentTrickIdx]);
    if (CameraController::instance) CameraController::instance->FinishTrick();
}

void PlayerController::OnTriggerEnter(eng::Collider& other) {
    // Pickups other than coins meet the runner here; the pickups' library says what they are.
    if (!PlayerState::readBoostItem || !playerState) return;
    eng::GameObject& item = other.gameObject();
    PlayerState::BoostItemInfo info = PlayerState::readBoostItem(item);
    // A Null type means the collider is no pickup, so the remaining steps are skipped.
    if (info.type == BoostType::Null) return;
    playerState->ShowBoostParticle();
    playerState->GetItem(info.type, &item);
    if (PlayerState::collectBoostItem) PlayerState::collectBoostItem(item);
}
