// The run camera's four states: on the street, in the clouds, off the tall building, in a trick.
#pragma once

#include "src/fsm/fsm.h"

// Four states for the camera's state machine, each tagged with its StateID on construction and
// working through a plain pointer to the controller. They neither own nor check that pointer, so
// the controller must outlive them.
class CameraController;

class CamFollowGroundState : public FSMState {
public:
    explicit CamFollowGroundState(CameraController* c) : camera(c) { stateID = StateID::CamFollowOnGround; }
    void DoBeforeEntering() override;
    void Update() override;
    CameraController* camera;
};

enum class CloudState { Up = 0, TransitionToFly = 1, Fly = 2, Down = 3 };

class CamFollowCloudState : public FSMState {
public:
    explicit CamFollowCloudState(CameraController* c) : camera(c) { stateID = StateID::CamFollowOnCloud; }
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
    CameraController* camera;
    // The phase within the cloud state; DoBeforeEntering sets it again on every entry.
    CloudState state = CloudState::Up;
};

class CamJumpBuildingState : public FSMState {
public:
    explicit CamJumpBuildingState(CameraController* c) : camera(c) { stateID = StateID::CamJumpOffBuilding; }
    void Update() override;
    CameraController* camera;
};

class CamTrickState : public FSMState {
public:
    explicit CamTrickState(CameraController* c) : camera(c) { stateID = StateID::CamTrick; }
    void DoBeforeEntering() override;
    void Update() override;
    CameraController* camera;
    // Game time at entry, from which Update measures the blend.
    float startTime = 0.0f;
};
