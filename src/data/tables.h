// The fourteen balancing tables: one plain record type per table, read through CSVReader.
//
//   std::optional<std::vector<MissionData>> levels = MissionData::LoadData();
//
// Every record lists its columns in declaration order. Arrays are empty when their cell was
// empty ("no array"). Rows are positions in the loaded array, counted from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/csv_reader.h"

// Where a table lives under the content folder and what its loader logs.
struct TableInfo {
    std::string_view typeName;  // "MissionData"
    std::string_view path;      // "Assets/csv/mission.csv"
    std::string_view done;      // logged with the row count after a good load
    std::string_view error;     // logged when the table's check rejects it
};

// Declares the loader members every record type has.
#define RUNNER_TABLE_RECORD(Type)                                                          \
    /* The columns of this record: name, kind and member. */                               \
    static std::span<const FieldDesc<Type>> Fields();                                      \
    /* Path and log texts of the table. */                                                 \
    static const TableInfo& Info();                                                        \
    /* Reads and checks the table from the content folder; none (logged) when it fails. */ \
    /* `failure`, when given, receives the reason. */                                      \
    static std::optional<std::vector<Type>> LoadData(std::string* failure = nullptr);      \
    /* Whether the loaded rows are usable; logs and reports the first problem. */          \
    static bool CheckData(const std::vector<Type>& rows, std::string* failure = nullptr)

// The score ladder: row = the player's step (currentMissionLevel).
struct TaskData {
    int32_t pic = 0;          // building picture 1 to 3
    int32_t progress = 0;     // percent of that building built, 0 to 100
    int32_t price = 0;        // coins for the next step (plus 5 stars)
    float multiplyScore = 0;  // base score multiplier on this step
    int32_t chest = 0;        // not read
    RUNNER_TABLE_RECORD(TaskData);
};

// The shop: row = the offer's place (2-4 chests, 5-8 start items, 9-12 boost upgrades).
struct ItemShopData {
    std::string name;
    int32_t gems = 0;  // price: gems for row 4, coins otherwise
    std::string desc;
    std::vector<int32_t> upgradePrice;  // coins per upgrade level (rows 9-12)
    std::vector<int32_t> upgradeTime;   // extra boost time per level (rows 9-12)
    std::string pic;                    // not read
    RUNNER_TABLE_RECORD(ItemShopData);
};

// The two playable characters: row = character index.
struct CharacterData {
    std::string name;
    int32_t price = 0;  // coins to buy
    int32_t gems = 0;   // not read
    int32_t patch = 0;  // pieces that unlock it instead
    float coins = 0;    // coin-multiplier bonus
    float score = 0;    // score-multiplier bonus
    float superpower = 0;
    std::vector<int32_t> upgradePrice;
    std::vector<int32_t> upgradePatch;
    std::vector<float> upgradeAddAbilityPerLevel;  // its length is the highest level
    std::string chestPic;                          // not read
    RUNNER_TABLE_RECORD(CharacterData);
};

// The ten boards: row = board index. Buyable for coins when price > 0, gems when gems > 0.
struct SkateData {
    std::string name;
    int32_t price = 0;
    int32_t gems = 0;
    int32_t patch = 0;  // pieces that unlock it
    float coins = 0;
    float score = 0;
    std::vector<int32_t> upgradePrice;
    std::vector<int32_t> upgradePatch;
    std::vector<float> upgradeAddAbilityPerLevel;
    std::string chestPic;  // not read
    RUNNER_TABLE_RECORD(SkateData);
};

// The super power (flight) upgrade; row 0 is used.
struct SuperPowerData {
    std::string name;
    int32_t superpower = 0;  // base seconds
    std::vector<int32_t> upgradePrice;
    std::vector<int32_t> upgradePatch;
    std::vector<float> upgradeAddAbilityPerLevel;  // seconds added per level
    std::string chestPic;
    RUNNER_TABLE_RECORD(SuperPowerData);
};

// The drone; row 0 is used.
struct UAVAData {
    std::string name;
    int32_t price = 0;  // not read
    int32_t patch = 0;  // not read
    int32_t ammo = 0;   // shots at level 0
    std::vector<int32_t> upgradePrice;
    std::vector<int32_t> upgradePatch;
    std::vector<float> upgradeAddAbilityPerLevel;  // shots added per level
    RUNNER_TABLE_RECORD(UAVAData);
};

// A second drone table, held but not read.
struct UAVBData {
    std::string name;
    std::vector<int32_t> upgradePrice;
    std::vector<int32_t> upgradePatch;
    std::vector<float> upgradeAddAbilityPerLevel;
    RUNNER_TABLE_RECORD(UAVBData);
};

// Chest contents: chest id = 12001 + row; rows 0-17 level 1, 18-66 level 2, 67-136 level 3.
struct ChestData {
    int32_t caseLevel = 0;   // 1 to 3
    int32_t itemNumber = 0;  // how many of item1..item6 are dealt
    int32_t coins_min = 0;
    int32_t coins_max = 0;
    int32_t gems = 0;   // 0: no gem card
    int32_t item1 = 0;  // 16001-16014 pieces, 16015+ start items, <= 16000 nothing
    int32_t item2 = 0;
    int32_t item3 = 0;
    int32_t item4 = 0;
    int32_t item5 = 0;
    int32_t item6 = 0;
    float prob = 0;    // not read
    int32_t time = 0;  // not read
    RUNNER_TABLE_RECORD(ChestData);
};

// Daily collecting tasks, held but not read.
struct DailyTaskData {
    int32_t mission = 0;
    int32_t mission_need = 0;
    int32_t mission_number_min = 0;
    int32_t mission_number_max = 0;
    int32_t reward_chestid_min = 0;
    int32_t reward_chestid_max = 0;
    RUNNER_TABLE_RECORD(DailyTaskData);
};

// The levels: row = level number - 1.
struct MissionData {
    int32_t scene = 0;  // 1 starts on the street, anything else in fly mode
    int32_t coins = 0;  // coin reward shown on the level card
    int32_t chest = 0;  // chest id (12001 + chest row)
    int32_t mission1 = 0;
    int32_t mission2 = 0;
    int32_t mission3 = 0;
    int32_t mission1_need = 0;  // piece id 9001 + row of the patch table, or 0
    int32_t mission2_need = 0;
    int32_t mission3_need = 0;
    int32_t star1_number = 0;
    int32_t star2_number = 0;
    int32_t star3_number = 0;
    std::vector<int32_t> mode;       // track segments the level may use
    std::vector<int32_t> mode_prop;  // not read
    float basicSpeed = 0;
    RUNNER_TABLE_RECORD(MissionData);
};

// Held but not read.
struct SecretBoxData {
    int32_t item = 0;
    int32_t prob = 0;
    RUNNER_TABLE_RECORD(SecretBoxData);
};

// Mission texts: row = mission kind - 1; {0} is the count, {1} the thing to collect.
struct MissionDescData {
    int32_t id = 0;  // not read
    std::string en;
    RUNNER_TABLE_RECORD(MissionDescData);
};

// The things a collect mission names: row = id - 9001.
struct PatchData {
    int32_t item = 0;  // not read
    std::string name;
    std::string pic;  // not read
    RUNNER_TABLE_RECORD(PatchData);
};

// Row 0 lists the track segments of the endless mode.
struct EndlessModeData {
    std::vector<int32_t> mode;
    RUNNER_TABLE_RECORD(EndlessModeData);
};

#undef RUNNER_TABLE_RECORD
