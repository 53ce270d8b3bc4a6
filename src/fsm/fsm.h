// The small state machine the runner and the run camera are built on.
//
//   FSMSystem fsm;
//   fsm.AddState(std::make_unique<MyRockState>(owner));   // the first one is current at once
//   fsm.SetCurrentState(StateID::Rock);                   // enters it
//   fsm.PerformTransition(Transition::Jump);              // by the current state's table
//   fsm.PerformTransition(StateID::Die);                  // or straight to a state
//
// Refusals are logged as errors with fixed texts and change nothing.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "src/fsm/state_id.h"
#include "src/run/msg_type.h"

// Base of every state: its identifier and its table of named transitions.
class FSMState {
public:
    virtual ~FSMState() = default;

    // Called when the machine changes to this state.
    virtual void DoBeforeEntering() {}
    // Called when the machine leaves this state by a transition.
    virtual void DoBeforeLeaving() {}
    // One frame of the state.
    virtual void Update() = 0;
    // Reacts to a message; true when it was used.
    virtual bool OnMessage(MsgType msg) { return false; }

    // This state's identifier.
    StateID ID() const { return stateID; }
    // Adds a named transition to `id`; refuses null values and a transition already present.
    void AddTransition(Transition trans, StateID id);
    // Removes a named transition; refuses null and absent ones.
    void DeleteTransition(Transition trans);
    // The target of `trans`, or NullStateID when this state has none.
    StateID GetOutputState(Transition trans) const;

protected:
    // Set by the derived state when it is built.
    StateID stateID = StateID::NullStateID;
    // Named transitions in the order added (a handful per state: a flat list is enough).
    std::vector<std::pair<Transition, StateID>> map;
};

// Holds the states, the current one, and changes between them.
class FSMSystem {
public:
    FSMSystem() = default;
    FSMSystem(const FSMSystem&) = delete;
    FSMSystem& operator=(const FSMSystem&) = delete;

    // Identifier of the current state (it can name an unregistered state, see PerformTransition).
    StateID CurrentStateID() const { return currentStateID; }
    // The current state, or null before any state was added.
    FSMState* CurrentState() const { return currentState; }
    // Takes ownership of `s`; the first state becomes current without being entered.
    void AddState(std::unique_ptr<FSMState> s);
    // Makes the first state with this identifier current and enters it (no leaving step).
    void SetCurrentState(StateID stateID);
    // Removes the first state with this identifier; the current one stays current.
    void DeleteState(StateID id);
    // Follows the current state's named transition.
    void PerformTransition(Transition trans);
    // Changes straight to the state with this identifier.
    void PerformTransition(StateID nextStateID);
    // Advances the current state one frame.
    void Update();
    // Hands a message to the current state; false without one.
    bool OnMessage(MsgType msg);
    // The registered state with this identifier, or null.
    FSMState* FindState(StateID id) const;

private:
    void ChangeTo(StateID id);
    bool HasLiveCurrent() const { return currentState && currentStateID != StateID::NullStateID; }

    std::vector<std::unique_ptr<FSMState>> states;
    // A deleted state that is still current lives here until the machine leaves it for good.
    std::vector<std::unique_ptr<FSMState>> retired;
    StateID currentStateID = StateID::NullStateID;
    FSMState* currentState = nullptr;
};
