// What the runner met in the current frame (contacts with obstacles and pickups), kept for
// the trace in a small fixed ring: recording never allocates.
#pragma once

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
// Contacts and pickups recorded so far in this process (tests, benchmarks).
long long ContactCount();
long long PickupCount();
}  // namespace track_events
