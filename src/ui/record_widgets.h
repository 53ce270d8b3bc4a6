// Small components for the parts of menu views that follow the player record: coin and gem
// counters, the button click sound, a pressed highlight, and the to-do dots of the upgrade
// windows' bottom bar. Layouts add them by name ("components": ["CoinGemUpdate"]); parts
// left unset are looked up by name below the component's object:
//
//   CoinGemUpdate   "coinLabel", "gemLabel" (either may be missing)
//   BottomItem      "selectedSprite" (may be missing)
//   BottomItemSign  "characterSign", "boardSign", "superPowerSign", "droneSign"
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

class PlayerDataManager;

// Labels that show the player's coins and gems and follow every change while enabled.
class CoinGemUpdate : public eng::Component {
public:
    eng::UILabel* gemLabel = nullptr;
    eng::UILabel* coinLabel = nullptr;
    bool hasStart = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Unsubscribe(); }
    bool UsesFrameCalls() const override { return false; }

    // Shows the current counts and subscribes to their changes.
    void Init();

private:
    void Unsubscribe();
    PlayerDataManager* manager_ = nullptr;  // whose lists hold the subscriptions
    uint64_t coinToken_ = 0;
    uint64_t gemToken_ = 0;
};

// The button click sound (volume 0.8) when its object is clicked.
class ButtonClick : public eng::Component {
public:
    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
};

// Shows `selectedSprite` while its object is pressed, hides it on release.
class BottomItem : public eng::Component {
public:
    eng::GameObject* selectedSprite = nullptr;
    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
};

// The four dots of the upgrade windows' bottom bar: characters, boards, super power, drone.
class BottomItemSign : public eng::Component {
public:
    enum Sign { Characters = 0, Boards = 1, SuperPower = 2, Drone = 3 };
    std::array<eng::GameObject*, 4> itemSign{};

    // What each upgrade window reports as something to do; unset answers "nothing".
    static inline std::function<bool(int character)> characterCheck;
    static inline std::function<bool()> boardCheck;
    static inline std::function<bool()> superPowerCheck;
    static inline std::function<bool()> droneCheck;

    void Awake() override;
    bool UsesFrameCalls() const override { return false; }
    // Sets the four dots; the drone's stays off while level 5 has no star.
    void SetSign();
};

// Layouts name them in their components: "CoinGemUpdate", "ButtonClick", "BottomItem",
// "BottomItemSign".
void RegisterRecordWidgets();
