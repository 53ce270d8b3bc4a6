// Things the runner collects: boost pickups (which roll on placement whether they show a
// timed boost, a puzzle piece, the run's chest or nothing), coins with their flight to the
// runner, the magnet volume that pulls coins in, and the spinners that turn coins.
#pragma once

#include "engine/core/engine.h"
#include "src/items/game_item.h"
#include "src/player/player_state.h"

class BoostItem : public GameItem {
public:
    static constexpr float None_Item_P = 0.4f;
    static constexpr float Box_WithPatch_P = 0.1f;
    static constexpr float BoostItem_WithPatch_P = 0.2f;
    static constexpr float Patch_P = 0.7f;
    static constexpr float Box_WithoutPatch_P = 0.1f;
    static constexpr float BoostItem_WithoutPatch_P = 0.9f;
    // A chest has been placed in this run (cleared by each run's spawner).
    static inline bool hasSetBox = false;

    BoostType boostType = BoostType::Null;
    bool debug = false;  // true would leave placed pickups as they are (no model, no roll)
    eng::Ref<eng::GameObject> child;
    int itemIdx = -1;

    // Silver (0.8), gold (0.15) or black (0.05) chest for the whole run.
    static int GetBoxTemplateIdx();

    void Show() override;
    void OnInvisible() override;
    // Picked up by the runner: hidden, and counted for the missions.
    void OnCollected();
    void RandomSet();
    // What a roll of r (uniform in [0, 1)) makes of the pickup.
    void ApplyRoll(float r);
    void SetBoost();
    void SetBox();
    void SetPatch();

private:
    void Attach(eng::GameObject* model, const eng::Vec3& local);
    void ReleaseChild();
};

class Rotation;

class Coin : public BoostItem {
public:
    float speed = 0.0f;
    float startMoveTime = 0.0f;
    eng::Ref<eng::GameObject> target;  // what it flies to; none when not flying

    void Awake() override;
    // Flies to the target (real time), if the coin is in play.
    void MoveToTarget(eng::Transform* t);
    // Where its spin starts (neighbouring coins of a line show different phases).
    void SetSpinPhase(float degrees);
    bool flying() const { return flying_; }
    // The flight step, after everything else has moved.
    void LateUpdate() override;
    void OnDisable() override;
    bool UsesFrameCalls() const override { return true; }

private:
    void StopFlight();
    bool flying_ = false;
    Rotation* spinner_ = nullptr;
};

// On the runner: coins entering it fly to the runner.
class Magnet : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    bool UsesFrameCalls() const override { return false; }
};

// Turns its object about its up axis (or its forward axis when rotationY is off).
class Rotation : public eng::Component {
public:
    float rotateSpeed = 60.0f;
    bool rotationY = true;
    bool stop = false;
    void Update() override;
};

// The same about the x axis.
class RotationX : public eng::Component {
public:
    float rotateSpeed = 60.0f;
    bool stop = false;
    void Update() override;
};
