// What moves on the track: vehicles and missiles that drive at the runner, timed so they
// reach their pattern position together with it, vehicle lamps that blink a warning and
// vehicle colours, and dogs that cross the street.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "src/items/game_item.h"

enum class BusMoveType { Static = 0, Slow = 1, Fast = 2 };

class CarMove : public eng::Component {
public:
    static constexpr float slowCarOffset = 20.0f;
    static constexpr float fastCarOffset = 30.0f;

    BusMoveType type = BusMoveType::Static;
    eng::GameObject* carLight1 = nullptr;
    eng::GameObject* carLight2 = nullptr;
    float CarMoveSpeed = 8.0f;
    float triggerPos = 0.0f;
    float speed = 10.0f;
    float offset = 0.0f;
    bool enableTarget = false;
    float myX = 0.0f;
    float changeTime = 0.0f;
    bool isShow = true;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // Waits `offset` beyond the pattern position and starts so as to arrive with the runner.
    void SetTriggerPos(const eng::Vec3& pos);
    void SetLight(bool on);

private:
    bool HasLights() const { return carLight1 && carLight2; }
    void DropMarker();
};

// A random body colour for each copy, picked the first time it is enabled.
class CarColor : public eng::Component {
public:
    std::vector<eng::Vec4> carColors;
    void OnEnable() override;
    bool UsesFrameCalls() const override { return false; }

private:
    bool painted_ = false;
};

class DogMove : public Obstacle {
public:
    static constexpr float speed = 2.0f;
    float triggerPos = 0.0f;
    // Starts crossing when the runner is 0.5 to 2.5 seconds away.
    void Show() override;
    void Update() override;
    bool UsesFrameCalls() const override { return true; }
};

class MissileMove : public eng::Component {
public:
    static constexpr float MoveSpeed = 10.0f;
    static constexpr float slowCarOffset = 30.0f;
    static constexpr float fastCarOffset = 40.0f;

    BusMoveType type = BusMoveType::Slow;
    float speed = 10.0f;
    float triggerPos = 0.0f;

    void Awake() override;
    void Update() override;
    // Like the vehicles: waits its lead beyond the pattern position, starts to arrive with
    // the runner; Static parks it.
    void SetTriggerPos(const eng::Vec3& pos);
};

// Places a vehicle or missile of a pattern: a motion type (1 slow, 2 fast) lets its mover
// place it; 0 parks it at the pattern position with its lamps off.
void PlaceMover(eng::GameObject& item, const eng::Vec3& world, int motion);
