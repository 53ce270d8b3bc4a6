// The drone that follows the runner and shoots targets ahead when the player taps.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/engine.h"

class PlayerController;
class Laser;

class Pet : public eng::Component {
public:
    static inline bool enableShoot = true;
    static constexpr float Shoot_Distance = 30.0f;
    static constexpr float shootCDTime = 1.5f;

    // The track's side of a shot, set by the item spawner (the drone does not know the items):
    // the nearest shootable item ahead in the runner's lane, and telling an item that a bolt
    // lands on it in `time` seconds.
    struct Aim {
        eng::GameObject* item = nullptr;
        const char* kind = "";
    };
    static inline std::function<Aim()> findShootItem;
    static inline std::function<void(eng::GameObject&, float)> shootItem;

    eng::Vec3 offset{-0.5f, 2.6f, -0.3f};
    eng::Transform* followTarget = nullptr;
    PlayerController* player = nullptr;
    Laser* laser = nullptr;
    float lerpX = 1.0f, lerpY = 1.0f, lerpZ = 2.0f;
    float nextShootTime = 0.0f;
    eng::Transform* mTransform = nullptr;
    eng::Vec3 eulerAngle{0.0f}, targetPosition{0.0f}, currentPosition{0.0f}, followPosition{0.0f};
    float dx = 0.0f, dy = 0.0f;
    int numTotal = 0;
    int numHave = 0;
    // The model's rotors (they spin about their own up axis) and the body that hovers.
    std::vector<eng::Transform*> rotors;
    eng::Transform* body = nullptr;
    float rotorSpeed = 1440.0f;  // degrees per second

    // Creation: ammunition from the drone table and the record; off in a flight level.
    void Awake() override;
    // First enabled: the runner to follow.
    void Start() override;
    // Follows the runner after it has moved (running only); the rotors always spin.
    void LateUpdate() override;

    // One shot at the nearest target ahead, if the cool-down and the ammunition allow.
    void Shoot();
    // More shots; the HUD shows the new count.
    void AddBulletNum(int num);
    // Shots at the start of a run for a drone level (table row 0 plus its upgrades).
    static int StartAmmo();
    // Seconds a bolt takes to a point `distance` away.
    static float FlightTime(float distance);

    // Most the runner moves forward in one frame of running (about 120 units a second).
    static constexpr float kMaxPace = 2.0f;

private:
    void RegisterTraceFields();
    float lastTargetZ_ = 0.0f;
    bool followedLast_ = false;
};
