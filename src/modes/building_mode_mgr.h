// Building mode: the runner walks into a tower, rides its elevator, crosses the roof and
// jumps back down. This holds the phase and the anchors the runner's controller reads; the
// tower sequence itself grows here with the building issue.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace eng {
class Camera;
}
class FSMState;
class PlayerController;

enum class BuildingModeState { EnterBuilding = 0, MoveToElevator, InElevator, OutElevator, BuildingTop, JumpDown, Fall, GetGround };

// The tower's elevator: where the runner is put and where it stands during the ride.
class Elevator : public eng::Component {
public:
    eng::Transform* playerStartPos = nullptr;
    eng::Transform* playerPos = nullptr;
    eng::Camera* elevatorCamera = nullptr;  // the view inside the cabin during the ride

    // The cabin's own camera on or off (the run camera is switched the other way).
    void SetElevatorCamera(bool on);
};

class BuildingModeMgr : public eng::Component {
public:
    static inline BuildingModeMgr* instance = nullptr;

    eng::Transform* camJump = nullptr;
    eng::Transform* camFloor = nullptr;
    eng::Transform* playerJump = nullptr;
    eng::Transform* playerInPos = nullptr;
    eng::Transform* playerOutPos = nullptr;
    eng::Transform* fallItemRoot = nullptr;
    eng::Transform* buildingTopItemRoot = nullptr;
    Elevator* elevator = nullptr;
    bool isEnable = false;
    BuildingModeState currentState = BuildingModeState::EnterBuilding;

    // Becomes `instance`; leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    // Height at which the rooftop fall ends: 8.3, or 21.58 on the raised track.
    float StartFloorHeight() const;
    // The tall-building entry: phase EnterBuilding, mode on, the runner to its building state.
    void StartBuildingMode();
    // The fall has reached the ground: phase GetGround.
    void FallEnd();
    // Back on the street: mode off, running again.
    void FinishFloor();
    // The runner's building state; null until building mode has its own state.
    static std::unique_ptr<FSMState> CreateBuildingState(PlayerController* player);
};
