// The run controller's life: creation, the opening sequence, the per-frame loop, the speed
// ramp, death and revive, game over, the level clear, and pause.
#include "src/run/game_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/items/game_item_manager.h"
#include "src/menus/open_box_win.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/run_clock.h"
#include "src/run/run_services.h"
#include "src/save/player_data.h"
#include "src/screens/game_win.h"
#include "src/items/scene_objects_manager.h"
#include "src/tutorial/tutorial.h"
#include "src/ui/device_util.h"
#include "src/ui/ui_manager.h"
#if __has_include("src/player/pet.h")
#include "src/player/pet.h"
// Pet code is compiled only when its header exists; the opening sequence tests this macro before
// it touches the pet.
#define RUNNER_HAVE_PET 1
#endif

// Steers a run through a few shared flags: hasStart opens the gate for Update, hasFinishedMission
// cuts off input, mission checks and the speed ramp, and hasStopGame halts the runner's own update
// unless inResultWin is set. Start launches a coroutine that sets speed and missions before it
// lets Update work. The speed itself lives on the runner, so setting it does nothing until a
// runner has been found. A death either revives at once or leaves a coroutine that Revive has to
// stop.
void GameController::Awake() {
    instance = this;
    DeviceUtil::Init();
    hasStart = false;
    // A flying level flies from its first frame, whichever of us is made first.
    GlobalData::currentGameMode = GlobalData::startGameMode == GameMode::FLy ? GameMode::FLy : GameMode::Running;
    FindRunner();
    gameStartTime = eng::Time::time();
    SetupThreshold(eng::Screen::dpi());
    hasUseAd = false;
}

void GameController::FindRunner() {
    if (!player)
        if (eng::GameObject* go = eng::GameObject::FindWithTag("Player")) player = &go->transform();
    if (!player) return;
    playerController = player->gameObject().GetComponent<PlayerController>();
    playerState = player->gameObject().GetComponent<PlayerState>();
}

void GameController::Start() {
    // Second try for a runner that did not exist yet during Awake. It must come before the opening
    // sequence, which writes the speed to the runner and hands playerState to the missions.
    if (!playerController) FindRunner();
    if (!playerController) eng::Log::Error("GameController: no runner tagged \"Player\" in the run scene");
    RegisterTraceFields();
    StartCoroutine(OpeningSequence());
}

void GameController::OnDestroy() {
    // The test keeps a controller that has since taken the slot from being cleared when an older
    // one is destroyed.
    if (instance == this) instance = nullptr;
}

float GameController::gameSpeed() const { return playerController ? playerController->gameSpeed : 0.0f; }

void GameController::SetGameSpeed(float speed) {
    if (playerController) playerController->gameSpeed = speed;
}

float GameController::CoinTime() const {
    float speed = gameSpeed();
    // Time to cover a distance of 1.6 at the current speed: about 0.18 s at speed 9, shorter as
    // the run speeds up. A standing or absent runner gives 0 instead of a division by zero.
    return speed > 0.0f ? 1.6f / speed : 0.0f;
}

eng::Routine GameController::OpeningSequence() {
    if (CameraFade* fade = run_services::Fade()) fade->FadeToLight(0.5f);
    SetupMode();
    // Must follow SetupMode: a piece wanted by the level's own missions makes this call return
    // without choosing a daily one.
    PrepareDailyMissionPiece();
    if (UIManager* ui = UIManager::instance()) ui->ShowWin(ui->gameWin);
    if (InTutorial())
        if (UIManager* ui = UIManager::instance()) ui->LoadRunningTutorial();
    co_await eng::NextFrame();

    if (playerController) playerController->Init();
#ifdef RUNNER_HAVE_PET
    if (playerController && playerController->pet)
        if (GameWin* hud = run_services::Hud()) hud->InitUav(playerController->pet->numTotal);
#endif
    co_await eng::WaitForSeconds(0.5f);

    if (GlobalData::startGameMode != GameMode::EndlessMode) co_await MissionBanner();

    // From here Update runs, so the waits below pass while the player is already running.
    hasStart = true;
    if (GlobalData::startGameMode == GameMode::FLy) co_return;
    // Flying levels, and levels 1 and 5 in running mode, end here without the start offer.
    // Elsewhere it appears 2.6 s into the run and is hidden 2.3 s later.
    if (GlobalData::startGameMode == GameMode::Running && (Level() == 1 || Level() == 5)) co_return;
    co_await eng::WaitForSeconds(2.6f);
    if (GameWin* hud = run_services::Hud()) hud->ShowStartProp();
    co_await eng::WaitForSeconds(2.3f);
    if (GameWin* hud = run_services::Hud()) hud->HideStartProp();
}

eng::Routine GameController::MissionBanner() {
    if (GameWin* hud = run_services::Hud()) hud->ShowMission();
    co_await eng::NextFrame();
    // The banner stays its full time even when the game clock is stopped.
    float bannerStart = eng::Time::realtimeSinceStartup();
    float bannerTime = GlobalData::startGameMode == GameMode::FLy ? 2.2f : 2.0f;
    co_await eng::WaitUntil([bannerStart, bannerTime] {
        return eng::Time::realtimeSinceStartup() - bannerStart >= bannerTime;
    });
}

void GameController::SetupMode() {
    // Endless mode returns before SetupLevel, so gameMissions stays empty and the mission check
    // has nothing to do.
    if (GlobalData::startGameMode == GameMode::EndlessMode) {
        SetGameSpeed(9.0f);
        nextUpdateTime = eng::Time::time() + updateSpeedInterval;
        FlurryManager::PlayEndlessMode();
        return;
    }
    SetupLevel();
    // The ramp's timer starts before the banner, so the opening's waits count towards the first
    // interval.
    nextUpdateTime = eng::Time::time() + updateSpeedInterval;
}

void GameController::SetupLevel() {
    int level = Level();
    FlurryManager::PlayLevel(level);
    // Levels count from 1 and the array from 0, so level 1 uses entry 0; the range test guards
    // that index. The entry only goes from 0 to 1 here, marking that the first play has been
    // reported.
    if (PlayerData* record = run_services::Record(); record && level >= 1 && level <= GlobalDefine::TotalLevels) {
        int& plays = record->levelPlayCount()[static_cast<size_t>(level - 1)];
        if (plays == 0) {
            FlurryManager::PlayLevelFirst(level);
            plays = 1;
        }
    }
    const MissionData* row = CSVData::instance ? CSVData::instance->Level(level) : nullptr;
    if (!row) {
        // Without its row the level still runs, at the endless start speed and with no missions.
        eng::Log::Error("GameController: no level data for level {}", level);
        SetGameSpeed(9.0f);
        return;
    }
    BuildMissions(*row);
    SetGameSpeed(row->basicSpeed);
}

void GameController::Update() {
    if (!hasStart) return;
    if (!hasFinishedMission) {
        // May finish the level and call GameOver(true) within this call; the rest of the block
        // still runs for that frame and is skipped from the next.
        CheckGameMission();
        inputMsg = GetTouchInput();
        bool passOn = inputMsg != MsgType::Null && inputMsg != MsgType::HitOb && inputMsg != MsgType::HitObRoll;
        // A swipe made while the runner is invincible is dropped, not queued: GetTouchInput has
        // already used up the gesture.
        if (passOn && playerController && !playerController->invincible()) playerController->OnMessage(inputMsg);
        UpdateSpeed();
    }
    // During the level-clear sequence hasStopGame is still false, so the runner keeps moving
    // although input is cut off.
    if ((!hasStopGame || inResultWin) && playerController) playerController->GameUpdate();
}

void GameController::UpdateSpeed() {
    float now = eng::Time::time();
    if (nextUpdateTime < now && GlobalData::startGameMode != GameMode::FLy) {
        SetGameSpeed(std::min(gameSpeed() + 1.0f, PlayerController::MaxSpeed));
        // Counted from now and not from the missed deadline, so a long gap between frames gives
        // one step of 1, not a burst.
        nextUpdateTime = now + updateSpeedInterval;
    }
}

void GameController::OnPlayerDie() {
    ++timesDied;
    if (GlobalData::noDeath) {
        Revive();
        return;
    }
    if (InTutorial()) {
        // The tutorial hears of the death before Revive asks it whether lessons are running.
        if (Tutorial::instance) Tutorial::instance->PlayerDie();
        Revive();
        return;
    }
    // Once the missions are complete the level clear owns the end of the run, and a death starts
    // nothing.
    if (!hasFinishedMission) deathRoutine_ = StartCoroutine(DeathSequence());
}

eng::Routine GameController::DeathSequence() {
    co_await eng::WaitForSeconds(0.3f);
    // Checked again because Update keeps running during the wait and the last mission may complete
    // in those 0.3 s.
    if (!hasFinishedMission)
        if (GameWin* hud = run_services::Hud()) hud->OnPlayerDie();
    co_await eng::WaitForSeconds(3.0f);
}

void GameController::Revive() {
    // Only the pending death sequence: the opening sequence must still hide its offer.
    if (deathRoutine_) StopCoroutine(deathRoutine_);
    // Emptied so that a later revive does not stop a routine that is already gone.
    deathRoutine_ = {};
    if (CameraFade* fade = run_services::Fade()) fade->FadeToLight(1.0f);
    // The lessons send the runner back onto the course as it was; once they are over a level-1
    // death revives in place, in front of a cleared stretch like any other.
    bool lessons = InTutorial() && Tutorial::instance && Tutorial::instance->running();
    if (!lessons && GameItemManager::instance) GameItemManager::instance->Revive();
    if (playerController) playerController->Revive();
    if (UIManager* ui = UIManager::instance()) ui->ShowWin(ui->gameWin);
}

void GameController::Resume() { run_clock::Play(); }

void GameController::AfterShowBox() {
    if (UIManager* ui = UIManager::instance()) ui->ShowWin(ui->resultWin);
}

void GameController::OnApplicationPause(bool) {
    // The argument is ignored, so leaving and returning act alike. A stopped run is left alone,
    // and the test below pauses only while the HUD is the current, visible window.
    if (hasStopGame) return;
    UIManager* ui = UIManager::instance();
    if (ui && ui->gameWin && ui->currentWin == ui->gameWin && ui->gameWin->isShowing) ui->gameWin->Pause();
}
