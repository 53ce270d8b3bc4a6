// Trace lines: {"frame":N,"time":T,...fields}.
#include "engine/core/trace.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

// Builds one JSON object per frame in a reused buffer and writes it out as a line. EndFrame drops
// fields whose owner is gone, writes the fixed frame fields, then lets each remaining callback
// append its value through a TraceOut on the same buffer. Without an open file it returns before
// any of that.
void TraceOut::Float(double v) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(v)) v = 0.0;
    fmt::format_to(std::back_inserter(b_), "{:.4f}", v);
}

void TraceOut::String(std::string_view s) {
    b_.push_back('"');
    for (char c : s) {
        if (c == '"' || c == '\\') {
            b_.push_back('\\');
            b_.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            fmt::format_to(std::back_inserter(b_), "\\u{:04x}", static_cast<int>(c));
        } else {
            b_.push_back(c);
        }
    }
    b_.push_back('"');
}

void TraceOut::Vec3(double x, double y, double z) {
    b_.push_back('[');
    Float(x);
    b_.push_back(',');
    Float(y);
    b_.push_back(',');
    Float(z);
    b_.push_back(']');
}

void TraceOut::Vec3(float x, float y, float z) { Vec3(static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)); }

bool TraceWriter::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) Log::Error("cannot open trace file {}", path);
    return file_ != nullptr;
}

TraceWriter::~TraceWriter() {
    if (file_) std::fclose(file_);
}

void TraceWriter::AddField(Component* owner, std::string key, Field f) {
    for (auto& e : fields_)
        if (e.key == key) {
            // A known key is replaced in place, so a line never holds it twice. The owned flag
            // tells a field that never had an owner from one whose owner has gone.
            e = {Ref<Component>(owner), owner != nullptr, std::move(key), std::move(f)};
            return;
        }
    fields_.push_back({Ref<Component>(owner), owner != nullptr, std::move(key), std::move(f)});
}

void TraceWriter::EndFrame(const Engine& e) {
    if (!file_) return;
    // Must come before the callbacks run, since they may capture the owner.
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [](const Entry& x) { return x.owned && !x.owner; }),
                  fields_.end());
    buf_.clear();
    fmt::format_to(std::back_inserter(buf_), "{{\"frame\":{},\"time\":{:.4f},\"scene\":{}", e.time().frameCount,
                   e.time().time, e.scenes().activeSceneIndex());
    TraceOut out(buf_);
    for (auto& f : fields_) {
        fmt::format_to(std::back_inserter(buf_), ",\"{}\":", f.key);
        // The callback has to write exactly one value, or the line stops being valid JSON.
        f.f(out);
    }
    buf_.append(std::string_view("}\n"));
    std::fwrite(buf_.data(), 1, buf_.size(), file_);
    ++lines_;
}

}  // namespace eng
