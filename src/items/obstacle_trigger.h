// The trigger volumes of the track: the obstacle trigger that decides from where and how the
// runner touched an obstacle whether it stumbles, is pushed back or crashes, and the small
// volumes that report slopes, jump-overs, tricks, the rooftop run-up and the tall building.
// Every volume acts only for the runner's own body, never for its magnet box or its
// invincibility sphere (those would fire it many units early).
#pragma once

#include "engine/core/engine.h"
#include "src/items/item_catalog.h"
#include "src/items/item_name.h"

namespace eng {
class Collider;
}
class PlayerController;

// The runner's controller if `other` is the runner's own body, else null.
PlayerController* RunnerBody(eng::Collider& other);

// On a trigger volume whose parent is the obstacle.
class ObstacleTrigger : public eng::Component {
public:
    ObstacleType type = ObstacleType::Obstacle;
    bool fallBack = true;
    ItemName kind = ItemName::Barrier1;  // for traces

    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }

private:
    void HideObstacle();
};

// Touching it crashes the runner (the side of a raised track); it may set the revive point.
class SlopeFailed : public eng::Component {
public:
    bool shouldSetRevivePos = false;
    eng::Transform* revivePos = nullptr;
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// Entering or leaving a slope: no lane changes on it.
class SlopeTrigger : public eng::Component {
public:
    bool enterSlope = true;
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// Above a low obstacle: the runner jumped over it.
class JumpOverTrigger : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// On a ramp: the runner performs trick `trickID`.
class TrickTrigger : public eng::Component {
public:
    int trickID = 0;
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// Before the roof's edge: the runner prepares the rooftop jump.
class TriggerReadyToJump : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// At the tall building's door: building mode begins, unless the level is already won.
class TallBuildingModeTrigger : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};
