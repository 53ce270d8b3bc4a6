// The state machine: states, their named transitions, changes and the refusal texts.
#include "src/fsm/fsm.h"

#include <algorithm>

#include "engine/core/log.h"

// The first registration of a transition wins. To point it at another state, delete it first.
void FSMState::AddTransition(Transition trans, StateID id) {
    if (trans == Transition::NullTransition) {
        eng::Log::Error("FSMState ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    if (id == StateID::NullStateID) {
        eng::Log::Error("FSMState ERROR: NullStateID is not allowed for a real ID");
        return;
    }
    // NullStateID can stand for "not present" only because the check above keeps it from being
    // stored as a target.
    if (GetOutputState(trans) != StateID::NullStateID) {
        eng::Log::Error("FSMState ERROR: State {} already has transition {}Impossible to assign to another state",
                        ToString(stateID), ToString(trans));
        return;
    }
    map.emplace_back(trans, id);
}

void FSMState::DeleteTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        eng::Log::Error("FSMState ERROR: NullTransition is not allowed");
        return;
    }
    // Searches by itself instead of using GetOutputState, because erasing needs the position and
    // not the target.
    auto it = std::find_if(map.begin(), map.end(), [trans](const auto& p) { return p.first == trans; });
    if (it == map.end()) {
        eng::Log::Error("FSMState ERROR: Transition {} passed to {} was not on the state's transition list",
                        ToString(trans), ToString(stateID));
        return;
    }
    map.erase(it);
}

StateID FSMState::GetOutputState(Transition trans) const {
    for (const auto& [t, id] : map)
        if (t == trans) return id;
    return StateID::NullStateID;
}

// Ownership passes in with the call, so a state that is refused as a duplicate is destroyed on
// return. Callers must not keep a raw pointer to it.
void FSMSystem::AddState(std::unique_ptr<FSMState> s) {
    if (!s) {
        eng::Log::Error("FSM ERROR: Null reference is not allowed");
        return;
    }
    // The raw pointer and the identifier are read before the move, which leaves s null. The
    // pointer stays valid when the list grows, since only the owning pointers are moved.
    // DoBeforeEntering is not called; SetCurrentState does that.
    if (states.empty()) {
        currentState = s.get();
        currentStateID = s->ID();
        states.push_back(std::move(s));
        return;
    }
    if (FindState(s->ID())) {
        eng::Log::Error("FSM ERROR: Impossible to add state {} because state has already been added",
                        ToString(s->ID()));
        return;
    }
    states.push_back(std::move(s));
}

void FSMSystem::SetCurrentState(StateID stateID) {
    FSMState* s = FindState(stateID);
    if (!s) {
        eng::Log::Error("Not found StateID: {}", ToString(stateID));
        return;
    }
    // Both members are set before the hook runs, so a state that asks for another change while
    // being entered starts from consistent values, and nothing afterwards overwrites that change.
    currentState = s;
    currentStateID = stateID;
    s->DoBeforeEntering();
}

void FSMSystem::DeleteState(StateID id) {
    if (id == StateID::NullStateID) {
        eng::Log::Error("FSM ERROR: NullStateID is not allowed for a real state");
        return;
    }
    auto it = std::find_if(states.begin(), states.end(), [id](const auto& s) { return s->ID() == id; });
    if (it == states.end()) {
        eng::Log::Error("FSM ERROR: Impossible to delete state {}. It was not on the list of states", ToString(id));
        return;
    }
    // The current state may be deleted and stays current, so it must stay alive.
    if (it->get() == currentState) retired.push_back(std::move(*it));
    // For the current state this removes only the emptied slot; any other state is destroyed here.
    // FindState no longer finds the deleted identifier, though a current state still gets updates
    // and messages.
    states.erase(it);
}

void FSMSystem::PerformTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        eng::Log::Error("FSM ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    // Having no current state and having no entry for trans both give NullStateID, so one refusal
    // covers the two cases.
    StateID id = currentState ? currentState->GetOutputState(trans) : StateID::NullStateID;
    if (id == StateID::NullStateID) {
        eng::Log::Error("FSM ERROR: State {} does not have a target state  for transition {}",
                        ToString(currentStateID), ToString(trans));
        return;
    }
    ChangeTo(id);
}

void FSMSystem::PerformTransition(StateID nextStateID) {
    if (nextStateID == StateID::NullStateID) {
        eng::Log::Error("FSM ERROR: State {} does not have a target state ", ToString(currentStateID));
        return;
    }
    ChangeTo(nextStateID);
}

void FSMSystem::ChangeTo(StateID id) {
    // The identifier is stored before the search, as the game has always done.
    currentStateID = id;
    // With an unregistered identifier, no hook runs and the old state object goes on receiving
    // updates, while CurrentStateID() names the requested one.
    FSMState* next = FindState(id);
    if (!next) return;
    // While leaving, CurrentState() is still the old state but CurrentStateID() is already the new
    // one. Changing to the state that is already current runs both hooks, so it restarts that
    // state.
    if (currentState) currentState->DoBeforeLeaving();
    currentState = next;
    next->DoBeforeEntering();
}

void FSMSystem::Update() {
    if (HasLiveCurrent()) currentState->Update();
}

bool FSMSystem::OnMessage(MsgType msg) {
    return HasLiveCurrent() ? currentState->OnMessage(msg) : false;
}

// A linear search in the order added. The returned pointer is still owned by the machine.
FSMState* FSMSystem::FindState(StateID id) const {
    for (const auto& s : states)
        if (s->ID() == id) return s.get();
    return nullptr;
}
