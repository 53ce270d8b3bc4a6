// Names of the state and transition identifiers, as the refusal texts spell them.
#include "src/fsm/state_id.h"

#include <array>
#include <cstddef>

namespace {
// Entries stand in enumerator order because ToString indexes them by numeric value: StateID::Fall
// is 8 and reads entry 8, "Fall". An enumerator added in the middle needs its name at the same
// position here.
constexpr std::array<const char*, 19> kStateNames = {
    "NullStateID", "StartMove", "Rock", "MoveLeft", "MoveRight", "Jump", "Down",
    "Die", "Fall", "SecondJump", "Fly", "Building", "Sprint", "SpecialSkill",
    "Showing", "CamFollowOnGround", "CamFollowOnCloud", "CamJumpOffBuilding", "CamTrick",
};
constexpr std::array<const char*, 12> kTransitionNames = {
    "NullTransition", "GetOnBoard", "MoveLeft", "MoveRight", "Jump", "SecondJump",
    "Down", "FinishMoveLeft", "FinishMoveRight", "FinishJump", "FinishDown", "HitOb",
};
}  // namespace

const char* ToString(StateID id) {
    // A negative value turns into a huge size_t, so the one upper-bound test below refuses it too.
    auto i = static_cast<size_t>(id);
    return i < kStateNames.size() ? kStateNames[i] : "Unknown";
}

const char* ToString(Transition t) {
    auto i = static_cast<size_t>(t);
    return i < kTransitionNames.size() ? kTransitionNames[i] : "Unknown";
}
