// The global liveness table behind Ref.
#include "engine/core/handle.h"

#include <vector>

namespace eng::detail {
namespace {
// generation[i] is the current generation of slot i. Entries are never erased, so an index stays
// valid once handed out. freeList holds released indices, reused newest first.
struct Slots {
    std::vector<uint32_t> generation;
    std::vector<uint32_t> freeList;
};
Slots& S() {
    static Slots s;
    return s;
}
}  // namespace

SlotId AcquireSlot() {
    auto& s = S();
    if (!s.freeList.empty()) {
        uint32_t i = s.freeList.back();
        s.freeList.pop_back();
        return {i, s.generation[i]};
    }
    s.generation.push_back(1);
    return {static_cast<uint32_t>(s.generation.size() - 1), 1};
}

void ReleaseSlot(SlotId id) {
    auto& s = S();
    if (id.index >= s.generation.size()) return;
    // Bumped before reuse: after {3, 1} is released, the next AcquireSlot gives {3, 2}, so old
    // copies stop matching.
    ++s.generation[id.index];
    s.freeList.push_back(id.index);
}

bool SlotAlive(SlotId id) {
    auto& s = S();
    return id.index < s.generation.size() && s.generation[id.index] == id.generation;
}

}  // namespace eng::detail
