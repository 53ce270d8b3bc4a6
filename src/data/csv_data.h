// CSVData: the long-lived holder of the fourteen loaded tables.
//
//   auto data = std::make_unique<CSVData>();
//   data->LoadAll();             // each table is loaded; a failed one stays absent
//   CSVData::instance = data.get();
//   const MissionData* level = CSVData::instance->Level(3);
//
// Loading and registration are separate so the owner decides when the holder is reachable.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "src/data/tables.h"

class CSVData {
public:
    // The holder everyone reads; set by its owner, cleared when that holder is destroyed.
    static CSVData* instance;

    CSVData() = default;
    ~CSVData();
    CSVData(const CSVData&) = delete;
    CSVData& operator=(const CSVData&) = delete;

    // Loads every table from the content folder; returns how many loaded.
    int LoadAll();
    // Tables loaded before the holder exists (the command line looks up its level), kept for
    // the holder to take instead of reading them all again.
    static void KeepPreloaded(std::unique_ptr<CSVData> tables);
    static std::unique_ptr<CSVData> TakePreloaded();

    // Calls f(table) for each of the fourteen tables in holder order.
    template <class F>
    void ForEachTable(F&& f);
    template <class F>
    void ForEachTable(F&& f) const {
        const_cast<CSVData*>(this)->ForEachTable([&f](const auto& table) { f(table); });
    }

    // Row `row` of `table`, or null when the table is absent or the row does not exist.
    template <class T>
    static const T* Row(const std::optional<std::vector<T>>& table, int row);

    // The level with 1-based number `level`, or null.
    const MissionData* Level(int level) const { return Row(missionData, level - 1); }
    // The chest with id `chestId` (12001 + row), or null.
    const ChestData* Chest(int chestId) const { return Row(chestData, chestId - 12001); }
    // The thing a collect mission names by its id (9001 + row), or null.
    const PatchData* Patch(int patchId) const { return Row(patchData, patchId - 9001); }
    // The text of mission kind `missionId`, or null.
    const MissionDescData* MissionDesc(int missionId) const { return Row(missionDescData, missionId - 1); }
    // The ladder step of `step`, clamped to the last row; null without rows.
    const TaskData* Task(int step) const;
    // The mode list of the endless run (row 0), or null.
    const std::vector<int32_t>* EndlessModes() const;

    std::optional<std::vector<TaskData>> taskData;
    std::optional<std::vector<ItemShopData>> itemShopData;
    std::optional<std::vector<CharacterData>> characterData;
    std::optional<std::vector<SuperPowerData>> superPowerData;
    std::optional<std::vector<UAVAData>> uavaData;
    std::optional<std::vector<UAVBData>> uavbData;
    std::optional<std::vector<ChestData>> chestData;
    std::optional<std::vector<DailyTaskData>> dailyTaskData;
    std::optional<std::vector<MissionData>> missionData;
    std::optional<std::vector<SecretBoxData>> secretBoxData;
    std::optional<std::vector<SkateData>> skateData;
    std::optional<std::vector<MissionDescData>> missionDescData;
    std::optional<std::vector<PatchData>> patchData;
    std::optional<std::vector<EndlessModeData>> endlessModeData;
};

template <class F>
void CSVData::ForEachTable(F&& f) {
    f(taskData);
    f(itemShopData);
    f(characterData);
    f(superPowerData);
    f(uavaData);
    f(uavbData);
    f(chestData);
    f(dailyTaskData);
    f(missionData);
    f(secretBoxData);
    f(skateData);
    f(missionDescData);
    f(patchData);
    f(endlessModeData);
}

template <class T>
const T* CSVData::Row(const std::optional<std::vector<T>>& table, int row) {
    if (!table || row < 0 || static_cast<size_t>(row) >= table->size()) return nullptr;
    return &(*table)[static_cast<size_t>(row)];
}
