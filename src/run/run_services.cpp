// Look-ups of the run's collaborators.
#include "src/run/run_services.h"

#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"

namespace run_services {

GameWin* Hud() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->gameWin : nullptr;
}

CameraFade* Fade() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->cameraFade : nullptr;
}

// Points at the manager's own record, not a copy, so changes made through it are what
// DataHelper::Save() writes.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

int* LevelStars(int level) {
    PlayerData* record = Record();
    if (!record || level < 1 || level > GlobalDefine::TotalLevels) return nullptr;
    // Levels count from 1 and the array from 0: level 1 reads index 0, level 99 index 98.
    return &record->levelStar()[static_cast<size_t>(level - 1)];
}

}  // namespace run_services
