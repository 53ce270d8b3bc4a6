// The runner's building state, phase by phase.
#include "src/modes/player_building_state.h"

#include "src/camera/camera_controller.h"
#include "src/modes/building_mode_mgr.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"

namespace {
// The camera controller may be absent; the call then does nothing, so the phases below need no
// check of their own.
void SpeedLines(bool on, float scale) {
    if (CameraController* c = CameraController::instance) c->ShowSpeed(on, scale);
}
// A marker that is missing gives the world origin instead of a crash on null.
eng::Vec3 At(const eng::Transform* t) { return t ? t->position() : eng::Vec3(0.0f); }
}  // namespace

// The newest state registers itself so that the static OnWorldShift can reach its cached points.
PlayerBuildingState::PlayerBuildingState(PlayerController* pc) : PlayerActionState(pc, StateID::Building) { live_ = this; }

PlayerBuildingState::~PlayerBuildingState() {
    // A newer state may have registered before this one is destroyed; its pointer must survive.
    if (live_ == this) live_ = nullptr;
}

void PlayerBuildingState::OnWorldShift(float dz) {
    if (!live_) return;
    // The points are copies of world positions, so they don't move with their markers. Without
    // this the runner would head for a stale z: a point at z 520 must become 20 after a shift of
    // 500.
    for (eng::Vec3* p : {&live_->movePos, &live_->elevatorPos, &live_->topFloorPos, &live_->jumpOutPos}) p->z -= dz;
}

// Copies the four goals of the walk once, on entry; Update steers by these copies. Without a
// manager the old points stay, but Update does nothing then either.
void PlayerBuildingState::DoBeforeEntering() {
    BuildingModeMgr* m = BuildingModeMgr::instance;
    if (!m) return;
    movePos = At(m->playerInPos);
    elevatorPos = At(m->elevator ? m->elevator->playerPos : nullptr);
    topFloorPos = At(m->playerOutPos);
    jumpOutPos = At(m->playerJump);
}

void PlayerBuildingState::DoBeforeLeaving() { SpeedLines(false, 0.6f); }

// The only place where the building is counted, so a run that ends in the fall adds nothing to
// buildingCnt.
void PlayerBuildingState::Land() {
    BuildingModeMgr* m = BuildingModeMgr::instance;
    anim().PlayAnimationInstant(AnimationType::MoveForward);
    player->fsm.SetCurrentState(StateID::Rock);
    player->FinishFloor();
    if (m) m->FinishFloor();
    if (player->playerState) ++player->playerState->buildingCnt;
}

// Runs one phase per frame. The phase is read from the manager, and the calls on it at the end of
// a step report that the step is done; this class keeps no phase of its own.
void PlayerBuildingState::Update() {
    BuildingModeMgr* m = BuildingModeMgr::instance;
    if (!m) return;
    switch (m->currentState) {
        case BuildingModeState::EnterBuilding:
            player->targetSpeed = 5.0f;
            if (player->MoveToBuilding(movePos)) m->PlayerEnterBuilding();
            return;
        case BuildingModeState::MoveToElevator:
            player->targetSpeed = 1.0f;
            if (player->MoveToBuilding(elevatorPos)) {
                m->PlayerGetInElevator();
                anim().PlayAnimation(AnimationType::Wait, 1.0f);
            }
            return;
        case BuildingModeState::InElevator:
            // The elevator moves the phase on when its doors are open.
            if (anim().HasFinishAnimation(false)) anim().PlayAnimation(AnimationType::MoveForward, 1.0f);
            return;
        case BuildingModeState::OutElevator:
            player->targetSpeed = 2.0f;
            if (player->MoveToBuilding(topFloorPos)) m->StartTopFloorMove();
            return;
        case BuildingModeState::BuildingTop:
            // No target speed is set in this phase, so the run-up uses whatever speed is in force
            // when it begins.
            if (!player->MoveToBuilding(jumpOutPos)) return;
            m->StartJump();
            anim().PlayAnimation(AnimationType::FallBegin, 1.0f);
            // Puts the runner on the marker's present position, not on the cached jumpOutPos.
            if (m->playerJump) player->transform().SetPosition(m->playerJump->position());
            return;
        case BuildingModeState::JumpDown:
            // Holds the leap until the FallBegin clip is practically through (normalised time
            // above 0.99); only then do the runner and the manager both go over to the fall.
            if (anim().GetAnimationNTime() <= 0.99f) return;
            SpeedLines(true, 0.5f);
            anim().PlayAnimationInstant(AnimationType::Fall);
            player->FinishJumpDown();
            m->FinishJumpDown();
            return;
        case BuildingModeState::Fall:
            player->Fall();
            // Tested after this frame's fall step, so the landing starts in the same frame in
            // which the runner reaches the floor height.
            if (player->transform().position().y > m->StartFloorHeight()) return;
            SpeedLines(false, 0.6f);
            // The fall may leave the runner rolled to one side; the landing clip has to start
            // upright.
            player->transform().SetEulerAxis(eng::Axis::Z, 0.0f);
            anim().PlayAnimation(AnimationType::FallEnd, 2.0f);
            m->FallEnd();
            return;
        case BuildingModeState::GetGround:
            if (anim().HasFinishAnimation(false)) Land();
            return;
    }
}

// Returns true for what it ignores, side steps included. Without a manager that goes for every
// message.
bool PlayerBuildingState::OnMessage(MsgType msg) {
    BuildingModeMgr* m = BuildingModeMgr::instance;
    // Only a crash in the fall counts; the walk, the ride and the leap ignore everything.
    if (m && m->currentState == BuildingModeState::Fall && msg == MsgType::HitOb) return player->DefaultMsgProcess(msg);
    return true;
}
