// The jump's extra height curve.
#include "src/player/jump_curve.h"

#include <algorithm>
#include <nlohmann/json.hpp>

// Past the two end checks t lies strictly inside the keys, so upper_bound finds a key that has
// another before it. With keys (0, 0) and (0.5, 2), t = 0.25 gives 1. The keys must be sorted.
float JumpCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.first; });
    const auto& [t1, v1] = *it;
    const auto& [t0, v0] = *(it - 1);
    float span = t1 - t0;
    return span > 0.0f ? v0 + (v1 - v0) * (t - t0) / span : v1;
}

// Collects into a separate list and swaps it in last, so a failure leaves the old keys. An empty
// array is accepted, and equal times pass as sorted.
bool JumpCurve::FromJson(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) return false;
    std::vector<std::pair<float, float>> out;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) return false;
        out.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
    if (!std::is_sorted(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
        return false;
    keys = std::move(out);
    return true;
}
