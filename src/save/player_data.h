// The player record: everything the game remembers between launches, with new-record values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Members are in the order of the save file; `VisitMembers` below lists them once for the
// file, the JSON form and the tools.
struct PlayerData {
    int32_t coin = 0;
    int32_t gem = 0;
    bool isSoundOn = true;
    bool isMusicOn = true;
    int32_t currentMissionLevel = 0;
    int32_t starsRemain = 0;
    std::vector<int32_t> shopStartItems = std::vector<int32_t>(4, 0);
    // Boost upgrade levels: magnet, double score, double jump, super power.
    std::vector<int32_t> updateItemsLv = std::vector<int32_t>(4, 0);
    int32_t currentCharacter = 0;
    std::vector<bool> hasBoughtCharacters = {true, false};
    std::vector<int32_t> charactersLv = std::vector<int32_t>(2, 0);
    std::vector<int32_t> characterPatch = std::vector<int32_t>(2, 0);
    int32_t superPowerLv = 0;
    int32_t superPowerPatch = 0;
    int32_t uavLv = 0;
    int32_t uavPatch = 0;
    int32_t currentSkate = 0;
    std::vector<bool> hasBoughtSkates = {true, false, false, false, false, false, false, false, false, false};
    std::vector<int32_t> skatesLv = std::vector<int32_t>(10, 0);
    std::vector<int32_t> skatePatch = std::vector<int32_t>(10, 0);
    // Local times "yyyy-MM-dd HH:mm:ss": entries 0-2 the chest unlocks, 3 the next free chest.
    std::vector<std::optional<std::string>> chestTime = std::vector<std::optional<std::string>>(4);
    std::vector<int32_t> chestNum = std::vector<int32_t>(3, 0);
    // Read these two through levelStar() / levelPlayCount(); absent in a new record.
    std::optional<std::vector<int32_t>> _levelStar;
    std::optional<std::vector<int32_t>> _levelPlayCount;
    int32_t totalStars = 0;
    int32_t missionType = 5;
    int32_t missionNeedID = 0;
    int32_t missionHaveNum = 0;
    int32_t missionNeedNum = 0;
    bool isDailyMissionOn = false;
    std::string lastMissionDate;
    bool shouldShowDaily = true;
    bool hasShowJumpBuilding = false;
    int32_t nextLevel = 1;
    bool hasShowRate = false;
    bool hasShowRedDot = false;
    bool hasShowBoxTutorial = false;

    static constexpr size_t kLevelCount = 99;

    // Best stars per level (entry = level - 1), always 99 entries; stored entries are kept.
    std::vector<int32_t>& levelStar();
    // Per level 0 until first played, then 1; always 99 entries; stored entries are kept.
    std::vector<int32_t>& levelPlayCount();

    bool operator==(const PlayerData&) const = default;
};

// Calls `f(name, member)` for every member in file order; works on const and mutable records.
template <class Record, class F>
void VisitMembers(Record& d, F&& f) {
    f("coin", d.coin);
    f("gem", d.gem);
    f("isSoundOn", d.isSoundOn);
    f("isMusicOn", d.isMusicOn);
    f("currentMissionLevel", d.currentMissionLevel);
    f("starsRemain", d.starsRemain);
    f("shopStartItems", d.shopStartItems);
    f("updateItemsLv", d.updateItemsLv);
    f("currentCharacter", d.currentCharacter);
    f("hasBoughtCharacters", d.hasBoughtCharacters);
    f("charactersLv", d.charactersLv);
    f("characterPatch", d.characterPatch);
    f("superPowerLv", d.superPowerLv);
    f("superPowerPatch", d.superPowerPatch);
    f("uavLv", d.uavLv);
    f("uavPatch", d.uavPatch);
    f("currentSkate", d.currentSkate);
    f("hasBoughtSkates", d.hasBoughtSkates);
    f("skatesLv", d.skatesLv);
    f("skatePatch", d.skatePatch);
    f("chestTime", d.chestTime);
    f("chestNum", d.chestNum);
    f("_levelStar", d._levelStar);
    f("_levelPlayCount", d._levelPlayCount);
    f("totalStars", d.totalStars);
    f("missionType", d.missionType);
    f("missionNeedID", d.missionNeedID);
    f("missionHaveNum", d.missionHaveNum);
    f("missionNeedNum", d.missionNeedNum);
    f("isDailyMissionOn", d.isDailyMissionOn);
    f("lastMissionDate", d.lastMissionDate);
    f("shouldShowDaily", d.shouldShowDaily);
    f("hasShowJumpBuilding", d.hasShowJumpBuilding);
    f("nextLevel", d.nextLevel);
    f("hasShowRate", d.hasShowRate);
    f("hasShowRedDot", d.hasShowRedDot);
    f("hasShowBoxTutorial", d.hasShowBoxTutorial);
}

// Lengthens a fixed-size array that came from a file or a tool to its new-record length,
// keeping the given entries and taking the rest from `defaults`; longer arrays stay whole.
template <class T>
void FillTo(std::vector<T>& value, const std::vector<T>& defaults) {
    for (size_t i = value.size(); i < defaults.size(); ++i) value.push_back(defaults[i]);
}
