// xoshiro128** seeded through splitmix64.
#include "engine/core/random.h"

namespace eng {
namespace {
// Advances x as well as returning a mixed value, so repeated calls on the same variable give
// different results.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31, since a shift by 32 is undefined for a 32-bit value; the callers pass 7 and
// 11.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Both members start from 1, so seed() reports the right seed even before InitState is called.
struct Global {
    uint64_t seed = 1;
    Rng rng{1};
};
Global& G() {
    static Global g;
    return g;
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero through every step of Next(), which would then return 0
    // forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::Next() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, because max - min can overflow an int. The product's high 32 bits then scale
    // the draw to the span: for Range(0, 3), a draw of 2147483648 gives 1 and the largest draw
    // gives 2. An empty range returns earlier and uses up no draw.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(Next()) * span) >> 32));
}

float Rng::Range(float min, float max) {
    if (max <= min) return min;
    // The largest draws round up to the same float as the divisor, so t can reach exactly 1 and
    // max is attainable.
    float t = static_cast<float>(Next()) / 4294967295.0f;
    return min + (max - min) * t;
}

void Random::InitState(uint64_t seed) {
    G().seed = seed;
    G().rng.Seed(seed);
}
uint64_t Random::seed() { return G().seed; }
int Random::Range(int min, int maxExclusive) { return G().rng.Range(min, maxExclusive); }
float Random::Range(float min, float maxInclusive) { return G().rng.Range(min, maxInclusive); }
float Random::value() { return G().rng.NextFloat(); }
Rng& Random::Generator() { return G().rng; }

}  // namespace eng
