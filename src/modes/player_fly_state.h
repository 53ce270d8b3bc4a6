// The runner's flight: rise with the plane, ease to flight height, cruise, slow down, descend.
// In a flying level the whole run is the cruise.
#pragma once

#include "src/player/player_states.h"

enum class FlyState { Up = 0, Lerp = 1, Mid = 2, Down = 3, SlowDown = 4 };

class PlayerFlyState : public PlayerActionState {
public:
    explicit PlayerFlyState(PlayerController* pc) : PlayerActionState(pc, StateID::Fly) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;

    FlyState state = FlyState::Mid;
    float flagTime = 0.0f;
    bool isFlyBonus = false;
    float flyBonusSpeed = 0.0f;
    bool isShowSpeedLine = false;
    // The flight's end came while still rising: the slow-down follows the rise.
    bool endWhileRising = false;

private:
    void FinishRise();
    void StartSlowDown();
    void FinishDescent();
};
