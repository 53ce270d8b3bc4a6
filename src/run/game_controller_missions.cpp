// The level's three missions: building them, the per-frame check, the progress bar, stars,
// and the choice of puzzle piece the run spawns.
#include <algorithm>

#include "src/data/csv_data.h"
#include "src/menus/daily_mission_win.h"
#include "src/run/game_controller.h"
#include "src/run/run_services.h"
#include "src/save/player_data.h"
#include "src/screens/game_win.h"

namespace {
constexpr int kFirstPieceId = 9001;
constexpr float kThird = 0.3333f;
}  // namespace

void GameController::BuildMissions(const MissionData& level) {
    const int kinds[3] = {level.mission1, level.mission2, level.mission3};
    const int targets[3] = {level.star1_number, level.star2_number, level.star3_number};
    const int needs[3] = {level.mission1_need, level.mission2_need, level.mission3_need};
    gameMissions.clear();
    for (int i = 0; i < 3; ++i) {
        gameMissions.emplace_back(static_cast<GameMissionID>(kinds[i]), targets[i], playerState);
        if (kinds[i] == static_cast<int>(GameMissionID::CollectThings)) patchNeedForMission = needs[i] - kFirstPieceId;
    }
    isShootMission = level.mission1 == static_cast<int>(GameMissionID::ShootTarget);
}

void GameController::PrepareDailyMissionPiece() {
    if (patchNeedForMission != -1) return;  // the level's piece wins
    DailyMissionWin::CheckDailyMission();  // a new day draws a new task first
    const PlayerData* record = run_services::Record();
    if (record && record->isDailyMissionOn && record->missionHaveNum < record->missionNeedNum)
        patchNeedForDailyMission = record->missionNeedID;
}

int GameController::GetStars() const {
    return static_cast<int>(std::count_if(gameMissions.begin(), gameMissions.end(),
                                          [](const GameMission& m) { return m.HasFinishMission(); }));
}

bool GameController::IsMissionFinished(int i) const {
    if (i < 0 || i >= static_cast<int>(gameMissions.size())) return false;
    return gameMissions[static_cast<size_t>(i)].HasFinishMission();
}

float GameController::GetMissionProgress() const {
    if (gameMissions.size() != 3) return 0.0f;
    const GameMission &m0 = gameMissions[0], &m1 = gameMissions[1], &m2 = gameMissions[2];
    // A third measures from the mission before only when both count the same thing; a count
    // of another kind starts from 0, or the bar would jump and then fall back.
    auto from = [](const GameMission& before, const GameMission& m) {
        return before.currentMission == m.currentMission ? before.numInt : 0;
    };
    if (!m0.HasFinishMission()) return m0.GetMissionProgress(0) * kThird;
    if (!m1.HasFinishMission()) return kThird + m1.GetMissionProgress(from(m0, m1)) * kThird;
    if (!m2.HasFinishMission()) return 2.0f * kThird + m2.GetMissionProgress(from(m1, m2)) * kThird;
    return 1.0f;
}

int GameController::MissionNeedNum() const {
    int need = 0;
    for (const GameMission& m : gameMissions)
        if (m.currentMission == GameMissionID::CollectThings) need = std::max(need, m.numInt);
    return need;
}

void GameController::CheckGameMission() {
    if (GlobalData::startGameMode == GameMode::EndlessMode || gameMissions.size() != 3) return;
    int done = GetStars();
    hasFinishedMission = done == 3;
    GameWin* hud = run_services::Hud();
    if (done == 3) {
        GameOver(true);
        if (hud) hud->HideMissionState();
    } else if (done != lastFinishedMission) {
        if (hud) {
            hud->ShowProgressStar(done - 1);  // only the newest count's star
            hud->ShowMissionState();
        }
        lastFinishedMission = done;
    }
    if (hud) hud->SetProgressBar(GetMissionProgress(), false);
}
