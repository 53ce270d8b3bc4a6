// Collider shapes in world space, the registry of live colliders and bodies, and the layer
// names and collision matrix.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/physics/registry.h"

namespace eng {
namespace {
// Unordered: removal moves the last entry into the gap, so each entry's registryIndex_ must equal
// its slot here. g_bodies follows the same rule.
std::vector<Collider*> g_colliders;
std::vector<Rigidbody*> g_bodies;
uint32_t g_nextColliderId = 1;

// The other thirty names stay empty, which marks those layers as unnamed.
std::array<std::string, 32> DefaultNames() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[2] = "Ignore Raycast";
    return n;
}
std::array<std::string, 32> g_layerNames = DefaultNames();
// Kept symmetric by IgnoreLayerCollision, so LayersCollide needs to read only one of the two rows.
std::array<uint32_t, 32> g_ignore{};  // bit b of entry a: layers a and b pass through each other
Vec3 g_gravity(0.0f, -9.81f, 0.0f);

// Removes slot `index` by moving the last entry into it; returns the moved entry or null.
template <class T>
T* RemoveSlot(std::vector<T*>& list, int index) {
    size_t i = static_cast<size_t>(index);
    // When the entry removed is itself the last, this assigns it to itself and the pop leaves i
    // equal to the new size, so null tells the caller that no index needs updating.
    list[i] = list.back();
    list.pop_back();
    return i < list.size() ? list[i] : nullptr;
}

// The column lengths are the object's world scales along its local axes.
float MaxColumn(const phys::Affine& m) {
    return std::max({glm::length(m.basis[0]), glm::length(m.basis[1]), glm::length(m.basis[2])});
}
}  // namespace

// ---- registry and shared predicates ----

namespace phys {
const std::vector<Collider*>& Colliders() { return g_colliders; }
const std::vector<Rigidbody*>& Bodies() { return g_bodies; }

bool Usable(const Collider& c) {
    return c.enabled() && c.gameObject().activeInHierarchy() && !c.gameObject().destroyed();
}
int LayerIndex(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }
// Both layers pass through LayerIndex, which keeps the array access and the shift in range: layer
// 40 is tested as layer 0.
bool LayersCollide(int a, int b) { return (g_ignore[LayerIndex(a)] & (1u << LayerIndex(b))) == 0; }

// Climbs from the collider's own object to the root and stops at the first body, so a nested body
// takes its colliders away from one higher up.
const Component* BodyOf(const Collider& c) {
    // Both body kinds are final classes, so comparing exact types is enough (and cheap).
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components()) {
            const std::type_info& type = typeid(*comp);
            if (type == typeid(Rigidbody) || type == typeid(CharacterController)) return comp.get();
        }
    return nullptr;
}

Shape WorldShape(const Collider& c) {
    Shape s;
    c.BuildShape(s);
    return s;
}
}  // namespace phys

// ---- layers ----

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (g_layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < 32 ? g_layerNames[static_cast<size_t>(layer)] : none;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layer {} is out of range 0..31; it cannot be named \"{}\"", layer, name);
        return false;
    }
    // An empty name gives -1 here, so it passes the duplicate check and clears the layer's name;
    // giving a layer the name it already has passes too.
    int other = NameToLayer(name);
    if (other >= 0 && other != layer) {
        Log::Error("Layer name \"{}\" is already used by layer {}", name, other);
        return false;
    }
    g_layerNames[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

// With the default names, "Default" and "Ignore Raycast" give 1 | 4 = 5. If no name is known the
// mask is 0.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void LayerMask::ResetToDefaults() { g_layerNames = DefaultNames(); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be within 0..31", a, b);
        return;
    }
    // Each layer's bit goes into the other's row: ignoring 8 and 9 sets bit 9 in row 8 and bit 8
    // in row 9. With a equal to b both writes touch the same bit.
    uint32_t ba = 1u << a, bb = 1u << b;
    auto& ra = g_ignore[static_cast<size_t>(a)];
    auto& rb = g_ignore[static_cast<size_t>(b)];
    ra = ignore ? ra | bb : ra & ~bb;
    rb = ignore ? rb | ba : rb & ~ba;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return !phys::LayersCollide(a, b); }
void Physics::ResetLayerCollisions() { g_ignore.fill(0); }
const Vec3& Physics::gravity() { return g_gravity; }
void Physics::SetGravity(const Vec3& g) { g_gravity = g; }

// ---- colliders ----

Collider::Collider() : id_(g_nextColliderId++) {}

Collider::~Collider() {
    if (registryIndex_ < 0) return;
    // The collider moved into the freed slot must learn its new index, or its own removal would
    // later take out the wrong entry.
    if (Collider* moved = RemoveSlot(g_colliders, registryIndex_)) moved->registryIndex_ = registryIndex_;
}

void Collider::Awake() {
    // A repeated call must not add a second entry, since only one index is remembered.
    if (registryIndex_ >= 0) return;
    registryIndex_ = static_cast<int>(g_colliders.size());
    g_colliders.push_back(this);
}

Bounds Collider::bounds() const { return phys::ShapeBounds(phys::WorldShape(*this)); }

// Unlike phys::BodyOf this passes over a CharacterController, so it can return null while
// hasBody() is true.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

bool Collider::hasBody() const { return phys::BodyOf(*this) != nullptr; }

void BoxCollider::BuildShape(phys::Shape& out) const {
    phys::Affine m = phys::WorldAffine(transform());
    // Everything the box depends on: nine basis values, three of the origin, three of the centre
    // and three of the size. A new input to the shape must be added here, or changes to it would
    // return the old box.
    float key[18];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) key[c * 3 + r] = m.basis[c][r];
    for (int i = 0; i < 3; ++i) key[9 + i] = m.origin[i], key[12 + i] = center[i], key[15 + i] = size[i];
    // The comparison is by bytes, so a zero that changes sign merely causes a rebuild.
    if (shape_ && std::memcmp(key, key_, sizeof key) == 0) {
        out = *shape_;
        return;
    }
    if (!shape_) shape_ = std::make_shared<phys::Shape>();
    *shape_ = phys::MakeBox(m, center, size * 0.5f);
    std::memcpy(key_, key, sizeof key);
    out = *shape_;
}

void SphereCollider::BuildShape(phys::Shape& out) const {
    phys::Affine m = phys::WorldAffine(transform());
    Vec3 c = m.Apply(center);
    // Both ends coincide, which makes the round shape a sphere.
    out = phys::MakeRound(c, c, radius * MaxColumn(m));
}

void CapsuleCollider::BuildShape(phys::Shape& out) const {
    phys::Affine m = phys::WorldAffine(transform());
    int d = std::clamp(direction, 0, 2);
    Vec3 axis = m.basis[d];
    float axisScale = glm::length(axis);
    // The larger of the two cross-axis scales sets the radius, as the capsule stays round under
    // uneven scale.
    float side = std::max(glm::length(m.basis[(d + 1) % 3]), glm::length(m.basis[(d + 2) % 3]));
    float r = std::fabs(radius) * side;
    // Half the distance between the end sphere centres. Height 2, radius 0.5 and scale (1, 3, 1)
    // along y give 2 * 3 * 0.5 - 0.5 = 2.5. A height below twice the radius clamps to 0 and leaves
    // a sphere.
    float half = std::max(0.0f, std::fabs(height) * axisScale * 0.5f - r);
    Vec3 c = m.Apply(center);
    // An axis scaled to zero has no direction; the zero vector avoids dividing by zero, and half
    // is 0 then anyway.
    Vec3 u = axisScale > 0.0f ? axis / axisScale : Vec3(0.0f);
    out = phys::MakeRound(c - u * half, c + u * half, r);
}

// ---- bodies ----

Rigidbody::~Rigidbody() {
    // A body that never woke has no slot to give back.
    if (registryIndex_ < 0) return;
    if (Rigidbody* moved = RemoveSlot(g_bodies, registryIndex_)) moved->registryIndex_ = registryIndex_;
}

void Rigidbody::Awake() {
    if (registryIndex_ >= 0) return;
    registryIndex_ = static_cast<int>(g_bodies.size());
    g_bodies.push_back(this);
}

}  // namespace eng
