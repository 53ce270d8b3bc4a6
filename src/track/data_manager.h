// The pattern library of the run scene: every list of segment patterns, and which mode list
// this run plays. The test switch (a fixed choice per list) is a developer tool, off in the
// game; `--modes LIST` turns it on with that mode list.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "src/track/item_pattern.h"

class DataManager : public eng::Component {
public:
    static inline DataManager* instance = nullptr;
    // Developer mode list from the command line; empty in a player's game.
    static inline std::vector<int> commandLineModes;

    PatternLibrary library;
    bool testMode = false;
    int flyBonusSelect = 1, flyModesSelect = 1, buildingModesSelect = 1, buildingTopSelect = 1, bridgeSelect = 1;
    std::vector<int> modesToUse;

    // Loads the library from the content folder (unless it was filled already).
    void Awake() override;
    void OnDestroy() override;

    // The mode list of this run: the test list, the endless list, or the selected level's.
    std::vector<int> GetAvailableMode() const;
    // The level run has a tower mission: on Low quality its towers are laid all the same.
    static bool LevelAsksForTower();
    const ItemPattern* GetBridge();
    const ItemPattern* GetBuildingFall();
    const ItemPattern* GetBuildingTop();
    const ItemPattern* GetFlyMode();
    const ItemPattern* GetFlyBonusMode();
    // Running pattern of mode id 1 to 98; null when the library has none.
    const ItemPattern* GetRunning(int modeId) const;
    // Flight pattern of mode id 200 to 298; null when none.
    const ItemPattern* GetFly(int modeId) const;

    bool loaded = false;

    // The library the next manager uses instead of the content folder's (tests); null clears.
    static void UseLibrary(const PatternLibrary* lib) { testLibrary_ = lib; }

private:
    static inline const PatternLibrary* testLibrary_ = nullptr;
    const ItemPattern* Pick(const std::vector<ItemPattern>& list, int select, const char* errorText);
};
