// Where the runner's box touched an obstacle's box, and what the touch does: the rules of the
// obstacle trigger as plain functions, shared by the game and the pattern tool.
#pragma once

#include "engine/core/math.h"
#include "src/items/item_catalog.h"

enum class XColliderPos { left = 0, mid = 1, right = 2 };
enum class YColliderPos { high = 0, low = 1 };
enum class ZColliderPos { front = 0, mid = 1, back = 2 };

// Zones of the overlap of the runner's box P with the obstacle's box O.
XColliderPos GetXColliderPos(const eng::Bounds& p, const eng::Bounds& o);
YColliderPos GetYColliderPos(const eng::Bounds& p, const eng::Bounds& o);
ZColliderPos GetZColliderPos(const eng::Bounds& p, const eng::Bounds& o);

// What the runner was doing at the touch.
enum class RunnerMove { Other, MoveLeft, MoveRight, Jump, SecondJump };

// What a touch does to a running runner.
enum class ContactOutcome { Bump, BumpBack, JumpBump, HitOb, HitObRoll, Explode };

// The outcome of a touch while the game mode is Running (zones apply). A missile explodes
// (and crashes the runner) whatever the zones.
ContactOutcome DecideContact(const eng::Bounds& p, const eng::Bounds& o, ObstacleType type, RunnerMove move);
// The outcome in fly or building mode: every touch is a crash.
ContactOutcome CrashOutcome(ObstacleType type);
// Text for traces and tools ("Bump", "HitOb", ...).
const char* ContactOutcomeText(ContactOutcome c);
const char* ZoneText(XColliderPos x);
const char* ZoneText(YColliderPos y);
const char* ZoneText(ZColliderPos z);
