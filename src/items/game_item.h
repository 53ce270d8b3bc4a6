// The base of every pooled track item, and the plain obstacle.
#pragma once

#include "engine/core/engine.h"
#include "src/items/item_name.h"

class GameItem : public eng::Component {
public:
    bool CanBeShoot = false;  // the drone may shoot it
    ItemName itemName = ItemName::Coin;  // also the pool it returns to

    virtual float ItemLength() const { return itemLength_; }
    virtual void ItemLength(float v) { itemLength_ = v; }
    // Leaves any parent and goes back to the pool of its kind.
    virtual void OnInvisible();
    // Camera z beyond which the item is removed: its z plus its length.
    virtual float RemovePosition() const { return transform().position().z + ItemLength(); }
    // Called right after the item is placed.
    virtual void Show() {}
    // The drone's shot has landed: the blast, the explosion (not on Low quality), for a Target
    // the reward burst and a count towards the shooting mission; then the item goes out.
    virtual void ShootFinish();
    // A bolt will land in `time` seconds (shootable items only): the shoot button goes and the
    // blast is due then. An item that leaves play before that pays nothing.
    void GetShoot(float time);
    bool shotPending() const { return shotPending_; }
    // Items have no frame calls unless a kind adds them (and says so).
    bool UsesFrameCalls() const override { return false; }

private:
    float itemLength_ = 1.0f;
    bool shotPending_ = false;
};

// A solid thing on the track; its length is set when it is made.
class Obstacle : public GameItem {
public:
    float length = 1.0f;
    void Awake() override { ItemLength(length); }
};
