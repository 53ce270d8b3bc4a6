// Pattern counts and the difficulty figure.
#include "src/track/pattern_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// Rates a pattern by turning each item that has an obstacle volume into a Hazard with its z, the
// lanes it covers and an extra weight for movement. ComputeStats counts items and coins on the
// same pass, then sorts the hazards, merges close ones into rows and adds up the weighted rows.
struct Hazard {
    float z;
    std::array<bool, 3> lanes{};
    float extra = 0.0f;
};
}  // namespace

PatternStats ComputeStats(const ItemPattern& p, const ItemCatalog& cat, float lowestSpeed, float xFactor) {
    PatternStats st;
    std::vector<Hazard> hazards;
    const float lane = 1.8f * xFactor;
    for (const ItemInfo& it : p.itemArray) {
        ++st.counts[std::string(ItemNameText(it.name))];
        if (it.name == ItemName::Coin) ++st.coins;
        if (it.name == ItemName::CoinLine && it.extend > 0.0f) st.coins += std::min(64, static_cast<int>(it.extend / 1.5f) + 1);
        const ItemDef& s = cat[it.name];
        Hazard h{it.position.z};
        bool solid = false;
        for (const VolumeDef& v : s.volumes) {
            if (v.kind != VolumeKind::Obstacle) continue;
            solid = true;
            float x0 = it.position.x * xFactor + v.center.x - v.size.x * 0.5f, x1 = x0 + v.size.x;
            // Lane centres lie at -1.8, 0 and 1.8 when xFactor is 1. A box blocks a lane if it
            // reaches within 0.3 of the centre, so one from 0.5 to 1.4 blocks none.
            for (int l = 0; l < 3; ++l) {
                float lx = static_cast<float>(l - 1) * lane;
                if (x1 > lx - 0.3f && x0 < lx + 0.3f) h.lanes[static_cast<size_t>(l)] = true;
            }
        }
        if (!solid) continue;
        int e = static_cast<int>(it.extend);
        if (s.mover == MoverKind::Car || s.mover == MoverKind::Missile) h.extra = e == 1 ? 1.0f : e == 2 ? 2.0f : 0.0f;
        if (s.mover == MoverKind::Dog) h.extra = 1.0f;
        hazards.push_back(h);
    }
    std::sort(hazards.begin(), hazards.end(), [](const Hazard& a, const Hazard& b) { return a.z < b.z; });
    const float v = std::max(lowestSpeed, 1.0f);
    float sum = 0.0f, prevZ = 0.0f, minGap = 1e9f;
    bool first = true;
    for (size_t i = 0; i < hazards.size();) {
        Hazard row = hazards[i];
        size_t j = i + 1;
        // Distance is measured from the row's first hazard, not the previous one: z 10, 11.5 and
        // 12.5 give a row of two and a new row at 12.5. This needs the sorted order.
        for (; j < hazards.size() && hazards[j].z - row.z <= 2.0f; ++j) {
            for (size_t l = 0; l < 3; ++l) row.lanes[l] = row.lanes[l] || hazards[j].lanes[l];
            row.extra += hazards[j].extra;
        }
        int blocked = static_cast<int>(std::count(row.lanes.begin(), row.lanes.end(), true));
        float w = (blocked == 3 ? 4.0f : static_cast<float>(blocked)) + row.extra;
        float gap = (row.z - prevZ) / v;
        if (first) gap = std::min(gap, 3.0f);
        else minGap = std::min(minGap, gap);
        // Two blocked lanes one second after the last row add 2 * 1.6 = 3.2.
        sum += w * (1.0f + 0.6f / std::max(gap, 0.3f));
        ++st.rows;
        if (blocked == 3) ++st.fullRows;
        prevZ = row.z;
        first = false;
        i = j;
    }
    // With fewer than two rows the start value remains and 0 is reported.
    st.minGapTime = minGap < 1e8f ? minGap : 0.0f;
    st.difficulty = p.length > 0.0f ? sum * 100.0f / p.length : 0.0f;
    return st;
}
