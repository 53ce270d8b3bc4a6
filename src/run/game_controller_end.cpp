// The end of a run: game over with or without a win, and the level-clear sequence.
#include <algorithm>

#include "engine/core/log.h"
#include "src/camera/camera_controller.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/menus/open_box_win.h"
#include "src/run/game_controller.h"
#include "src/run/run_services.h"
#include "src/save/player_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"
#include "src/items/scene_objects_manager.h"

namespace {
int StoredStars(int level) {
    const int* stars = run_services::LevelStars(level);
    return stars ? *stars : 0;
}

// Writes the record as soon as a run's result is in it, so a crash or a killed process loses
// nothing credited. One write per result, never per frame.
void SaveCredited() {
    if (PlayerDataManager* m = PlayerDataManager::instance) m->Save();
}

// Chest-table row of a level's chest, -1 when the level or its chest is unknown.
int ChestRow(int level) {
    const MissionData* row = CSVData::instance ? CSVData::instance->Level(level) : nullptr;
    if (!row || !CSVData::instance->Chest(row->chest)) return -1;
    return row->chest - 12001;
}
}  // namespace

void GameController::GameOver(bool win) {
    first3Star = false;
    isGameWin = win;
    int level = Level();
    if (win) {
        if (CameraController::instance) CameraController::instance->ShowSpeed(false, 0.6f);
        FlurryManager::PlayLevelWin(level);
        int stored = StoredStars(level);
        if (stored != 3) {
            FlurryManager::PlayLevelStar(level);
            if (stored == 0) FlurryManager::PlayLevelFirstWin(level);
        }
        StartCoroutine(LevelClearSequence());
        return;
    }
    if (GlobalData::startGameMode != GameMode::EndlessMode) {
        int stars = GetStars();
        if (stars == 0) {
            FlurryManager::PlayLevelFail(level);
        } else {
            FlurryManager::PlayLevelWin(level);
            if (StoredStars(level) == 0) FlurryManager::PlayLevelFirstWin(level);
        }
        RecordLevelStars(stars);
    } else {
        FlurryManager::PlayEndlessModeTime(static_cast<int>((eng::Time::time() - gameStartTime) / 60.0f));
    }
    SaveCredited();
    if (UIManager* ui = UIManager::instance()) ui->ShowWin(ui->resultWin);
    hasStopGame = true;
}

void GameController::RecordLevelStars(int stars) {
    int level = Level();
    int* stored = run_services::LevelStars(level);
    PlayerData* record = run_services::Record();
    if (!stored || !record || *stored >= stars) return;
    record->starsRemain += stars - *stored;
    *stored = stars;
    record->nextLevel = std::max(record->nextLevel, std::min(GlobalDefine::TotalLevels, level + 1));
}

eng::Routine GameController::LevelClearSequence() {
    eng::Log::Info("Enter PlayerShowState state:{}", isGameWin ? "True" : "False");
    eng::Time::SetTimeScale(0.1f);
    if (GameWin* hud = run_services::Hud()) hud->MissionComplete(true);
    co_await eng::WaitForSeconds(0.08f);
    if (GameWin* hud = run_services::Hud()) hud->MissionComplete(false);
    eng::Time::SetTimeScale(1.0f);

    if (StoredStars(Level()) != 3) {
        if (SceneObjectsManager::instance) SceneObjectsManager::instance->ShowStar();
        int chestRow = ChestRow(Level());
        if (chestRow >= 0)
            if (GameWin* hud = run_services::Hud())
                hud->ShowAllStarsCollected(CSVData::instance->Chest(chestRow + 12001)->caseLevel - 1);
        co_await eng::WaitForSeconds(2.5f);
        if (SceneObjectsManager::instance) SceneObjectsManager::instance->HideStar();
    }
    if (GameWin* hud = run_services::Hud()) hud->Hide();
    FinishGameOverScreen();
}

void GameController::FinishGameOverScreen() {
    hasStopGame = true;
    UIManager* ui = UIManager::instance();
    if (StoredStars(Level()) == 3) {
        SaveCredited();  // the chests and pieces picked up on the way
        if (ui) ui->ShowWin(ui->resultWin);
        return;
    }
    first3Star = true;
    RecordLevelStars(3);
    SaveCredited();
    int chestRow = ChestRow(Level());
    if (chestRow < 0 || !ui || !ui->openBoxWin) {
        // No chest to deal: the stars are kept and the results follow at once.
        eng::Log::Warning("GameController: level {} has no chest to give", Level());
        if (ui) ui->ShowWin(ui->resultWin);
        return;
    }
    ui->openBoxWin->SetBox(chestRow, false);
    ui->ShowWin(ui->openBoxWin);
}
