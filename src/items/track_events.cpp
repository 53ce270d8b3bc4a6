// The frame's contacts and pickups.
#include "src/items/track_events.h"

#include <array>
#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace {
// Remembers contacts and pickups in two rings of 16 entries, each stamped with its frame. A new
// entry overwrites the oldest, and the trace writers pick out the entries with the current stamp,
// so nothing has to be cleared between frames. LastContact ignores the current frame, which keeps
// the last touch readable later on.
struct ContactEvent {
    long long frame = -1;
    ItemName kind = ItemName::Coin;
    bool zoned = false;
    XColliderPos x = XColliderPos::mid;
    YColliderPos y = YColliderPos::low;
    ZColliderPos z = ZColliderPos::mid;
    ContactOutcome outcome = ContactOutcome::HitOb;
};
struct PickupEvent {
    long long frame = -1;
    // Only the pointer is kept, so the text must outlive the entry, as a string literal does.
    const char* what = "";
};
// A 17th event in one frame pushes out the first.
constexpr size_t kRing = 16;
std::array<ContactEvent, kRing> contacts;
std::array<PickupEvent, kRing> pickups;
size_t contactNext = 0, pickupNext = 0;

long long Frame() { return static_cast<long long>(eng::Time::frameCount()); }

void Add(const ContactEvent& e) {
    contacts[contactNext++ % kRing] = e;
}
}  // namespace

namespace track_events {
void Contact(ItemName kind, XColliderPos x, YColliderPos y, ZColliderPos z, ContactOutcome outcome) {
    Add({Frame(), kind, true, x, y, z, outcome});
}
// The empty zones are placeholders; zoned = false keeps the readers from using them.
void Crash(ItemName kind, ContactOutcome outcome) { Add({Frame(), kind, false, {}, {}, {}, outcome}); }
void Pickup(const char* what) {
    pickups[pickupNext++ % kRing] = {Frame(), what};
}

// Oldest first, only this frame's.
void WriteContacts(eng::TraceOut& o) {
    fmt::memory_buffer b;
    b.push_back('[');
    bool first = true;
    long long now = Frame();
    for (size_t i = 0; i < kRing; ++i) {
        // The next slot to write holds the oldest entry. With contactNext at 18 the walk starts at
        // slot 2 and ends at slot 1, the newest.
        const ContactEvent& e = contacts[(contactNext + i) % kRing];
        if (e.frame != now) continue;
        if (!first) b.push_back(',');
        first = false;
        if (e.zoned)
            fmt::format_to(std::back_inserter(b), R"({{"item":"{}","zone":"{}-{}-{}","outcome":"{}"}})", ItemNameText(e.kind),
                           ZoneText(e.x), ZoneText(e.y), ZoneText(e.z), ContactOutcomeText(e.outcome));
        else
            fmt::format_to(std::back_inserter(b), R"({{"item":"{}","zone":"","outcome":"{}"}})", ItemNameText(e.kind),
                           ContactOutcomeText(e.outcome));
    }
    b.push_back(']');
    o.Raw(std::string_view(b.data(), b.size()));
}

void WritePickups(eng::TraceOut& o) {
    fmt::memory_buffer b;
    b.push_back('[');
    bool first = true;
    long long now = Frame();
    for (size_t i = 0; i < kRing; ++i) {
        const PickupEvent& e = pickups[(pickupNext + i) % kRing];
        if (e.frame != now) continue;
        if (!first) b.push_back(',');
        first = false;
        // The text goes out without JSON escaping, so it must hold no quotes or backslashes.
        fmt::format_to(std::back_inserter(b), "\"{}\"", e.what);
    }
    b.push_back(']');
    o.Raw(std::string_view(b.data(), b.size()));
}

bool LastContact(LastTouch& out) {
    const ContactEvent& e = contacts[(contactNext + kRing - 1) % kRing];
    // Before the first contact this reads slot 15, whose frame is still -1.
    if (e.frame < 0) return false;
    out.frame = e.frame;
    out.kind = e.kind;
    out.zone = e.zoned ? fmt::format("{}-{}-{}", ZoneText(e.x), ZoneText(e.y), ZoneText(e.z)) : std::string();
    out.outcome = ContactOutcomeText(e.outcome);
    return true;
}
}  // namespace track_events
