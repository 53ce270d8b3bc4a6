// Physics: colliders with world bounds, trigger volumes, named layers and their collision
// matrix, ray casts and the character capsule.
//
//   eng::PhysicsWorld physics{engine};                  // one per engine: runs the trigger pass
//   eng::LayerMask::SetLayerName(8, "Player");
//   auto* box = coin->AddComponent<eng::BoxCollider>();
//   box->isTrigger = true;
//   box->size = {1, 1, 1};
//   auto* cc = runner->AddComponent<eng::CharacterController>();
//   eng::CollisionFlags f = cc->Move(velocity * eng::Time::deltaTime());
//   if (cc->isGrounded()) ...
//   eng::RaycastHit hit;
//   if (eng::Physics::Raycast(origin, {0, -1, 0}, 5.0f, hit)) ...
//
// Trigger events: once per frame, in the engine's Physics step, every pair of overlapping
// colliders where at least one is a trigger and at least one belongs to a body (a Rigidbody or
// a CharacterController on its object or an ancestor), whose layers are not ignored, on active
// objects with enabled colliders, gets OnTriggerEnter(other) on every component of both
// objects once when it starts to overlap and OnTriggerExit(other) when it stops. Colliders of
// the same body never report each other. A collider that is disabled, deactivated or destroyed
// while inside simply stops counting (no exit call); overlapping again later enters again.
// Components receive these calls whether or not they are enabled (an object that has become
// inactive meanwhile receives nothing). A character capsule that moved forward by more than
// its radius since the last pass counts as the box its move swept, so a fast runner on a long
// frame never passes through a thin trigger; a jump of more than kMaxSweep is a teleport. Ray casts and CharacterController::Move read the
// colliders' current transforms and need no PhysicsWorld.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

namespace phys {
struct Shape;
}

class Collider;
class Rigidbody;

// Names of the 32 layers. Layer 0 is "Default" and 2 is "Ignore Raycast"; the game names the rest.
class LayerMask {
public:
    // The layer of that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty when unnamed or out of range.
    static const std::string& LayerToName(int layer);
    // Names a layer; an out-of-range layer or a name taken by another layer is an error (false).
    static bool SetLayerName(int layer, std::string_view name);
    // The mask with the bits of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Back to the two default names (tests).
    static void ResetToDefaults();
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// Contacts reported by CharacterController::Move, as bits.
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool HasFlag(CollisionFlags f, CollisionFlags bit) {
    return (static_cast<uint32_t>(f) & static_cast<uint32_t>(bit)) != 0;
}

// Global physics settings and queries.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

    // Makes layers a and b pass through each other (no triggers, no blocking) or not.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    // Layers a and b pass through each other.
    static bool GetIgnoreLayerCollision(int a, int b);
    // Every pair of layers collides again (tests).
    static void ResetLayerCollisions();
    // Nearest non-trigger collider of the current engine hit by the ray within maxDistance, on
    // a layer in layerMask. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = DefaultRaycastLayers);
    // The same, with trigger volumes hit too when `hitTriggers` (picking things under a touch).
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask, bool hitTriggers);
    // Acceleration applied to non-kinematic rigidbodies that use gravity.
    static const Vec3& gravity();
    // Changes that acceleration.
    static void SetGravity(const Vec3& g);
};

// Base of every collision shape. World bounds follow the object's world transform.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    bool isTrigger = false;

    // World axis-aligned box enclosing the shape.
    Bounds bounds() const;
    // The Rigidbody on this object or its nearest ancestor with one; null when none.
    Rigidbody* attachedRigidbody() const;
    // True when a Rigidbody or CharacterController on this object or an ancestor moves it.
    bool hasBody() const;
    // The world shape (engine-internal).
    virtual void BuildShape(phys::Shape& out) const = 0;
    // Joins the live colliders when its object first becomes active.
    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
    // Serial number, unique for the life of the process.
    uint32_t colliderId() const { return id_; }
    // The character capsule (known without a cast: the trigger pass asks every frame).
    bool isCharacter() const { return isCharacter_; }

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    uint32_t id_ = 0;
    int registryIndex_ = -1;
    bool isCharacter_ = false;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    // Its oriented box in world space.
    void BuildShape(phys::Shape& out) const override;
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    // Its sphere in world space, scaled by the largest axis scale.
    void BuildShape(phys::Shape& out) const override;
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // axis of the height: 0 x, 1 y, 2 z
    // Its capsule in world space.
    void BuildShape(phys::Shape& out) const override;
};

// Marks the colliders on its object and below as one moving body. A kinematic body (the
// default) moves only with its transform; a non-kinematic one also moves by `velocity` each
// physics step, gaining gravity when useGravity is set. Bodies do not push each other.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    // Joins the bodies the world moves.
    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
    bool isKinematic = true;
    bool useGravity = false;
    Vec3 velocity{0.0f};

private:
    friend class PhysicsWorld;
    int registryIndex_ = -1;
};

// An upright capsule moved by displacements: it slides along walls, climbs slopes up to
// slopeLimit and steps up to stepOffset, stands on non-trigger colliders, and counts as a body
// for triggers. Gravity is the caller's: add it to the displacement.
class CharacterController final : public Collider {
public:
    CharacterController();
    ~CharacterController() override;
    Vec3 center{0.0f, 1.0f, 0.0f};
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;

    // Moves by `motion` (world units) and reports what it touched on the way.
    CollisionFlags Move(const Vec3& motion);
    // Touched the ground during the last Move.
    bool isGrounded() const { return grounded_; }
    // What the last Move touched.
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last Move divided by its frame time.
    const Vec3& velocity() const { return velocity_; }
    // Capsule radius and total height, before the object's scale.
    float radius() const { return radius_; }
    float height() const { return height_; }
    // Radius and height are kept positive; a height below twice the radius makes a sphere.
    void SetRadius(float r);
    void SetHeight(float h);
    // The upright capsule in world space.
    void BuildShape(phys::Shape& out) const override;

private:
    friend class PhysicsWorld;
    struct Frame;
    void GatherObstacles(const Vec3& from, const Vec3& to, float margin);
    CollisionFlags Resolve(Frame& f, Vec3& pos, bool horizontal);
    CollisionFlags SweepPhase(Frame& f, Vec3& pos, const Vec3& delta, bool horizontal);
    CollisionFlags SnapToGround(Frame& f, Vec3& pos, float distance);

    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0.0f};
    std::vector<phys::Shape> obstacles_;  // reused by every Move
    Vec3 lastTriggerPos_{0.0f};           // where the trigger pass saw it last
    bool hasLastTriggerPos_ = false;
};

// The trigger pass of one engine, registered as a System (its Physics step).
class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world created last and still alive; null when none.
    static PhysicsWorld* Current();

    // Moves non-kinematic bodies, then reports trigger entries and exits.
    void Physics() override;
    // Forgets the contacts of the scene that went away.
    void SceneUnloaded() override { contacts_.clear(); }

    // Pairs overlapping after the last pass.
    size_t contactCount() const { return contacts_.size(); }
    // Candidate pairs the broad phase handed to the exact test in the last pass.
    size_t narrowTests() const { return narrowTests_; }

private:
    struct Entry;
    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
    };
    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };
    void StepBodies(float dt);
    static void SweepCapsule(CharacterController& cc, phys::Shape& shape);
    void Gather();
    void SortAlongZ();
    void SweepAndTest();
    bool Qualifies(Entry& x, Entry& y);
    void Diff();
    void Deliver();

    Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> order_;
    std::vector<Pair> current_;
    std::vector<Pair> contacts_;
    std::vector<Event> events_;
    size_t narrowTests_ = 0;
};

}  // namespace eng
