// The state machine: start-up, changes, calling order and every refusal text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/fsm/fsm.h"

namespace {

// A state that writes what happens to it into a shared journal.
class ProbeState : public FSMState {
public:
    // The journal is kept by reference and must outlive the state. The id is inherited, so it is
    // assigned in the body and cannot stand in the initialiser list.
    ProbeState(StateID id, std::vector<std::string>& journal) : journal_(journal) { stateID = id; }
    void DoBeforeEntering() override { journal_.push_back(std::string("enter ") + ToString(stateID)); }
    void DoBeforeLeaving() override { journal_.push_back(std::string("leave ") + ToString(stateID)); }
    void Update() override { journal_.push_back(std::string("update ") + ToString(stateID)); }
    // Accepting Left alone lets a test see that the machine hands back the current state's own
    // answer.
    bool OnMessage(MsgType msg) override { return msg == MsgType::Left; }

private:
    std::vector<std::string>& journal_;
};

// Gives each test an empty machine, one journal shared by its states, and a log capture to read
// refusals from. States report only through the journal, so its order shows the order of the
// machine's calls.
class FsmTest : public ::testing::Test {
protected:
    std::unique_ptr<ProbeState> Make(StateID id) { return std::make_unique<ProbeState>(id, journal); }
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. The
    // machine owns the state from then on, and the returned pointer is only for looking at it or
    // adding transitions.
    ProbeState* Add(StateID id) {
        auto s = Make(id);
        ProbeState* raw = s.get();
        fsm.AddState(std::move(s));
        return raw;
    }
    // True only when exactly one error was logged and it is also the last captured line, with its
    // text matching in full. The empty check comes before back(), which must not be called on an
    // empty list.
    bool OnlyError(const std::string& text) const {
        return log.Count(eng::LogLevel::Error) == 1 && !log.lines.empty() && log.lines.back().text == text;
    }

    // Declared before the machine so that it is destroyed after it: the states owned by the
    // machine hold references to this vector.
    std::vector<std::string> journal;
    FSMSystem fsm;
    eng::LogCapture log;
};

// Adding the first state makes it current at once, yet the journal holds only the update. A caller
// that needs the entry work done has to call SetCurrentState as well.
TEST_F(FsmTest, FirstStateIsCurrentWithoutEnteringAndUpdates) {
    Add(StateID::Rock);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::Rock);
    fsm.Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"update Rock"}));
    EXPECT_TRUE(fsm.OnMessage(MsgType::Left));
    EXPECT_FALSE(fsm.OnMessage(MsgType::Right));
}

// With no state added there is nothing to forward to: messages count as not handled and Update
// must simply return.
TEST_F(FsmTest, EmptyMachineAnswersNothing) {
    EXPECT_FALSE(fsm.OnMessage(MsgType::Left));
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), nullptr);
}

// SetCurrentState runs the entry work on each call, even for the state that is already current,
// and skips the leaving work. It suits a start or a reset, while PerformTransition is the way to
// change with both halves.
TEST_F(FsmTest, SetCurrentStateReentersWithoutLeaving) {
    Add(StateID::Rock);
    fsm.SetCurrentState(StateID::Rock);
    fsm.SetCurrentState(StateID::Rock);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Rock", "enter Rock"}));
}

TEST_F(FsmTest, TransitionsLeaveThenEnterInOrder) {
    ProbeState* rock = Add(StateID::Rock);
    Add(StateID::Jump);
    rock->AddTransition(Transition::Jump, StateID::Jump);
    fsm.PerformTransition(Transition::Jump);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::Jump);
    // This overload takes the target id directly. Jump was given no transition back to Rock, so
    // the change works without any entry in the state's table.
    fsm.PerformTransition(StateID::Rock);
    EXPECT_EQ(journal, (std::vector<std::string>{"leave Rock", "enter Jump", "leave Jump", "enter Rock"}));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

// After this call the two getters disagree: the id says Fly while the pointer is still Rock.
// Neither state hook runs and the journal stays empty, so code that reads only the id cannot tell
// that the change did not happen.
TEST_F(FsmTest, UnregisteredTargetStoresTheIdButKeepsTheState) {
    ProbeState* rock = Add(StateID::Rock);
    fsm.PerformTransition(StateID::Fly);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::Fly);
    EXPECT_EQ(fsm.CurrentState(), rock);
    EXPECT_TRUE(journal.empty());
}

// Deleting removes the state from lookup, but the object has to stay alive while it is current,
// because Update and the leaving step of the next change still call it.
TEST_F(FsmTest, DeletedCurrentStateStaysCurrentAndUsable) {
    Add(StateID::Rock);
    Add(StateID::Jump);
    fsm.DeleteState(StateID::Rock);
    EXPECT_EQ(fsm.FindState(StateID::Rock), nullptr);
    ASSERT_NE(fsm.CurrentState(), nullptr);
    fsm.Update();
    EXPECT_EQ(journal.back(), "update Rock");
    fsm.PerformTransition(StateID::Jump);
    EXPECT_EQ(journal.back(), "enter Jump");
}

TEST_F(FsmTest, GetOutputStateAndDeleteTransition) {
    ProbeState* rock = Add(StateID::Rock);
    rock->AddTransition(Transition::MoveLeft, StateID::MoveLeft);
    EXPECT_EQ(rock->GetOutputState(Transition::MoveLeft), StateID::MoveLeft);
    // A transition without an entry gives NullStateID and logs nothing here, so callers must
    // compare the result before using it as a target.
    EXPECT_EQ(rock->GetOutputState(Transition::Jump), StateID::NullStateID);
    rock->DeleteTransition(Transition::MoveLeft);
    EXPECT_EQ(rock->GetOutputState(Transition::MoveLeft), StateID::NullStateID);
}

TEST_F(FsmTest, DuplicateTransitionKeepsTheFirstTarget) {
    ProbeState* rock = Add(StateID::Rock);
    rock->AddTransition(Transition::MoveLeft, StateID::MoveLeft);
    rock->AddTransition(Transition::MoveLeft, StateID::Jump);
    EXPECT_TRUE(OnlyError("FSMState ERROR: State Rock already has transition MoveLeftImpossible to assign to another state"));
    // The second call asked for Jump; the first target, MoveLeft, must survive the refusal.
    EXPECT_EQ(rock->GetOutputState(Transition::MoveLeft), StateID::MoveLeft);
}

// Each refusal: what is tried on a machine holding Rock (current) and Jump, and its text.
struct Refusal {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Gets both the machine and its current state, since some refusals come from the state's own
    // table and others from the machine. The lambdas capture nothing, which is what lets them
    // convert to this plain function pointer.
    void (*act)(FSMSystem& fsm, FSMState& rock);
    const char* text;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Refusal. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

const Refusal kRefusals[] = {
    {"NullTransitionAdded", [](FSMSystem&, FSMState& r) { r.AddTransition(Transition::NullTransition, StateID::Jump); },
     "FSMState ERROR: NullTransition is not allowed for a real transition"},
    {"NullIdAdded", [](FSMSystem&, FSMState& r) { r.AddTransition(Transition::Jump, StateID::NullStateID); },
     "FSMState ERROR: NullStateID is not allowed for a real ID"},
    {"NullTransitionDeleted", [](FSMSystem&, FSMState& r) { r.DeleteTransition(Transition::NullTransition); },
     "FSMState ERROR: NullTransition is not allowed"},
    {"AbsentTransitionDeleted", [](FSMSystem&, FSMState& r) { r.DeleteTransition(Transition::Down); },
     "FSMState ERROR: Transition Down passed to Rock was not on the state's transition list"},
    {"NullStateAdded", [](FSMSystem& f, FSMState&) { f.AddState(nullptr); }, "FSM ERROR: Null reference is not allowed"},
    {"StateAddedTwice",
     [](FSMSystem& f, FSMState&) {
         // A throwaway journal is enough: the second Jump is refused and destroyed before this
         // vector goes out of scope, so its reference is not used later.
         std::vector<std::string> j;
         f.AddState(std::make_unique<ProbeState>(StateID::Jump, j));
     },
     "FSM ERROR: Impossible to add state Jump because state has already been added"},
    {"UnknownCurrentState", [](FSMSystem& f, FSMState&) { f.SetCurrentState(StateID::Die); }, "Not found StateID: Die"},
    {"NullStateDeleted", [](FSMSystem& f, FSMState&) { f.DeleteState(StateID::NullStateID); },
     "FSM ERROR: NullStateID is not allowed for a real state"},
    {"AbsentStateDeleted", [](FSMSystem& f, FSMState&) { f.DeleteState(StateID::Sprint); },
     "FSM ERROR: Impossible to delete state Sprint. It was not on the list of states"},
    {"NullTransitionPerformed", [](FSMSystem& f, FSMState&) { f.PerformTransition(Transition::NullTransition); },
     "FSM ERROR: NullTransition is not allowed for a real transition"},
    {"TransitionWithoutTarget", [](FSMSystem& f, FSMState&) { f.PerformTransition(Transition::Jump); },
     "FSM ERROR: State Rock does not have a target state  for transition Jump"},
    {"NullStatePerformed", [](FSMSystem& f, FSMState&) { f.PerformTransition(StateID::NullStateID); },
     "FSM ERROR: State Rock does not have a target state "},
};

class FsmRefusalTest : public FsmTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FsmRefusalTest, LogsItsTextAndChangesNothing) {
    ProbeState* rock = Add(StateID::Rock);
    Add(StateID::Jump);
    // Rock has no transitions at this point, which is what the cases about an absent or targetless
    // transition rely on.
    GetParam().act(fsm, *rock);
    EXPECT_TRUE(OnlyError(GetParam().text)) << (log.lines.empty() ? "no line" : log.lines.back().text);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::Rock);
    EXPECT_EQ(fsm.CurrentState(), rock);
    // Jump must still be registered, so a refused add or delete may not disturb a state that was
    // already there.
    EXPECT_NE(fsm.FindState(StateID::Jump), nullptr);
    EXPECT_TRUE(journal.empty());
}

// The generator puts the name field in place of an index, so a failing run ends in, for example,
// NullIdAdded.
INSTANTIATE_TEST_SUITE_P(All, FsmRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
