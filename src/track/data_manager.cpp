// The pattern library.
#include "src/track/data_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/data/csv_data.h"
#include "src/run/global_data.h"

// Fills the pattern library once and answers which patterns and modes this run plays. Awake takes
// the command line's mode list, then either the library handed in through UseLibrary or the
// content files; load faults are logged and the run goes on with the lists that did load. The
// pickers draw at random, or by a fixed number in test mode, while GetRunning and GetFly turn a
// mode id straight into a slot. The pointers they return lead into `library`, so they last as long
// as its lists stay unchanged.
void DataManager::Awake() {
    instance = this;
    if (!commandLineModes.empty()) {
        testMode = true;
        modesToUse = commandLineModes;
    }
    if (loaded) return;
    if (testLibrary_) {
        library = *testLibrary_;
        loaded = true;
        return;
    }
    std::vector<std::string> errors;
    library.Load(errors);
    for (const std::string& e : errors) eng::Log::Error("Pattern library: {}", e);
    loaded = true;
}

void DataManager::OnDestroy() {
    // A newer manager may have taken the pointer in its own Awake, and that one must stay.
    if (instance == this) instance = nullptr;
}

std::vector<int> DataManager::GetAvailableMode() const {
    if (testMode) return modesToUse;
    const CSVData* data = CSVData::instance;
    if (GlobalData::startGameMode == GameMode::EndlessMode) {
        if (data && data->endlessModeData && !data->endlessModeData->empty()) return data->endlessModeData->front().mode;
        return {};
    }
    // Levels count from 1 and rows from 0, so level 3 reads row 2; an index of 0 gives row -1 and
    // ends in the empty list.
    int row = GlobalData::SelectedLevelIndex - 1;
    if (data && data->missionData && row >= 0 && row < static_cast<int>(data->missionData->size()))
        return (*data->missionData)[static_cast<size_t>(row)].mode;
    return {};
}

bool DataManager::LevelAsksForTower() {
    const CSVData* data = CSVData::instance;
    int row = GlobalData::SelectedLevelIndex - 1;
    if (GlobalData::startGameMode == GameMode::EndlessMode || !data || !data->missionData || row < 0 ||
        row >= static_cast<int>(data->missionData->size()))
        return false;
    const MissionData& m = (*data->missionData)[static_cast<size_t>(row)];
    constexpr int kBuildingMission = 3;
    return m.mission1 == kBuildingMission || m.mission2 == kBuildingMission || m.mission3 == kBuildingMission;
}

const ItemPattern* DataManager::Pick(const std::vector<ItemPattern>& list, int select, const char* errorText) {
    if (list.empty()) return nullptr;
    if (!testMode) return &list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    // The select numbers count from 1: 1 is the first pattern, and 0 or a number past the end is
    // logged and answered with the first.
    if (select < 1 || select > static_cast<int>(list.size())) {
        eng::Log::Error("{}", errorText);
        return &list.front();
    }
    return &list[static_cast<size_t>(select - 1)];
}

const ItemPattern* DataManager::GetBridge() { return Pick(library.bridgeModes, bridgeSelect, "bridgeModes 选择的序号错误"); }
const ItemPattern* DataManager::GetBuildingFall() {
    return Pick(library.buildingModes, buildingModesSelect, "buildingModes 选择的序号错误");
}
const ItemPattern* DataManager::GetBuildingTop() { return Pick(library.buildingTop, buildingTopSelect, "BuildingTop 选择的序号错误"); }
const ItemPattern* DataManager::GetFlyMode() { return Pick(library.flyModes, flyModesSelect, "flyModes 选择的序号错误"); }
const ItemPattern* DataManager::GetFlyBonusMode() {
    return Pick(library.flyBonusModes, flyBonusSelect, "flyBonusModes 选择的序号错误");
}

const ItemPattern* DataManager::GetRunning(int modeId) const {
    int i = modeId - 1;
    return i >= 0 && i < static_cast<int>(library.runningModes.size()) ? &library.runningModes[static_cast<size_t>(i)] : nullptr;
}

const ItemPattern* DataManager::GetFly(int modeId) const {
    // Id 200 is slot 0, so 203 gives the fourth pattern.
    int i = modeId - 200;
    return i >= 0 && i < static_cast<int>(library.flyModes.size()) ? &library.flyModes[static_cast<size_t>(i)] : nullptr;
}
