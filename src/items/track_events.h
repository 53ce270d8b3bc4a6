// What the runner met in the current frame (contacts with obstacles and pickups), kept for
// the trace in a small fixed ring: recording never allocates.
#pragma once

#include <string>

#include "src/items/item_name.h"
#include "src/items/obstacle_zones.h"

namespace eng {
class TraceOut;
}

namespace track_events {
// A touch of an obstacle: its kind, the zones and what it did.
void Contact(ItemName kind, XColliderPos x, YColliderPos y, ZColliderPos z, ContactOutcome outcome);
// A touch in fly or building mode, or of a missile: no zones were worked out.
void Crash(ItemName kind, ContactOutcome outcome);
// A collected pickup ("Coin", "Magnet", ...).
void Pickup(const char* what);
// Trace values: this frame's contacts and pickups as JSON lists.
void WriteContacts(eng::TraceOut& o);
void WritePickups(eng::TraceOut& o);
// The latest contact: what it was, where it was touched ("left-low-front"; empty in flight and
// building mode) and what it did. False when there was none yet. The level report names
// deaths with it (a second stumble within 10 s is a death too).
struct LastTouch {
    long long frame = -1;
    ItemName kind = ItemName::Coin;
    std::string zone;
    const char* outcome = "";
};
bool LastContact(LastTouch& out);
}  // namespace track_events
