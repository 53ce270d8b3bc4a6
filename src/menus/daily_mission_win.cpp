// The daily task: one collecting task per calendar day, drawn at the first check of the day.
#include "src/menus/daily_mission_win.h"

#include <cstdio>

#include "engine/core/random.h"
#include "src/data/csv_data.h"
#include "src/save/player_data_manager.h"

namespace {
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

// Calendar day of a local time as one comparable number (yyyymmdd).
int DayOf(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
}  // namespace

std::string DailyMissionWin::FormatTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool DailyMissionWin::ParseTime(const std::string& text, std::time_t& out) {
    std::tm local{};
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday,
                        &local.tm_hour, &local.tm_min, &local.tm_sec, &tail);
    if (n != 6 || local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31) return false;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    out = std::mktime(&local);
    return out != static_cast<std::time_t>(-1);
}

void DailyMissionWin::DrawTask(PlayerData& record, std::time_t now) {
    record.lastMissionDate = FormatTime(now);
    record.missionNeedID = eng::Random::Range(0, 5);
    record.missionHaveNum = 0;
    record.missionNeedNum = eng::Random::Range(3, 8);
    record.isDailyMissionOn = true;
}

bool DailyMissionWin::CheckMission(std::time_t now) {
    PlayerData* record = Record();
    if (!record) return false;
    std::time_t drawn = 0;
    // An unreadable date counts as none: the day's task is drawn again.
    if (!record->lastMissionDate.empty() && ParseTime(record->lastMissionDate, drawn) && DayOf(drawn) >= DayOf(now))
        return record->isDailyMissionOn && record->missionHaveNum >= record->missionNeedNum;
    DrawTask(*record, now);
    return false;
}

bool DailyMissionWin::CheckMission() { return CheckMission(std::time(nullptr)); }

bool DailyMissionWin::CheckHack() {
    PlayerData* record = Record();
    const std::optional<std::vector<TaskData>>* rows = CSVData::instance ? &CSVData::instance->taskData : nullptr;
    if (!record || !rows || !*rows) return false;
    int level = record->currentMissionLevel;
    if (level < 0 || level >= static_cast<int>((*rows)->size()) || record->starsRemain < 5) return false;
    return record->coin >= (**rows)[static_cast<size_t>(level)].price;
}

bool DailyMissionWin::CheckDailyMission() {
    bool mission = CheckMission();
    return CheckHack() || mission;
}
