// Analytics events: logged for debugging, kept in order and handed to the host bridge.
#include "src/host/flurry_manager.h"

#include "engine/core/log.h"
#include "src/host/android_controller.h"

namespace {
// The record is created on first use and grows with each Log call until ClearSent. It fills even
// when there is no host.
std::vector<FlurryEvent>& Sent() {
    static std::vector<FlurryEvent> sent;
    return sent;
}
}  // namespace

// Common path of the event calls: debug log, host, then record. The strings come by value so that
// the record can take them over at the end.
void FlurryManager::Log(std::string event, std::string key, std::string value) {
    eng::Log::Info("{}", event);
    // An empty key selects the host's name-only call, as for "Endless", "DailyTask" and
    // "Character". A value given without a key would reach the record but not the host.
    if (key.empty())
        AndroidController::FlurryLog(event);
    else
        AndroidController::FlurryLog(event, key, value);
    // This has to stay last, because the moves empty the strings that the host call above still
    // reads.
    Sent().push_back({std::move(event), std::move(key), std::move(value)});
}

// Numbers travel as decimal text: PlayLevel(12) records {"Level_start", "Level", "12"}.
void FlurryManager::PlayLevel(int lv) { Log("Level_start", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelFirst(int lv) { Log("Level_firstplay", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelWin(int lv) { Log("Level_win", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelFirstWin(int lv) { Log("Level_firstwin", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelStar(int lv) { Log("Level_star", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelFail(int lv) { Log("Level_fail", "Level", std::to_string(lv)); }
void FlurryManager::PlayEndlessMode() { Log("Endless", "", ""); }
void FlurryManager::PlayLevelRetry(int lv) { Log("Level_retry", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelExit(int lv) { Log("Level_exit", "Level", std::to_string(lv)); }
void FlurryManager::PlayLevelNext(int lv) { Log("Level_next", "Level", std::to_string(lv)); }
void FlurryManager::Function(const std::string& name) { Log("Funcion", "Name", name); }
void FlurryManager::Tutorial(int step) { Log("Tutorial", "Step", std::to_string(step)); }
void FlurryManager::OpenItem(int id) { Log("OpenItem", "ID", std::to_string(id)); }
void FlurryManager::ChestGet(int n) { Log("ChestGet", "Type", std::to_string(n)); }
void FlurryManager::ChestOpen(int n) { Log("ChestOpen", "Type", std::to_string(n)); }
void FlurryManager::Task(int lv) { Log("Task", "level", std::to_string(lv)); }
void FlurryManager::DailyTask() { Log("DailyTask", "", ""); }
// The event is named "View" and the bonus is its key, so DailyBonus(3) records {"View",
// "Dailybonus", "3"}.
void FlurryManager::DailyBonus(int day) { Log("View", "Dailybonus", std::to_string(day)); }

void FlurryManager::BuyCharacter() { Log("Character", "", ""); }
void FlurryManager::BuySkate(int n) { Log("Skate", "SkateID", std::to_string(n)); }
// The key here is the board number itself, not a label: SkateLvUp(2, 5) records {"SkateLevelUP",
// "2", "5"}. BoostUpdate builds its event the same way.
void FlurryManager::SkateLvUp(int n, int lv) { Log("SkateLevelUP", std::to_string(n), std::to_string(lv)); }
void FlurryManager::UAVLvUp(int lv) { Log("UAV", "Level", std::to_string(lv)); }
void FlurryManager::SuperpwerLvUp(int lv) { Log("Superpower", "Level", std::to_string(lv)); }
void FlurryManager::ItemBuy(int id) { Log("ItemBuyNumber", "ItemBuy", std::to_string(id)); }
void FlurryManager::BoostUpdate(int id, int lv) { Log("Boosts", std::to_string(id), std::to_string(lv)); }

// Each limit belongs to the band above it: 4 gives "1-5", 5 gives "5-10" and 10 gives ">10". The
// tests must run in rising order, since each relies on the smaller values having returned already.
std::string FlurryManager::EndlessTimeBand(int minutes) {
    if (minutes < 1) return "1";
    if (minutes < 5) return "1-5";
    if (minutes < 10) return "5-10";
    return ">10";
}

// The minutes are sent only as their band, so 7 is recorded as "5-10" and the exact figure is not
// kept.
void FlurryManager::PlayEndlessModeTime(int minutes) { Log("Endless_time", "time", EndlessTimeBand(minutes)); }

// The reference is to the live list: later events appear in it and ClearSent empties it, so copy
// it to keep a snapshot.
const std::vector<FlurryEvent>& FlurryManager::sent() { return Sent(); }
void FlurryManager::ClearSent() { Sent().clear(); }
