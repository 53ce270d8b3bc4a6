// The character capsule: an upright capsule moved horizontally then vertically in small steps,
// pushed out of solid colliders after each step (ground lifts it, walls slide it, ceilings stop
// it), then kept on the ground it was standing on by a short downward probe.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/registry.h"

namespace eng {
namespace {
constexpr float kSlop = 1e-5f;     // penetration ignored as rounding noise
constexpr int kResolvePasses = 4;
constexpr int kMaxSteps = 64;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The capsule relative to the object's position, for one Move.
struct CharacterController::Frame {
    Vec3 offA, offB;    // bottom and top sphere centres
    float radius;
    float feet;         // lowest point, relative to the position's y
    float cosLimit;     // ground when a contact normal's y reaches this
};

CharacterController::CharacterController() {
    isCharacter_ = true;
    obstacles_.reserve(64);
}
CharacterController::~CharacterController() = default;

void CharacterController::SetRadius(float r) {
    if (!(r > 0.0f)) Log::Warning("CharacterController radius {} is not positive; using 0.001", r);
    radius_ = r > 0.0f ? r : 0.001f;
}

void CharacterController::SetHeight(float h) {
    if (!(h >= 0.0f)) Log::Warning("CharacterController height {} is negative; using 0", h);
    height_ = h >= 0.0f ? h : 0.0f;
}

void CharacterController::BuildShape(phys::Shape& out) const {
    phys::Affine m = phys::WorldAffine(transform());
    float r = radius_ * std::max(glm::length(m.basis[0]), glm::length(m.basis[2]));
    float half = std::max(0.0f, height_ * glm::length(m.basis[1]) * 0.5f - r);
    Vec3 c = m.Apply(center);
    out = phys::MakeRound(c - Vec3(0, half, 0), c + Vec3(0, half, 0), r);
}

void CharacterController::GatherObstacles(const Vec3& from, const Vec3& to, float margin) {
    obstacles_.clear();
    Bounds sweep = Bounds::FromMinMax(glm::min(from, to) - Vec3(margin), glm::max(from, to) + Vec3(margin));
    for (Collider* c : phys::Colliders()) {
        if (c == this || c->isTrigger || &c->engine() != &engine() || !phys::Usable(*c)) continue;
        if (c->transform().IsChildOf(&transform())) continue;  // our own parts never block us
        if (!phys::LayersCollide(c->gameObject().layer(), gameObject().layer())) continue;
        phys::Shape s = phys::WorldShape(*c);
        if (phys::ShapeBounds(s).Intersects(sweep)) obstacles_.push_back(s);
    }
}

CollisionFlags CharacterController::Resolve(Frame& f, Vec3& pos, bool horizontal) {
    CollisionFlags flags = CollisionFlags::None;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        bool pushed = false;
        for (const phys::Shape& s : obstacles_) {
            phys::Contact c = phys::SegmentToShape(pos + f.offA, pos + f.offB, s);
            float pen = f.radius - c.distance;
            if (pen <= kSlop) continue;
            pushed = true;
            const Vec3& n = c.normal;
            // A low box edge under the bottom sphere is a step: climb it like ground. Also when
            // settling down, so the seam between two boxes of one floor never holds us back.
            bool step = c.edge && c.onShape.y - (pos.y + f.feet) <= stepOffset && c.onShape.y < pos.y + f.offA.y;
            if (n.y >= f.cosLimit || step) {
                pos.y += pen / std::max(n.y, 0.2f);
                flags = flags | CollisionFlags::Below;
            } else if (n.y <= -f.cosLimit) {
                pos += n * pen;
                flags = flags | CollisionFlags::Above;
            } else {
                // Walls and too-steep slopes push sideways only, so they never lift us.
                Vec3 nh(n.x, 0.0f, n.z);
                float l2 = glm::dot(nh, nh);
                pos += l2 > 1e-8f ? nh * (pen / l2) : n * pen;
                flags = flags | CollisionFlags::Sides;
            }
        }
        if (!pushed) break;
    }
    return flags;
}

CollisionFlags CharacterController::SweepPhase(Frame& f, Vec3& pos, const Vec3& delta, bool horizontal) {
    float len = glm::length(delta);
    if (len <= 0.0f) return horizontal ? CollisionFlags::None : Resolve(f, pos, false);
    // Steps of at most half a radius, so that thin boxes cannot be skipped.
    int steps = std::clamp(static_cast<int>(std::ceil(len / (0.5f * f.radius))), 1, kMaxSteps);
    Vec3 step = delta / static_cast<float>(steps);
    CollisionFlags flags = CollisionFlags::None;
    for (int i = 0; i < steps; ++i) {
        pos += step;
        CollisionFlags got = Resolve(f, pos, horizontal);
        flags = flags | got;
        bool blocked = delta.y < 0.0f ? HasFlag(got, CollisionFlags::Below) : HasFlag(got, CollisionFlags::Above);
        if (!horizontal && blocked) break;
    }
    return flags;
}

CollisionFlags CharacterController::SnapToGround(Frame& f, Vec3& pos, float distance) {
    Vec3 probe = pos - Vec3(0.0f, distance, 0.0f);
    CollisionFlags got = Resolve(f, probe, false);
    if (!HasFlag(got, CollisionFlags::Below)) return CollisionFlags::None;
    // Only the height is taken: sunk into the floor, the probe meets the faces of the next
    // floor box at a seam, and their sideways push would hold us back at every seam.
    pos.y = probe.y;
    return CollisionFlags::Below;
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    if (!Finite(motion)) {
        Log::Error("CharacterController.Move on {}: the displacement is not a finite vector; ignored", gameObject().name());
        return CollisionFlags::None;
    }
    phys::Shape cap;
    BuildShape(cap);
    Vec3 start = transform().position();
    float limit = std::clamp(slopeLimit, 0.0f, 89.0f);
    Frame f{cap.a - start, cap.b - start, cap.radius, cap.a.y - cap.radius - start.y, std::cos(glm::radians(limit))};
    Vec3 h(motion.x, 0.0f, motion.z);
    // Downhill the ground falls away by up to |h| tan(slopeLimit) per move; follow it.
    float snap = skinWidth + (grounded_ ? glm::length(h) * std::tan(glm::radians(limit)) : 0.0f);
    float margin = f.radius + std::max(snap, stepOffset) + skinWidth;
    Vec3 lo = glm::min(cap.a, cap.b), hi = glm::max(cap.a, cap.b);
    GatherObstacles(glm::min(lo, lo + motion), glm::max(hi, hi + motion), margin);

    Vec3 pos = start;
    CollisionFlags flags = SweepPhase(f, pos, h, true);
    flags = flags | SweepPhase(f, pos, Vec3(0.0f, motion.y, 0.0f), false);
    if (!HasFlag(flags, CollisionFlags::Below) && motion.y <= 0.0f) flags = flags | SnapToGround(f, pos, snap);

    transform().SetPosition(pos);
    float dt = engine().time().deltaTime;
    velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);
    grounded_ = HasFlag(flags, CollisionFlags::Below);
    flags_ = flags;
    return flags;
}

}  // namespace eng
