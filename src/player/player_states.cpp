// The runner's ground states: what each does on entry, every frame, on leaving, and with messages.
#include "src/player/player_states.h"

#include "engine/core/log.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"

namespace {
float Now() { return eng::Time::time(); }
}  // namespace

PlayerActionState::PlayerActionState(PlayerController* pc, StateID id) : player(pc) { stateID = id; }

// Dereferenced without a test, so the controller must have its animation set before a state is
// entered.
PlayerAnimation& PlayerActionState::anim() const { return *player->playerAnimation; }

// ---- StartMove: a still pose on the board for half a second ----

void PlayerStartState::DoBeforeEntering() {
    anim().Sample(AnimationType::MoveForward, 0.1f);
    // Entered at second 12.0, the pose is held until the first frame after 12.5. Update does not
    // call Move meanwhile, so this state does not advance the runner.
    endTime = Now() + 0.5f;
}

void PlayerStartState::Update() {
    if (Now() > endTime) player->DoTransition(StateID::Rock);
}

// ---- Rock: running straight ----

void PlayerRockState::DoBeforeEntering() {
    // Speed is copied on entry and not per frame, so a gameSpeed raised during straight running
    // takes effect the next time this state is entered, for example after a lean or a jump.
    anim().PlayAnimation(AnimationType::MoveForward, 1.0f);
    // A raised game speed is taken up here.
    player->targetSpeed = player->gameSpeed;
}

void PlayerRockState::Update() { player->Move(false); }

bool PlayerRockState::OnMessage(MsgType msg) { return player->DefaultMsgProcess(msg); }

// ---- MoveLeft / MoveRight: the lane was already changed; play the lean and hand back ----

PlayerMoveSideState::PlayerMoveSideState(PlayerController* pc, bool left)
    : PlayerActionState(pc, left ? StateID::MoveLeft : StateID::MoveRight), left_(left) {}

void PlayerMoveSideState::DoBeforeEntering() {
    anim().PlayAnimation(left_ ? AnimationType::MoveLeft : AnimationType::MoveRight, 1.5f);
    // A gesture left over from an earlier lean must not shorten this one or be carried out after
    // it.
    delayInputMsg = MsgType::Null;
}

void PlayerMoveSideState::Update() {
    // A buffered gesture cuts the lean short so it is carried out sooner.
    bool finished = anim().HasFinishAnimation(delayInputMsg != MsgType::Null);
    if (finished)
        player->DoTransition(left_ ? Transition::FinishMoveLeft : Transition::FinishMoveRight, delayInputMsg);
    if (left_ || !finished) player->Move(false);
}

bool PlayerMoveSideState::OnMessage(MsgType msg) {
    MsgType same = left_ ? MsgType::Left : MsgType::Right;
    // One gesture is remembered and the latest wins: during a left lean, Left followed by Up
    // leaves just Up. The opposite direction is not held back but goes to the default handling at
    // once.
    if (msg == same || msg == MsgType::Up || msg == MsgType::Down) {
        delayInputMsg = msg;
        return true;
    }
    if (msg == MsgType::BumpBack) {
        // The lane was changed before the lean began, so a bump has to undo it with a move the
        // other way. The state itself stays the same and still ends through Update.
        player->TryMove(left_ ? MsgType::Right : MsgType::Left);
        anim().PlayAnimation(left_ ? AnimationType::MoveLeftBump : AnimationType::MoveRightBump, 1.0f);
        return true;
    }
    return player->DefaultMsgProcess(msg);
}

// ---- Jump ----

void PlayerJumpState::DoBeforeEntering() {
    anim().PlayAnimation(AnimationType::Jump, anim().jumpAnimSpeed);
    delayInputMsg = MsgType::Null;
    hasJumpUp = false;
    // Entry and leaving use the same isSkate test, so the effect switched on here is switched off
    // again when the jump ends.
    if (!player->isSkate) player->SetHBEffect(true);
}

void PlayerJumpState::DoBeforeLeaving() {
    if (!player->isSkate) player->SetHBEffect(false);
    // Counted on leaving, so a jump cut short by a slide or a second jump counts as well.
    if (player->playerState) ++player->playerState->jumpCnt;
}

void PlayerJumpState::Update() {
    if (!hasJumpUp) {
        // The jump clip has a wind-up before lift-off. The upward speed is added once, in the
        // frame the clip reports lift-off, and hasJumpUp keeps later frames from adding it again.
        if (anim().HasStartJumpUP()) {
            hasJumpUp = true;
            player->moveDirection.y += player->jumpStartSpeed;
            player->Move(false);
        } else {
            player->Move(true);
        }
        // Skips the ground test in the lift-off frame too. The runner may still touch the ground
        // there, and the test would end the jump before it began.
        return;
    }
    if (player->IsOnGround()) Land();
    else player->Move(true);
}

void PlayerJumpState::Land() {
    if (delayInputMsg == MsgType::Down) player->DoTransition(StateID::Down);
    else player->DoTransition(Transition::FinishJump, delayInputMsg);
    if (AudioManager::instance) AudioManager::instance->PlayJumpDown();
}

// With the SecondJump bit, a tap before jumpStartNTime starts the second jump. Otherwise a tap in
// the latter half of the clip is kept for landing, and an earlier one is dropped: without the bit,
// 0.3 does nothing and 0.6 is buffered. The message counts as handled in each case.
bool PlayerJumpState::OnUp() {
    float nt = anim().GetAnimationNTime();
    bool canDouble = player->playerState && player->playerState->HasBoost(PlayerState::BoostState::SecondJump);
    if (canDouble && nt < jumpStartNTime) player->DoTransition(Transition::SecondJump, MsgType::Null);
    else if (nt >= 0.5f) delayInputMsg = MsgType::Up;  // a new jump right after landing
    return true;
}

bool PlayerJumpState::OnMessage(MsgType msg) {
    switch (msg) {
        case MsgType::Left:
        case MsgType::Right: player->TryMove(msg); return true;
        case MsgType::Up: return OnUp();
        case MsgType::Down:
            // The slide starts in the air and the runner drops fast.
            player->QuickDown();
            delayInputMsg = MsgType::Down;
            player->DoTransition(StateID::Down);
            return true;
        case MsgType::Bump:
            if (!hasJumpUp) eng::Log::Error("Something is wrong ?");
            // Changes the clip but not the state, so the landing test in Update goes on as before.
            anim().PlayAnimation(AnimationType::JumpClash, 1.0f);
            return true;
        default: return player->DefaultMsgProcess(msg);
    }
}

// ---- SecondJump ----

void PlayerSecondJumpState::DoBeforeEntering() {
    delayInputMsg = MsgType::Null;
    anim().PlayAnimation(AnimationType::DoubleJump, 1.0f);
    player->SecondJump();
}

void PlayerSecondJumpState::Update() {
    if (player->IsOnGround()) player->DoTransition(Transition::FinishJump, delayInputMsg);
    else player->Move(false);
}

bool PlayerSecondJumpState::OnMessage(MsgType msg) {
    switch (msg) {
        case MsgType::Left:
        case MsgType::Right: player->TryMove(msg); return true;
        // Swallowed, so a third jump cannot start from here.
        case MsgType::Up: return true;
        case MsgType::Down:
            player->QuickDown();
            // Unlike in the first jump, the slide waits: the runner drops quickly but stays in
            // this state until the ground is reached, and FinishJump then carries Down along.
            delayInputMsg = MsgType::Down;
            return true;
        default: return player->DefaultMsgProcess(msg);
    }
}

// ---- Down: the slide ----

void PlayerDownState::DoBeforeEntering() {
    anim().PlayAnimation(AnimationType::Squat, 1.0f);
    delayInputMsg = MsgType::Null;
}

void PlayerDownState::Update() {
    if (anim().HasFinishAnimation(true)) player->DoTransition(Transition::FinishDown, delayInputMsg);
    else player->Move(false);
}

bool PlayerDownState::OnMessage(MsgType msg) {
    switch (msg) {
        case MsgType::Left:
        case MsgType::Right:
        // These end the slide at once and travel with the transition, so the gesture is not lost.
        // A further Down is kept until the slide has finished.
        case MsgType::Up: player->DoTransition(Transition::FinishDown, msg); return true;
        case MsgType::Down: delayInputMsg = MsgType::Down; return true;
        case MsgType::HitObRoll:
            // Low in the slide the runner passes under the obstacle.
            if (anim().HasDown()) return true;
            return player->DefaultMsgProcess(msg);
        default: return player->DefaultMsgProcess(msg);
    }
}

// ---- Die ----

void PlayerDieState::DoBeforeEntering() {
    // The flag picks the falling direction, so it has to be set before the transition into this
    // state.
    anim().PlayAnimation(GlobalData::fallBackWard ? AnimationType::FailBackward : AnimationType::FaiForward, 1.0f);
    if (GameController::instance) GameController::instance->OnPlayerDie();
}

void PlayerDieState::Update() { player->FallOnGround(); }

bool PlayerDieState::OnMessage(MsgType msg) {
    // Messages other than Restart are refused, so a late gesture or hit cannot move a dead runner.
    return msg == MsgType::Restart ? player->DefaultMsgProcess(msg) : false;
}

// ---- Sprint: the head start ----

void PlayerSprintState::DoBeforeEntering() {
    anim().PlayAnimation(AnimationType::SprintBegin, 1.0f);
    state = SprintState::Begin;
    // Invincibility lasts through the three phases. It also makes PlayerState ignore a FlyMode
    // pickup, so a flight cannot start from one during the head start.
    player->invincible(true);
    if (CameraController::instance) CameraController::instance->ShowSpeed(true, 0.6f);
    ShowParticle(true);
}

void PlayerSprintState::DoBeforeLeaving() {
    // Repeats the release made at the end of the last phase, so leaving the sprint by another
    // route ends invincibility too.
    player->invincible(false);
    if (CameraController::instance) CameraController::instance->ShowSpeed(false, 0.6f);
    ShowParticle(false);
}

void PlayerSprintState::ShowParticle(bool on) const {
    if (player->playerState && player->playerState->sprintParticle) player->playerState->sprintParticle->SetActive(on);
}

void PlayerSprintState::Update() {
    switch (state) {
        case SprintState::Begin:
            player->targetSpeed = PlayerState::Start1000Speed;
            if (anim().HasFinishAnimation(false)) {
                state = SprintState::Mid;
                anim().PlayAnimation(AnimationType::Sprint, 1.0f);
                float sprintTime = player->playerState ? player->playerState->currentSprintTime : PlayerState::Start500Time;
                // The clock starts when the opening clip ends, so the whole sprint outlasts
                // currentSprintTime: with 10 seconds and an opening finished at second 20, the
                // closing clip starts after second 30.
                endSprintTime = Now() + sprintTime;
            }
            break;
        case SprintState::Mid:
            if (Now() > endSprintTime) {
                state = SprintState::End;
                anim().PlayAnimation(AnimationType::SprintEnd, 1.0f);
            }
            break;
        case SprintState::End:
            // The target drops back when the closing clip starts, not when it ends, so normal
            // speed is already the goal before Rock takes over.
            player->targetSpeed = player->gameSpeed;
            if (anim().HasFinishAnimation(false)) {
                player->invincible(false);
                player->DoTransition(StateID::Rock);
            }
            break;
    }
    player->Move(false);
}

// ---- SpecialSkill: a trick on a ramp ----

void PlayerSpecialSkill::DoBeforeEntering() {
    // The controller must have chosen currentTrickIdx before this transition, as it is read once
    // here.
    anim().PlayTrick(player->currentTrickIdx);
    if (player->playerState) ++player->playerState->trickCnt;
    if (!player->isSkate) player->SetHBEffect(true);
}

void PlayerSpecialSkill::DoBeforeLeaving() {
    if (!player->isSkate) player->SetHBEffect(false);
}

void PlayerSpecialSkill::Update() {
    // Until the clip ends this state does nothing per frame, not even Move. FinishTrick then runs
    // before the change to Rock, whose Update calls Move again.
    if (!anim().HasFinishAnimation(false)) return;
    player->FinishTrick();
    anim().PlayAnimationInstant(AnimationType::MoveForward);
    player->DoTransition(StateID::Rock);
}

bool PlayerSpecialSkill::OnMessage(MsgType msg) {
    // Every message is used, so no hit can kill during a trick; a tap still shoots.
    if (msg == MsgType::Click) player->DefaultMsgProcess(msg);
    return true;
}

// ---- Showing: the result pose behind the results screen ----

void PlayerShowState::DoBeforeEntering() {
    if (CameraController::instance) CameraController::instance->Hide();
    // isGameWin must be settled before this state is entered, since the pose and camera are chosen
    // once. The running camera is hidden first, so it gives way to the result camera in both
    // cases.
    if (GameController::instance && GameController::instance->isGameWin) {
        if (player->successCamera) {
            player->successCamera->SetActive(true);
            if (CameraController::instance) CameraController::instance->ShowResultEffect(&player->successCamera->transform());
        }
        anim().PlayAnimationInstant(AnimationType::Win);
        player->HideBoard();
    } else {
        if (player->failCamera) player->failCamera->SetActive(true);
        // Holds a single pose near the end of the clip instead of playing the fall again.
        anim().Sample("Fail_f", 0.99f);
    }
}
