// Transforms, game objects and component plumbing (activation, messages, routines, invokes).
#include "engine/core/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace eng {

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Besides the no-op case, this refuses the transform itself and its own descendants: a cycle
    // would make upward walks such as root() and position() run forever.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // The world pose is derived through parent_, so it has to be read before the link changes.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    TouchTree();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // The local scale is the world scale divided per axis: a world scale of 6 under a parent
        // scale of 2 gives 3. On an axis where the parent scale is 0, the world value is stored as
        // it is, avoiding a division by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // The new parent may differ in active state, so hooks can run here, after the links and pose
    // are settled. A root counts as having an active parent.
    owner_->UpdateActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// Takes one path part per round and looks only at direct children, where the first match wins. For
// "Bip001/Bone001" the first round matches "Bip001" and leaves "Bone001". Inactive children are
// found too, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Mat4 Transform::localToWorldMatrix() const {
    // Read right to left: a point is scaled, then rotated, then moved, and after that the parent's
    // matrix applies. Nothing is cached, so each call walks the chain up to the root.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// A per-axis product up the chain; rotations between the levels are not taken into account.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world, with the
    // inverse on the left.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }

void Transform::SetPositionAxis(Axis a, float v) {
    Vec3 p = position();
    p[static_cast<int>(a)] = v;
    SetPosition(p);
}
void Transform::AddPositionAxis(Axis a, float d) {
    Vec3 p = position();
    p[static_cast<int>(a)] += d;
    SetPosition(p);
}
void Transform::SetLocalPositionAxis(Axis a, float v) { localPosition_[static_cast<int>(a)] = v; }
void Transform::AddLocalPositionAxis(Axis a, float d) { localPosition_[static_cast<int>(a)] += d; }
void Transform::SetEulerAxis(Axis a, float deg) {
    // The angles are read back from the quaternion, so each arrives in [0, 360): a turn of -90
    // reads as 270.
    Vec3 e = eulerAngles();
    e[static_cast<int>(a)] = deg;
    SetEulerAngles(e);
}
void Transform::AddEulerAxis(Axis a, float deg) {
    Vec3 e = eulerAngles();
    // The sum needs no wrapping: 350 + 20 = 370 gives the same rotation as 10.
    e[static_cast<int>(a)] += deg;
    SetEulerAngles(e);
}
void Transform::SetLocalEulerAxis(Axis a, float deg) {
    Vec3 e = localEulerAngles();
    e[static_cast<int>(a)] = deg;
    SetLocalEulerAngles(e);
}
void Transform::AddLocalEulerAxis(Axis a, float deg) {
    Vec3 e = localEulerAngles();
    e[static_cast<int>(a)] += deg;
    SetLocalEulerAngles(e);
}

void Transform::LookAt(const Vec3& target) {
    Vec3 dir = target - position();
    // A target this close gives no usable direction, and normalising a zero vector would yield
    // NaN; the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vec3 up(0, 1, 0);
    // Looking almost straight up or down, the y axis is nearly parallel to dir and cannot fix the
    // roll, so z serves as up.
    if (std::fabs(glm::dot(dir, up)) > 0.9999f) up = Vec3(0, 0, 1);
    // glm's quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(dir, up));
}

// ---- GameObject ----

GameObject::GameObject(Engine& e, std::string name) : engine_(&e), name_(std::move(name)) {}

GameObject::~GameObject() {
    components_.clear();  // slots released before the object's own
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    return Engine::Current().CreateObject(std::move(name), parent, active);
}
void GameObject::DestroySurplus(GameObject* go) {
    if (!go) return;
    if (go->engine().inFrame()) {
        Destroy(go);
        return;
    }
    go->SetActive(false);
    Destroy(go, 1e-6f);
}

void GameObject::Destroy(GameObject* go, float delay) {
    if (go) go->engine().Destroy(go, delay);
}
void GameObject::Destroy(Component* c) {
    if (c) c->engine().Destroy(c);
}
void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (go) go->engine().DontDestroyOnLoad(go);
}
GameObject* GameObject::Find(std::string_view name) { return Engine::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindGameObjectsWithTag(tag);
}

// AddComponent has already stored the component in components_, so its hooks can find it with
// GetComponent. On an inactive object no hook runs here; UpdateActiveInHierarchy delivers them on
// the first activation.
void GameObject::AttachComponent(Component* c) {
    c->owner_ = this;
    Transform::TouchTree();
    engine_->Register(c);
    HookScope scope(*engine_);
    if (activeInHierarchy_) {
        // Set before the call, so an activation change made inside Awake does not run Awake again.
        c->awoken_ = true;
        c->Awake();
        // Checked after Awake, which may have disabled the component, deactivated the object, or
        // switched it off and on so that OnEnable was already delivered.
        if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            engine_->QueueStart(c);
            c->OnEnable();
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Only the object's own flag changes here. Under an inactive parent the effective state stays
    // false and no hooks run until the parent is activated.
    activeSelf_ = active;
    Transform* p = transform_.parent();
    UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

// Recomputes the effective state from the parent's state and the object's own flags, runs the
// hooks a change calls for, then passes the result down the tree. Parents are therefore handled
// before their children.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // A pending destruction forces the state to false, so SetActive(true) cannot revive the
    // object.
    bool now = parentActive && activeSelf_ && !destroyPending_;
    HookScope scope(*engine_);
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so they see the new state and a nested SetActive compares
        // against it.
        activeInHierarchy_ = now;
        // Index loops: a hook may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                // Awake may have changed any of these, so they are tested afresh for each
                // component.
                if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
                    c->enabledCalled_ = true;
                    engine_->QueueStart(c);
                    c->OnEnable();
                }
            } else {
                // OnDisable goes only to components that had OnEnable, which keeps the two paired.
                // A component that was already disabled gets neither.
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
                // Outside the check above, so routines of disabled components end too.
                // SetEnabled(false) alone leaves routines running.
                engine_->routines().StopAll(c);
            }
        }
    }
    // Reached even when this object's state did not change. The member is passed rather than the
    // local result, because a hook may have switched this object again. The index loop tolerates
    // hooks that add children.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->owner_->UpdateActiveInHierarchy(activeInHierarchy_);
}

bool GameObject::DeliverMessage(std::string_view method, const Value& arg) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->CallMessage(method, arg)) any = true;
    return any;
}

void GameObject::SendMessage(std::string_view method, const Value& arg, SendMessageOptions opt) {
    // An inactive object delivers nothing and so counts as having no receiver.
    bool any = activeInHierarchy_ && DeliverMessage(method, arg);
    if (!any && opt == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage {} has no receiver!", method);
}

void GameObject::BroadcastMessage(std::string_view method, const Value& arg, SendMessageOptions opt) {
    // Receivers are collected before any handler runs, so a handler that re-parents or deactivates
    // objects does not disturb the walk.
    std::vector<GameObject*> all;
    std::vector<Transform*> stack{&transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Skipping here also leaves out the whole subtree, since its children are never pushed.
        if (!t->owner_->activeInHierarchy_) continue;
        all.push_back(t->owner_);
        // Reversed onto the stack, so children are visited in their order.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    bool any = false;
    // The call stands left of ||; the other way round, delivery would stop after the first object
    // that answered.
    for (GameObject* g : all) any = g->DeliverMessage(method, arg) || any;
    if (!any && opt == SendMessageOptions::RequireReceiver)
        Log::Error("BroadcastMessage {} has no receiver!", method);
}

// ---- Component ----

Component::~Component() = default;

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // With no owner yet or an inactive one, only the flag changes; activation reads it later and
    // delivers OnEnable then.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    // enabledCalled_ is set before the hook, so a hook that toggles the component again sees the
    // current state and the calls stay paired.
    if (e && !enabledCalled_) {
        enabledCalled_ = true;
        owner_->engine_->QueueStart(this);
        OnEnable();
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine r) {
    // Deactivation stops an object's routines, so none may begin while it is inactive. The caller
    // gets an empty handle.
    if (!owner_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the the game object '{}' is inactive!", owner_->name());
        return {};
    }
    return engine().routines().Start(this, std::move(r));
}
void Component::StopCoroutine(RoutineHandle h) { engine().routines().Stop(h); }
void Component::StopAllCoroutines() { engine().routines().StopAll(this); }

void Component::OnMessage(std::string name, std::function<void(const Value&)> handler) {
    auto fn = std::make_shared<const std::function<void(const Value&)>>(std::move(handler));
    // One handler per name in each component: registering a name again replaces the earlier
    // function in place.
    for (auto& h : handlers_)
        if (h.first == name) {
            h.second = std::move(fn);
            return;
        }
    handlers_.emplace_back(std::move(name), std::move(fn));
}
void Component::OnMessage(std::string name, std::function<void()> handler) {
    // Wrapped to fit the one-argument form; the message's argument is dropped.
    OnMessage(std::move(name), [h = std::move(handler)](const Value&) { h(); });
}
bool Component::HasMessage(std::string_view name) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](auto& h) { return h.first == name; });
}
bool Component::CallMessage(std::string_view name, const Value& arg) {
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].first == name) {
            auto fn = handlers_[i].second;  // the handler may re-register itself
            (*fn)(arg);
            return true;
        }
    return false;
}

void Component::Invoke(std::string_view name, float delay) {
    if (!HasMessage(name)) {
        Log::Error("Trying to Invoke method: {}.{} couldn't be called.", owner_->name(), name);
        return;
    }
    // Copied because the view may be gone when the call fires. The handler is looked up by name at
    // that time, so one registered again in the meantime is the one that runs.
    std::string n(name);
    engine().invokes().Add(this, name, delay, 0.0f, [this, n] { CallMessage(n, Value{}); });
}
void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    // No handler needs to be registered here; the name only serves CancelInvoke and IsInvoking.
    engine().invokes().Add(this, name, delay, 0.0f, std::move(fn));
}
void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
    if (!HasMessage(name)) {
        Log::Error("Trying to Invoke method: {}.{} couldn't be called.", owner_->name(), name);
        return;
    }
    std::string n(name);
    // The same as Invoke, but with rate in the place where a single call passes 0.
    engine().invokes().Add(this, name, delay, rate, [this, n] { CallMessage(n, Value{}); });
}
void Component::InvokeRealtime(std::string_view name, float delay, std::function<void()> fn) {
    engine().invokes().Add(this, name, delay, 0.0f, std::move(fn), true);
}
void Component::CancelInvoke(std::string_view name) { engine().invokes().Cancel(this, name); }
void Component::CancelInvoke() { engine().invokes().CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return engine().invokes().IsInvoking(this, name); }

}  // namespace eng
