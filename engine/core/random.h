// The run's one seedable random generator (xoshiro128**), so headless runs repeat exactly.
//
//   eng::Random::InitState(42);
//   int lane = eng::Random::Range(0, 3);        // 0, 1 or 2
//   float f = eng::Random::Range(0.5f, 1.5f);   // inclusive
#pragma once

#include <cstdint>

namespace eng {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    // Uniform in [0, 1).
    float NextFloat() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    // Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // Float in [min, max].
    float Range(float min, float max);

private:
    uint32_t s_[4];
};

namespace Random {
void InitState(uint64_t seed);
uint64_t seed();
int Range(int min, int maxExclusive);
float Range(float min, float maxInclusive);
float value();
Rng& Generator();
}  // namespace Random

}  // namespace eng
