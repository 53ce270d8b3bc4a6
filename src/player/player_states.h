// The runner's ground states: start pause, running, lane changes, jumps, slide, death, head
// start, trick and the result pose. Each holds the controller it moves.
#pragma once

#include "src/fsm/fsm.h"
#include "src/run/msg_type.h"

// Each state hands a fixed StateID to the shared base and puts its behaviour in overrides of the
// state machine's hooks: entering, leaving, per-frame update and messages. They share no data with
// one another except through the controller that each one points to. States that hold a message
// back keep it in their own field, so nothing held in one state is visible in the next.
class PlayerController;
class PlayerAnimation;

// Common base: the controller and its animation player.
class PlayerActionState : public FSMState {
public:
    PlayerActionState(PlayerController* pc, StateID id);

protected:
    // Gives a reference, so callers get no null to test: the runner needs its PlayerAnimation
    // before any state runs. BuildRunner adds it ahead of the controller.
    PlayerAnimation& anim() const;
    // Not released here, so the controller must outlive its states.
    PlayerController* player;
};

class PlayerStartState : public PlayerActionState {
public:
    explicit PlayerStartState(PlayerController* pc) : PlayerActionState(pc, StateID::StartMove) {}
    // With no OnMessage override, messages during the start pause get the base class's handling.
    void DoBeforeEntering() override;
    void Update() override;
    float endTime = 0.0f;
};

class PlayerRockState : public PlayerActionState {
public:
    explicit PlayerRockState(PlayerController* pc) : PlayerActionState(pc, StateID::Rock) {}
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
};

// Both lane changes: `left` picks the direction, its transitions and clips.
class PlayerMoveSideState : public PlayerActionState {
public:
    // Subclasses pass only the direction, so the StateID for the base has to be derived from
    // `left` here.
    PlayerMoveSideState(PlayerController* pc, bool left);
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
    // Null means that no message is held.
    MsgType delayInputMsg = MsgType::Null;

private:
    bool left_;
};

class PlayerMoveLeftState : public PlayerMoveSideState {
public:
    explicit PlayerMoveLeftState(PlayerController* pc) : PlayerMoveSideState(pc, true) {}
};

class PlayerMoveRightState : public PlayerMoveSideState {
public:
    explicit PlayerMoveRightState(PlayerController* pc) : PlayerMoveSideState(pc, false) {}
};

class PlayerJumpState : public PlayerActionState {
public:
    static constexpr float jumpStartNTime = 0.7f;
    explicit PlayerJumpState(PlayerController* pc) : PlayerActionState(pc, StateID::Jump) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
    MsgType delayInputMsg = MsgType::Null;
    bool hasJumpUp = false;

private:
    void Land();
    bool OnUp();
};

// Derives from the common base, not from PlayerJumpState, so changes to the first jump's landing
// or leaving steps do not carry over.
class PlayerSecondJumpState : public PlayerActionState {
public:
    explicit PlayerSecondJumpState(PlayerController* pc) : PlayerActionState(pc, StateID::SecondJump) {}
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
    MsgType delayInputMsg = MsgType::Null;
};

class PlayerDownState : public PlayerActionState {
public:
    explicit PlayerDownState(PlayerController* pc) : PlayerActionState(pc, StateID::Down) {}
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
    MsgType delayInputMsg = MsgType::Null;
};

class PlayerDieState : public PlayerActionState {
public:
    // ProjectorShadow compares the current state with this id, and while it matches stops
    // re-aiming and redrawing the shadow.
    explicit PlayerDieState(PlayerController* pc) : PlayerActionState(pc, StateID::Die) {}
    void DoBeforeEntering() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
};

class PlayerSprintState : public PlayerActionState {
public:
    enum class SprintState { Begin = 0, Mid = 1, End = 2 };
    explicit PlayerSprintState(PlayerController* pc) : PlayerActionState(pc, StateID::Sprint) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Update() override;
    // Answers true to every message and changes nothing, so input cannot interrupt the head start
    // from here.
    bool OnMessage(MsgType) override { return true; }
    SprintState state = SprintState::Begin;
    float endSprintTime = 0.0f;

private:
    void ShowParticle(bool on) const;
};

class PlayerSpecialSkill : public PlayerActionState {
public:
    explicit PlayerSpecialSkill(PlayerController* pc) : PlayerActionState(pc, StateID::SpecialSkill) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Update() override;
    bool OnMessage(MsgType msg) override;
};

// After entry this state does nothing by itself: Update is empty and messages are swallowed, so
// whatever ends the pose must come from outside.
class PlayerShowState : public PlayerActionState {
public:
    explicit PlayerShowState(PlayerController* pc) : PlayerActionState(pc, StateID::Showing) {}
    void DoBeforeEntering() override;
    void Update() override {}
    bool OnMessage(MsgType) override { return true; }
};
