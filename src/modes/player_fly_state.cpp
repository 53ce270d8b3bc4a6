// The runner's flight state, phase by phase.
#include "src/modes/player_fly_state.h"

#include <algorithm>

#include "src/camera/camera_controller.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/global_data.h"

namespace {
// Game time in seconds, the clock flagTime is measured on.
float Now() { return eng::Time::time(); }
void SpeedLines(bool on, float scale) {
    if (CameraController* c = CameraController::instance) c->ShowSpeed(on, scale);
}
}  // namespace

// Chooses between the two kinds of flight. A flying level starts straight in the cruise; a bonus
// flight starts with the rise and passes through every phase. The fields keep their values from an
// earlier flight, so the flags are set afresh here.
void PlayerFlyState::DoBeforeEntering() {
    endWhileRising = false;
    if (GlobalData::startGameMode == GameMode::FLy) {
        state = FlyState::Mid;
        anim().PlayAnimation(AnimationType::MoveForward, 1.0f);
        isShowSpeedLine = false;
        isFlyBonus = false;
        return;
    }
    isFlyBonus = true;
    // Fixed for the whole bonus flight: with a gameSpeed of 15 it is 35, and later changes of
    // gameSpeed don't alter it.
    flyBonusSpeed = player->gameSpeed + 20.0f;
    anim().PlayAnimationInstant(AnimationType::SummonUp);
    state = FlyState::Up;
}

// Turns the lines off however the flight ends, not just after a full descent.
void PlayerFlyState::DoBeforeLeaving() { SpeedLines(false, 0.6f); }

// Ends the rise for runner, plane and camera together, then starts the clock for the speed ramp in
// Lerp.
void PlayerFlyState::FinishRise() {
    anim().PlayAnimationInstant(AnimationType::MoveForward);
    player->FinishSummonUp();
    if (PlaneController* plane = PlaneController::instance) plane->FinishUp();
    if (CameraController* cam = CameraController::instance) cam->FinishUp();
    flagTime = Now();
    state = FlyState::Lerp;
}

void PlayerFlyState::StartSlowDown() {
    state = FlyState::SlowDown;
    // flagTime is a deadline here, 0.3 seconds ahead, whereas Lerp reads it as a starting time.
    flagTime = Now() + 0.3f;
}

// Reached only when the SummonDown clip has run out, so a flight cut short earlier is not added to
// superFlyCnt.
void PlayerFlyState::FinishDescent() {
    player->FinishSummonDown();
    anim().PlayAnimationInstant(AnimationType::MoveForward);
    player->DoTransition(StateID::Rock);
    if (CameraController* cam = CameraController::instance) cam->FinishDown();
    if (PlaneController* plane = PlaneController::instance) plane->FinishDown();
    if (player->playerState) ++player->playerState->superFlyCnt;
}

void PlayerFlyState::Update() {
    switch (state) {
        case FlyState::Up:
            if (!anim().HasFinishAnimation(false)) return;
            // Must come before StartSlowDown: both write state and flagTime, and the later write
            // has to win so that Lerp is skipped.
            FinishRise();
            // Ending before the cruise: the runner is in the sky now, so it can come down.
            if (endWhileRising) StartSlowDown();
            return;
        case FlyState::Lerp:
            // Ramps from 10 to the bonus speed within one second, then holds. With a bonus speed
            // of 35, half a second in gives 10 + 25 * 0.5 = 22.5.
            player->currentSpeed = 10.0f + (flyBonusSpeed - 10.0f) * std::min(1.0f, Now() - flagTime);
            player->FlyMove();
            // The change to the cruise depends on the position being reached, not on the ramp
            // being complete.
            if (player->LerpToPosition()) {
                state = FlyState::Mid;
                SpeedLines(true, 0.65f);
            }
            return;
        case FlyState::Mid:
            if (isFlyBonus) {
                player->currentSpeed = flyBonusSpeed;
            } else {
                // In a flying level the speed is read each frame, so it follows gameSpeed as that
                // changes.
                player->currentSpeed = player->gameSpeed;
                // The flag limits this to one call per flight; the bonus flight has already turned
                // its lines on at the end of Lerp.
                if (!isShowSpeedLine) SpeedLines(true, 0.6f);
                isShowSpeedLine = true;
            }
            player->FlyMove();
            return;
        case FlyState::SlowDown:
            if (Now() <= flagTime) {
                player->currentSpeed = flyBonusSpeed * (1.0f - (flagTime - Now()));
                player->FlyMove();
                return;
            }
            // The slow-down time is up: the runner's flight ends, its descent clip starts, and the
            // manager is told to begin the descent. The clip's end then closes the Down phase.
            player->EndFly();
            anim().PlayAnimationInstant(AnimationType::SummonDown);
            if (FlyModeManager* fm = FlyModeManager::instance()) fm->StartDown();
            state = FlyState::Down;
            return;
        case FlyState::Down:
            if (anim().HasFinishAnimation(false)) FinishDescent();
            return;
    }
}

bool PlayerFlyState::OnMessage(MsgType msg) {
    // Swallows everything during the slow-down. A second FlyEnd would otherwise push the 0.3
    // second deadline back.
    if (state == FlyState::SlowDown) return true;
    switch (msg) {
        case MsgType::Left:
        case MsgType::Right: player->TryMove(msg); return true;
        case MsgType::HitOb:
        case MsgType::HitObRoll: return player->DefaultMsgProcess(msg);
        case MsgType::FlyEnd:
            // The rise can't be broken off halfway, so the request is only noted; Update acts on
            // it once the rise is finished.
            if (state == FlyState::Up) endWhileRising = true;
            else StartSlowDown();
            return true;
        default: return false;
    }
}
