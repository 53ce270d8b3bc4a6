// A small tagged value: the optional argument of a message sent by name.
#pragma once

#include <string>
#include <variant>

#include "engine/core/math.h"

namespace eng {

// Holds at most one argument of a few fixed types and lets the receiver read it as the type it
// expects. Constructors pick the stored alternative, and each reader tests for the alternatives it
// accepts, giving a default, an empty string or null for the others.
class Value {
public:
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(f) {}
    // Stored as float, so digits beyond float precision are lost.
    Value(double d) : v_(static_cast<float>(d)) {}
    // Without this overload a string literal would convert to bool. The pointer must not be null.
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(void* p) : v_(p) {}
    Value(const Vec2& v) : v_(v) {}
    // Enums are kept as int, so AsInt gives the number back for a cast.
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    Value(E e) : v_(static_cast<int>(e)) {}

    // Index 0 is monostate, the state of a default-constructed Value.
    bool IsNone() const { return v_.index() == 0; }
    // Each reader converts between numbers and falls back to the default otherwise.
    int AsInt(int def = 0) const;
    float AsFloat(float def = 0.0f) const;
    bool AsBool(bool def = false) const;
    std::string AsString() const;
    void* AsPointer() const;
    Vec2 AsVec2(const Vec2& def = Vec2(0.0f)) const;

private:
    std::variant<std::monostate, bool, int, float, std::string, void*, Vec2> v_;
};

inline int Value::AsInt(int def) const {
    if (auto p = std::get_if<int>(&v_)) return *p;
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<float>(&v_)) return static_cast<int>(*p);
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    return def;
}
inline float Value::AsFloat(float def) const {
    if (auto p = std::get_if<float>(&v_)) return *p;
    if (auto p = std::get_if<int>(&v_)) return static_cast<float>(*p);
    // A stored bool ends here too, so Value(true).AsFloat(2) gives 2.
    return def;
}
inline bool Value::AsBool(bool def) const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<int>(&v_)) return *p != 0;
    return def;
}
inline std::string Value::AsString() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return {};
}
inline void* Value::AsPointer() const {
    if (auto p = std::get_if<void*>(&v_)) return *p;
    return nullptr;
}
inline Vec2 Value::AsVec2(const Vec2& def) const {
    if (auto p = std::get_if<Vec2>(&v_)) return *p;
    return def;
}

}  // namespace eng
