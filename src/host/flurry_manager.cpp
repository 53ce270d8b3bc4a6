// Analytics events: logged for debugging, kept in order and handed to the host bridge.
#include "src/host/flurry_manager.h"

#include "engine/core/log.h"
#include "src/host/android_controller.h"

namespace {
std::vector<FlurryEvent>& Sent() {
    static std::vector<FlurryEvent> sent;
    return sent;
}
}  // namespace

void FlurryManager::Log(std::string event, std::string key, std::string value) {
    eng::Log::Info("{}", event);
    if (key.empty())
        AndroidController::FlurryLog(event);
    else
        AndroidController::FlurryLog(event, key, value);
    Sent().push_back({std::move(event), std::move(key), std::move(value)});
}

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
void FlurryManager::OpenItem(int id) { Log("OpenItem", "ID", std::to_string(id)); }

void FlurryManager::PlayEndlessModeTime(int minutes) {
    // The value bands of the endless time come with the host issue; the whole minutes go out.
    Log("Endless_time", "time", std::to_string(minutes));
}

const std::vector<FlurryEvent>& FlurryManager::sent() { return Sent(); }
void FlurryManager::ClearSent() { Sent().clear(); }
