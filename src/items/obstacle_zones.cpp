// The zone rules of obstacle contacts.
#include "src/items/obstacle_zones.h"

#include <algorithm>

// Classifies where the runner's box overlaps an obstacle's box and turns that into an outcome.
// Each zone function takes the centre of the overlap on one axis and compares it with limits
// measured from the obstacle's edges. DecideContact combines the zones with the runner's move,
// testing stumbles and push-backs first and falling back to CrashOutcome when no milder rule fits.
// The functions keep no state, so equal input gives equal results.
XColliderPos GetXColliderPos(const eng::Bounds& p, const eng::Bounds& o) {
    float lo = std::max(p.min().x, o.min().x), hi = std::min(p.max().x, o.max().x);
    float c = (lo + hi) * 0.5f - o.min().x, w = o.size().x;
    if (c < 0.33f * w) return XColliderPos::left;
    if (c > 0.67f * w) return XColliderPos::right;
    return XColliderPos::mid;
}

YColliderPos GetYColliderPos(const eng::Bounds& p, const eng::Bounds& o) {
    // The runner's box counts 0.8 taller both ways.
    float lo = std::max(p.min().y - 0.8f, o.min().y), hi = std::min(p.max().y + 0.8f, o.max().y);
    // For an obstacle at least 0.8 tall, high means the runner's feet are above its top. With the
    // top at 1.0 and feet at 1.1, the overlap runs from 0.3 to 1.0, its centre is 0.65 and the gap
    // 0.35, so high; feet at 0.9 give 0.45, so low.
    return o.max().y - (lo + hi) * 0.5f < 0.4f ? YColliderPos::high : YColliderPos::low;
}

ZColliderPos GetZColliderPos(const eng::Bounds& p, const eng::Bounds& o) {
    float d = o.size().z;
    // An obstacle this thin has no usable front or back, so it counts as mid throughout.
    if (d < 0.3f) return ZColliderPos::mid;
    float lo = std::max(p.min().z, o.min().z), hi = std::min(p.max().z, o.max().z);
    float c = (lo + hi) * 0.5f - o.min().z;
    // The front zone is capped at 0.3: a depth of 2 gives 0.3, while a depth of 0.6 gives 0.198.
    if (c < std::min(0.3f, 0.33f * d)) return ZColliderPos::front;
    if (c > d - 0.15f) return ZColliderPos::back;
    return ZColliderPos::mid;
}

ContactOutcome CrashOutcome(ObstacleType type) {
    switch (type) {
        case ObstacleType::Obstacle_Roll: return ContactOutcome::HitObRoll;
        case ObstacleType::Missile: return ContactOutcome::Explode;
        default: return ContactOutcome::HitOb;
    }
}

ContactOutcome DecideContact(const eng::Bounds& p, const eng::Bounds& o, ObstacleType type, RunnerMove move) {
    if (type == ObstacleType::Missile) return ContactOutcome::Explode;
    XColliderPos x = GetXColliderPos(p, o);
    ZColliderPos z = GetZColliderPos(p, o);
    bool left = move == RunnerMove::MoveLeft, right = move == RunnerMove::MoveRight;
    bool jumping = move == RunnerMove::Jump || move == RunnerMove::SecondJump;
    if (z == ZColliderPos::front) {
        // Moving away from the edge it clipped: a glancing stumble.
        if ((x == XColliderPos::left && left) || (x == XColliderPos::right && right)) return ContactOutcome::Bump;
        return CrashOutcome(type);
    }
    // Reaching the back zone during a lane change means the obstacle is nearly passed, so it costs
    // only a stumble.
    if (z == ZColliderPos::back && (left || right)) return ContactOutcome::Bump;
    // The runner moved sideways into the long side, for example moving left into the right edge.
    // Thin obstacles are excluded because their zone is mid by default.
    if (z == ZColliderPos::mid && o.size().z > 0.3f &&
        ((x == XColliderPos::right && left) || (x == XColliderPos::left && right)))
        return ContactOutcome::BumpBack;
    // Cars are left out, so coming down on one in a jump ends in the crash below.
    if (GetYColliderPos(p, o) == YColliderPos::high && type != ObstacleType::Car && jumping)
        return ContactOutcome::JumpBump;
    return CrashOutcome(type);
}

const char* ContactOutcomeText(ContactOutcome c) {
    switch (c) {
        case ContactOutcome::Bump: return "Bump";
        case ContactOutcome::BumpBack: return "BumpBack";
        case ContactOutcome::JumpBump: return "JumpBump";
        case ContactOutcome::HitOb: return "HitOb";
        case ContactOutcome::HitObRoll: return "HitObRoll";
        case ContactOutcome::Explode: return "Explode";
    }
    return "?";
}

const char* ZoneText(XColliderPos x) { return x == XColliderPos::left ? "left" : x == XColliderPos::mid ? "mid" : "right"; }
const char* ZoneText(YColliderPos y) { return y == YColliderPos::high ? "high" : "low"; }
const char* ZoneText(ZColliderPos z) { return z == ZColliderPos::front ? "front" : z == ZColliderPos::mid ? "mid" : "back"; }
