// The trigger pass: a sort-and-sweep along z over the live colliders, exact tests on the
// candidate pairs, and enter/exit events from the difference with the previous pass.
// Every buffer is kept between frames, so a steady-state pass does not allocate.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/instances.h"
#include "engine/core/log.h"
#include "engine/physics/registry.h"

namespace eng {
namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// Calls the hook on every component of the collider's object, with the other collider. The
// object, both colliders and the component list may change under the hooks.
void Notify(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    if (!self || !other) return;
    GameObject& go = self->gameObject();
    Ref<GameObject> alive(&go);
    for (size_t i = 0; alive && i < go.components().size(); ++i) {
        if (!self || !other || !go.activeInHierarchy()) return;
        Component* c = go.components()[i].get();
        if (enter)
            c->OnTriggerEnter(*other.get());
        else
            c->OnTriggerExit(*other.get());
    }
}
}  // namespace

struct PhysicsWorld::Entry {
    Collider* collider;
    phys::Shape shape;
    Bounds box;
    Vec3 lo, hi;
    uint32_t id;
    int layer;
    bool trigger;
    bool bodyKnown;
    const Component* body;
};

PhysicsWorld::PhysicsWorld(Engine& e) : engine_(e) {
    entries_.reserve(1024);
    order_.reserve(1024);
    current_.reserve(256);
    contacts_.reserve(256);
    events_.reserve(64);
    engine_.AddSystem(this);
    Instances<PhysicsWorld>::Add(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    Instances<PhysicsWorld>::Remove(this);
}

PhysicsWorld* PhysicsWorld::Current() { return Instances<PhysicsWorld>::Current(); }

void PhysicsWorld::Physics() {
    StepBodies(engine_.time().deltaTime);
    Gather();
    SweepAndTest();
    Diff();
    Deliver();
}

void PhysicsWorld::StepBodies(float dt) {
    for (Rigidbody* rb : phys::Bodies()) {
        if (rb->isKinematic || &rb->engine() != &engine_ || !rb->gameObject().activeInHierarchy()) continue;
        if (rb->useGravity) rb->velocity += eng::Physics::gravity() * dt;
        rb->transform().SetPosition(rb->transform().position() + rb->velocity * dt);
    }
}

// The box swept by a capsule since the last pass, when it moved far enough to skip a thin
// trigger; teleports (a revive, a trick's landing) are not swept.
void PhysicsWorld::SweepCapsule(CharacterController& cc, phys::Shape& shape) {
    constexpr float kMaxSweep = 8.0f;
    Vec3 now = cc.transform().position();
    Vec3 from = cc.lastTriggerPos_;
    bool had = cc.hasLastTriggerPos_;
    cc.lastTriggerPos_ = now;
    cc.hasLastTriggerPos_ = true;
    Vec3 d = now - from;
    float len = glm::length(d);
    if (!had || len <= shape.radius || len > kMaxSweep) return;
    Bounds b = phys::ShapeBounds(shape);
    Vec3 lo = glm::min(b.min(), b.min() - d), hi = glm::max(b.max(), b.max() - d);
    phys::Affine id;
    shape = phys::MakeBox(id, (lo + hi) * 0.5f, (hi - lo) * 0.5f);
}


void PhysicsWorld::Gather() {
    entries_.clear();
    for (Collider* c : phys::Colliders()) {
        if (&c->engine() != &engine_ || !phys::Usable(*c)) continue;
        Entry& e = entries_.emplace_back();
        e.collider = c;
        c->BuildShape(e.shape);
        if (c->isCharacter()) SweepCapsule(static_cast<CharacterController&>(*c), e.shape);
        e.box = phys::ShapeBounds(e.shape);
        e.lo = e.box.min();
        e.hi = e.box.max();
        e.id = c->colliderId();
        e.layer = c->gameObject().layer();
        e.trigger = c->isTrigger;
        e.bodyKnown = false;
        e.body = nullptr;
    }
    SortAlongZ();
}

// Colliders move little between frames, so last frame's order is nearly sorted: an insertion
// sort finishes in about one pass. When the set changed or too much moved, sort afresh.
void PhysicsWorld::SortAlongZ() {
    auto less = [&](uint32_t a, uint32_t b) {
        const Entry &x = entries_[a], &y = entries_[b];
        return x.lo.z != y.lo.z ? x.lo.z < y.lo.z : x.id < y.id;
    };
    bool reuse = order_.size() == entries_.size();
    if (!reuse) {
        order_.resize(entries_.size());
        for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    }
    size_t budget = 8 * order_.size() + 64;
    for (size_t i = 1; reuse && i < order_.size(); ++i) {
        uint32_t v = order_[i];
        size_t j = i;
        for (; j > 0 && less(v, order_[j - 1]) && budget > 0; --j, --budget) order_[j] = order_[j - 1];
        order_[j] = v;
        if (budget == 0) reuse = false;
    }
    if (!reuse) std::sort(order_.begin(), order_.end(), less);
}

bool PhysicsWorld::Qualifies(Entry& x, Entry& y) {
    if (!phys::LayersCollide(x.layer, y.layer)) return false;
    for (Entry* e : {&x, &y})
        if (!e->bodyKnown) {
            e->body = phys::BodyOf(*e->collider);
            e->bodyKnown = true;
        }
    if (!x.body && !y.body) return false;
    return x.body != y.body;  // parts of one body never trigger each other
}

void PhysicsWorld::SweepAndTest() {
    current_.clear();
    narrowTests_ = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        Entry& x = entries_[order_[k]];
        for (size_t m = k + 1; m < order_.size(); ++m) {
            Entry& y = entries_[order_[m]];
            if (y.lo.z > x.hi.z) break;
            if (!x.trigger && !y.trigger) continue;
            if (y.lo.x > x.hi.x || x.lo.x > y.hi.x || y.lo.y > x.hi.y || x.lo.y > y.hi.y) continue;
            if (!Qualifies(x, y)) continue;
            ++narrowTests_;
            if (!phys::Overlap(x.shape, y.shape)) continue;
            bool xFirst = x.id < y.id;
            current_.push_back({PairKey(x.id, y.id), xFirst ? x.collider : y.collider, xFirst ? y.collider : x.collider});
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

void PhysicsWorld::Diff() {
    events_.clear();
    size_t i = 0, j = 0;
    while (i < current_.size() || j < contacts_.size()) {
        bool takeNew = j == contacts_.size() || (i < current_.size() && current_[i].key < contacts_[j].key);
        bool takeOld = i == current_.size() || (j < contacts_.size() && contacts_[j].key < current_[i].key);
        if (takeNew) {
            events_.push_back({current_[i].a, current_[i].b, true});
            ++i;
        } else if (takeOld) {
            const Pair& p = contacts_[j++];
            // Only a pair that simply stopped touching says goodbye; a disabled, deactivated
            // or destroyed side just stops counting.
            if (p.a && p.b && phys::Usable(*p.a.get()) && phys::Usable(*p.b.get())) events_.push_back({p.a, p.b, false});
        } else {
            ++i, ++j;
        }
    }
    contacts_.swap(current_);
}

void PhysicsWorld::Deliver() {
    for (bool enter : {false, true})
        for (const Event& ev : events_) {
            if (ev.enter != enter) continue;
            Notify(ev.a, ev.b, enter);
            Notify(ev.b, ev.a, enter);
        }
}

// ---- ray casts ----

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask) {
    return Raycast(origin, direction, maxDistance, hit, layerMask, false);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) || glm::any(glm::isnan(origin))) return false;
    Vec3 dir = direction / len;
    Engine* engine = Engine::CurrentOrNull();
    bool any = false;
    float best = maxDistance;
    for (Collider* c : phys::Colliders()) {
        if (&c->engine() != engine || (c->isTrigger && !hitTriggers) || !phys::Usable(*c)) continue;
        if ((layerMask & (1u << phys::LayerIndex(c->gameObject().layer()))) == 0) continue;
        float t;
        Vec3 n;
        if (!phys::RayShape(origin, dir, best, phys::WorldShape(*c), t, n) || t > best) continue;
        best = t;
        hit = {origin + dir * t, n, t, c};
        any = true;
    }
    return any;
}

}  // namespace eng
