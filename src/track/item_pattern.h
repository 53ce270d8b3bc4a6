// Segment patterns: the items of one track segment and its length, and the pattern files
// under content/patterns/ that hold them.
//
// A pattern file is JSON: {"patterns": [{"name": "...", "length": 100, "items": [
//   {"item": "Barrier1", "x": -1.8, "y": 0, "z": 40, "extend": 0, "extend2": 0}, ...]}]}
// y, extend and extend2 default to 0; items are listed by increasing z.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/items/item_name.h"

// One placed item of a pattern.
struct ItemInfo {
    ItemName name = ItemName::Coin;
    eng::Vec3 position{0.0f};  // from the segment start; x is scaled by the mode's x factor
    float extend = 0.0f;       // boost kind, vehicle motion, coin-line length, roll
    float extend2 = 0.0f;      // coin-line yaw, coins on a car roof
};

struct ItemPattern {
    std::string name;  // for tools and logs
    std::vector<ItemInfo> itemArray;
    float length = 0.0f;
};

// Reads the patterns of one file's text. On a fault: false, `error` names the pattern, the
// item and what is wrong, and `out` is left empty.
bool ParsePatternList(const std::string& json, std::vector<ItemPattern>& out, std::string& error);
// The same for a file under the content folder ("patterns/running.json").
bool LoadPatternList(const std::string& contentPath, std::vector<ItemPattern>& out, std::string& error);

// Every list of the library, as the content folder holds it.
struct PatternLibrary {
    std::vector<ItemPattern> runningModes;   // mode ids 1 upward
    std::vector<ItemPattern> flyModes;       // mode ids 200 upward
    std::vector<ItemPattern> buildingModes;  // the fall from the tall building
    std::vector<ItemPattern> buildingTop;    // the tall building's roof
    std::vector<ItemPattern> bridgeModes;
    std::vector<ItemPattern> flyBonusModes;
    ItemPattern beginMode;  // 1001
    ItemPattern shootMode;  // 1002

    // File of each list, relative to the content folder.
    static constexpr const char* kRunning = "patterns/running.json";
    static constexpr const char* kFly = "patterns/fly.json";
    static constexpr const char* kBuildingFall = "patterns/building_fall.json";
    static constexpr const char* kBuildingTop = "patterns/building_top.json";
    static constexpr const char* kBridge = "patterns/bridge.json";
    static constexpr const char* kFlyBonus = "patterns/fly_bonus.json";
    static constexpr const char* kBegin = "patterns/begin.json";
    static constexpr const char* kShoot = "patterns/shoot.json";

    // Loads every list; a list that fails is left empty and its fault is appended to `errors`.
    // True when all loaded.
    bool Load(std::vector<std::string>& errors);
};
