// A small piecewise-linear curve: the extra height over a jump clip's normalised time.
#pragma once

#include <string>
#include <utility>
#include <vector>

class JumpCurve {
public:
    // Keys of (time, value), sorted by time.
    std::vector<std::pair<float, float>> keys;

    // Value at t: linear between keys, held flat before the first and after the last; 0 without keys.
    float Evaluate(float t) const;
    // Reads keys from JSON text ([[t, v], ...]); false (and no change) when it does not parse.
    bool FromJson(const std::string& text);
};
