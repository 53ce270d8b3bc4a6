// Counts heap allocations in a benchmark binary (global operator new is replaced once, in
// alloc_counter.cpp). Link alloc_counter.cpp into a benchmark and read AllocCount().
#pragma once

#include <cstdint>

namespace bench {
// Allocations made by this thread since the program started.
uint64_t AllocCount();
}  // namespace bench
