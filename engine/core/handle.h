// Generation-checked references: a Ref to an engine object reads as absent once the object
// has been destroyed, instead of dangling.
#pragma once

#include <cstdint>
#include <cstddef>
#include <type_traits>

namespace eng {

namespace detail {
// A slot in the global liveness table; each destruction bumps its generation.
struct SlotId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
};
SlotId AcquireSlot();
void ReleaseSlot(SlotId id);
bool SlotAlive(SlotId id);
}  // namespace detail

// Base of everything a Ref can point to.
class Object {
public:
    Object() : slot_(detail::AcquireSlot()) {}
    virtual ~Object() { detail::ReleaseSlot(slot_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    detail::SlotId slot() const { return slot_; }

private:
    detail::SlotId slot_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) id_ = static_cast<const Object*>(p)->slot();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    // The object, or null when it was never set or has been destroyed.
    T* get() const { return ptr_ && detail::SlotAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; }

private:
    T* ptr_ = nullptr;
    detail::SlotId id_{};
};

}  // namespace eng
