// Game objects, transforms and components: the scene hierarchy the game is built from.
//
//   GameObject* go = GameObject::Create("Runner");
//   auto* pc = go->AddComponent<PlayerController>();   // Awake, OnEnable now; Start next frame
//   go->transform().SetLocalPosition({0, 0, 5});
//   go->SetActive(false);                               // OnDisable; its routines end
//   GameObject::Destroy(go);                            // gone at the end of the frame
//
// Lifecycle of a component, in order: Awake (when created on an active object, else on the
// first activation), OnEnable (each time it becomes active and enabled), Start (once, before
// its first Update), Update, LateUpdate, OnDisable, OnDestroy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

namespace eng {

class Engine;
class GameObject;
class Component;
class Collider;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };
enum class Axis { X = 0, Y = 1, Z = 2 };

// Position, rotation and scale relative to a parent; world values are derived on demand.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Descendant by slash-separated path of names ("Bip001/Bone001"); null when absent.
    Transform* Find(std::string_view path) const;
    // Counts every change that can change what a look-up in the tree finds (a re-parent, a
    // rename, a component added or removed), so one made once can be trusted until it moves.
    static uint64_t treeEpoch() { return treeEpoch_; }
    static void TouchTree() { ++treeEpoch_; }
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    void SetLocalEulerAngles(const Vec3& e) { localRotation_ = EulerToQuat(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }

    // One coordinate of the position or one Euler angle, leaving the others unchanged.
    void SetPositionAxis(Axis a, float v);
    void AddPositionAxis(Axis a, float d);
    void SetLocalPositionAxis(Axis a, float v);
    void AddLocalPositionAxis(Axis a, float d);
    void SetEulerAxis(Axis a, float degrees);
    void AddEulerAxis(Axis a, float degrees);
    void SetLocalEulerAxis(Axis a, float degrees);
    void AddLocalEulerAxis(Axis a, float degrees);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void Translate(const Vec3& d) { localPosition_ += d; }
    void Rotate(const Vec3& eulerDegrees) { localRotation_ = localRotation_ * EulerToQuat(eulerDegrees); }
    // Turns so that forward points at the target (world up kept as up).
    void LookAt(const Vec3& target);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    static inline uint64_t treeEpoch_ = 1;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
};

class GameObject final : public Object {
public:
    // Creates an object in the current engine's scene, active unless told otherwise.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool active = true);
    // Marks for destruction at the end of the frame (or after `delay` game seconds).
    static void Destroy(GameObject* go, float delay = 0.0f);
    // Destroys an object that finds itself surplus (a second singleton). Outside a frame the
    // engine would delete it at once, perhaps in the middle of its own creation, so it is
    // switched off and goes a moment later.
    static void DestroySurplus(GameObject* go);
    static void Destroy(Component* c);
    // Keeps a root object across scene loads.
    static void DontDestroyOnLoad(GameObject* go);
    // First active object with this name / tag; null when there is none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) {
        name_ = std::move(n);
        Transform::TouchTree();
    }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object and its descendants (inactive ones only with includeInactive).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false);
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false);
    template <class T>
    T* GetComponentInParent();
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named handler on every component of this object; with RequireReceiver an
    // object without one logs an error.
    void SendMessage(std::string_view method, const Value& arg = {},
                     SendMessageOptions opt = SendMessageOptions::RequireReceiver);
    void SendMessage(std::string_view method, SendMessageOptions opt) { SendMessage(method, Value{}, opt); }
    // The same on this object and all its active descendants.
    void BroadcastMessage(std::string_view method, const Value& arg = {},
                          SendMessageOptions opt = SendMessageOptions::RequireReceiver);

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(Engine& e, std::string name);
    void AttachComponent(Component* c);
    void UpdateActiveInHierarchy(bool parentActive);
    bool DeliverMessage(std::string_view method, const Value& arg);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool removed_ = false;  // destroyed and waiting to be freed with its batch
    bool keepOnLoad_ = false;
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
};

// Behaviour attached to a game object. Override the lifecycle hooks you need.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // Per-frame order among components: lower runs first (Update and LateUpdate alike).
    virtual int executionOrder() const { return 0; }
    // False for a component that overrides neither Update nor LateUpdate: the engine leaves it
    // out of the per-frame walk (its Start still runs). Thousands of pooled parts cost nothing.
    virtual bool UsesFrameCalls() const { return true; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

    // Routines: run now up to the first wait, then resume each frame their wait is over.
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();

    // Named handlers, reached by SendMessage and Invoke.
    void OnMessage(std::string name, std::function<void(const Value&)> handler);
    void OnMessage(std::string name, std::function<void()> handler);
    bool HasMessage(std::string_view name) const;
    bool CallMessage(std::string_view name, const Value& arg);

    // Delayed calls by name, in game time. The handler is the named one unless given.
    void Invoke(std::string_view name, float delay);
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float delay, float rate);
    // The same in real seconds: the call comes while the game clock stands still (banners,
    // countdowns and pop-ups over a paused run). Cancelled by name like the others.
    void InvokeRealtime(std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;      // OnDestroy delivered
    uint64_t seq_ = 0;
    // Shared, so a call copies a pointer, not the closure (no allocation per call).
    std::vector<std::pair<std::string, std::shared_ptr<const std::function<void(const Value&)>>>> handlers_;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    components_.push_back(std::move(c));
    AttachComponent(raw);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    for (Transform* ch : transform_.children_) {
        ch->owner_->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
        if (T* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
}

}  // namespace eng
