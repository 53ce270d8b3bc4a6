// What the drone shoots: the Target item with one of three models, the approach logic that
// turns a target's face to the runner and offers the shot (the HUD's shoot button and the
// aiming marker), and the shoot-model templates that carry it.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "src/items/game_item.h"

class Pet;

// Which model a target shows; also the index of its model pool.
enum class ShootItemType { Slot = 0, Robot = 1, a3 = 2 };

// The Target item kind: a pad on the street with a model taken from a shoot-model pool.
class ShootItem : public GameItem {
public:
    ShootItemType itemType = ShootItemType::Slot;
    eng::Ref<eng::GameObject> child;

    // Slot in a shooting level and in the first level, else any of the three.
    void Show() override;
    // The model back to its pool, then the target to its own.
    void OnInvisible() override;
    // The world moved back by dz.
    void OnWorldShift(float dz);
};

// Offers the shot while the runner comes up to a target in its band: the HUD's shoot button
// and the aiming marker (when the drone has shots). A target without a turning face.
class ShowTarget : public eng::Component {
public:
    float xOffset = 1.0f;
    bool isShowFace = false;
    float myXPosMin = -1.0f, myXPosMax = 1.0f;
    float myZPos = 0.0f;
    Pet* pet = nullptr;
    // Where the aiming marker hangs (a child placed so that the marker frames the model).
    eng::Transform* aimPoint = nullptr;

    // Placed (again) on the track: band and z from where it stands now, face away. A pooled
    // target is placed many times, so this runs at every placement, not once.
    virtual void Place();
    void Update() override;
    // Out of play: the marker comes off it and its face counts as turned away.
    void OnDisable() override;
    // The marker hangs on this target.
    bool HoldsMarker() const;

protected:
    // The face turns toward the runner (true) or away.
    virtual void Turn(bool shown) { (void)shown; }
    void ReleaseMarker();
};

// A target whose face turns toward the runner in `changeTime` seconds.
class ShootTarget : public ShowTarget {
public:
    eng::Transform* face = nullptr;
    eng::Vec3 ShowTargetEuler{0.0f, 180.0f, 0.0f};
    eng::Vec3 HideTargetEuler{0.0f, 0.0f, 0.0f};
    float changeTime = 0.2f;
    float changeEndTime = -100.0f;
    eng::Vec3 eulerAngle{0.0f};

    void Place() override;
    void Update() override;

protected:
    void Turn(bool shown) override;
};

// Registers the pooled copy of a target model ("Model/Target_Slot" becomes "Item/Target_Slot":
// the model on a turning face, with its approach logic) and returns its path.
std::string RegisterShootModel(const std::string& modelPath);
