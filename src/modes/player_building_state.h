// The runner's building state: walks to the tower's door and into the elevator, out onto the
// roof, runs up to the edge, leaps, falls steering by tilt, and lands. The phase is the
// building-mode manager's; this state moves the runner through it.
#pragma once

#include "engine/core/math.h"
#include "src/player/player_states.h"

class PlayerBuildingState : public PlayerActionState {
public:
    explicit PlayerBuildingState(PlayerController* pc);
    ~PlayerBuildingState() override;
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;

    eng::Vec3 movePos{0.0f}, elevatorPos{0.0f}, topFloorPos{0.0f}, jumpOutPos{0.0f};

    // The world moved back by dz: the cached points follow.
    static void OnWorldShift(float dz);

private:
    void Land();
    static inline PlayerBuildingState* live_ = nullptr;
};
