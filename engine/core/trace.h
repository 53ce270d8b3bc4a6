// Per-frame trace: one JSON line per frame with the fields that components register.
//
//   engine.trace()->AddField(this, "score", [this](TraceOut& o) { o.Int(score); });
#pragma once

#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace eng {

class Engine;
class Component;

// Writes one JSON value into the current line.
class TraceOut {
public:
    explicit TraceOut(fmt::memory_buffer& b) : b_(b) {}
    void Int(long long v) { fmt::format_to(std::back_inserter(b_), "{}", v); }
    void Float(double v);
    void Bool(bool v) { fmt::format_to(std::back_inserter(b_), "{}", v ? "true" : "false"); }
    void String(std::string_view s);
    void Vec3(float x, float y, float z);
    // The same at double precision (positions far along a long run).
    void Vec3(double x, double y, double z);
    // A value already written as JSON (a list or an object).
    void Raw(std::string_view json) { b_.append(json.data(), json.data() + json.size()); }

private:
    fmt::memory_buffer& b_;
};

class TraceWriter {
public:
    using Field = std::function<void(TraceOut&)>;
    // Opens the file for writing; false (logged) when it cannot be opened.
    bool Open(const std::string& path);
    ~TraceWriter();

    // Adds a field owned by a component; it disappears with its owner.
    void AddField(Component* owner, std::string key, Field f);
    // Writes the line of the frame that just ended.
    void EndFrame(const Engine& e);
    size_t lines() const { return lines_; }

private:
    struct Entry {
        Ref<Component> owner;
        bool owned;
        std::string key;
        Field f;
    };
    std::FILE* file_ = nullptr;
    std::vector<Entry> fields_;
    fmt::memory_buffer buf_;
    size_t lines_ = 0;
};

}  // namespace eng
