// Building mode: the runner walks into a tower, rides its elevator (seen through the cabin's
// own camera), crosses the roof, jumps off the edge, falls down the face steering by tilt and
// lands back on the street. The manager holds the phase and the tower's anchors; the runner's
// building state moves it phase by phase; the elevator rides and opens its doors.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace eng {
class Camera;
struct Material;
}  // namespace eng
class FSMState;
class PlayerController;

enum class BuildingModeState { EnterBuilding = 0, MoveToElevator, InElevator, OutElevator, BuildingTop, JumpDown, Fall, GetGround };
// The phase's name ("InElevator"), as the trace writes it.
const char* ToString(BuildingModeState s);

// The tower's elevator: where the runner is put, where it stands during the ride, the doors,
// the two indicator lights and the cabin's camera.
class Elevator : public eng::Component {
public:
    static constexpr float kLeftClosed = -0.295f, kLeftOpen = -1.116f;
    static constexpr float kRightClosed = 0.5369f, kRightOpen = 1.3579f;

    eng::Camera* camera = nullptr;  // the view inside the cabin during the ride
    std::shared_ptr<eng::Material> mat0, mat1;
    eng::Vec4 lightOff{0.25f, 0.2f, 0.18f, 1.0f}, lightOn{1.0f, 0.78f, 0.2f, 1.0f};
    eng::Transform* leftDoor = nullptr;
    eng::Transform* rightDoor = nullptr;
    eng::Transform* playerStartPos = nullptr;
    eng::Transform* playerPos = nullptr;
    bool riding = false;

    // The cabin's camera starts off.
    void Awake() override;
    // Both indicators off.
    void OnEnable() override;
    // The cabin's own camera on (doors closed first) or off.
    void SetElevatorCamera(bool on);
    // The ride: the indicators climb, then the doors open and the phase moves on.
    void StartRide();
    void SetDoors(float leftX, float rightX);

private:
    eng::Routine Ride();
};

// On each tall-building block: finds the block's anchors and its elevator by name.
class TowerRig : public eng::Component {
public:
    eng::Transform *camJump = nullptr, *camFloor = nullptr, *playerJump = nullptr, *playerInPos = nullptr,
                   *playerOutPos = nullptr, *fallItemRoot = nullptr, *buildingTopItemRoot = nullptr;
    Elevator* elevator = nullptr;
    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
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
    // The anchors of the tower the runner has reached.
    void UseTower(const TowerRig& rig);
    // The tall-building entry: phase EnterBuilding, mode on, the runner to its building state.
    void StartBuildingMode();
    // At the door: into the elevator, seen by the cabin's camera.
    void PlayerEnterBuilding();
    // In the cabin: the ride starts.
    void PlayerGetInElevator();
    // Out on the roof: the roof pattern, running normally.
    void StartTopFloorMove();
    // Off the roof edge: the fall pattern, the camera's jump.
    void StartJump();
    // The leap is over: falling (the first fall ever shows the tutorial overlay).
    void FinishJumpDown();
    // The fall has reached the street's height: phase GetGround, the track goes on.
    void FallEnd();
    // Back on the street: mode off, running again.
    void FinishFloor();

    // The runner's building state.
    static std::unique_ptr<FSMState> CreateBuildingState(PlayerController* player);
};
