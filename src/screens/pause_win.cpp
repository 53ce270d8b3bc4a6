// The pause window. The game clock stays at 0 under it until resume.
#include "src/screens/pause_win.h"

#include "src/run/run_clock.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/loading.h"
#include "src/screens/game_win.h"
#include "src/screens/mission_text.h"
#include "src/ui/widgets.h"

// Fills the pause window from the player record and the level's mission row, and handles its three
// buttons. Register binds the view's parts and attaches the button handlers, so it has to run
// before Show can fill anything. Show refills the parts each time from the current data. The bound
// pointers may be null, which is why Show tests each part before touching it. Resume goes back to
// the run window, while Home leaves through the loading scene.
void PauseWinView::Bind() {
    homeBt = FindPart("homeBt");
    settingBt = FindPart("settingBt");
    resumeBt = FindPart("resumeBt");
    itemNeedIcon = Part<eng::UISprite>("itemNeedIcon");
    itemNeedTxt = Part<eng::UILabel>("itemNeedTxt");
    refreshTimeGObj = FindPart("refreshTimeGObj");
    itemNeedGObj = FindPart("itemNeedGObj");
    refreshTimeTxt = Part<CountDownLabel>("refreshTimeTxt");
    missionPanel = FindPart("missionPanel");
    for (size_t i = 0; i < 3; ++i) {
        contentTxt[i] = Part<eng::UILabel>(fmt::format("contentTxt{}", i));
        finishedContent[i] = Part<eng::UILabel>(fmt::format("finishedContent{}", i));
        stars[i] = FindPart(fmt::format("stars{}", i));
    }
}

PauseWin::PauseWin() { viewTemplatePath = "UI/PauseWin"; }

void PauseWin::Register() {
    // A view of another type casts to null and is logged. The window then has no handlers, and
    // Show stops early.
    gameView = view ? dynamic_cast<PauseWinView*>(view) : nullptr;
    if (view && !gameView) eng::Log::Error("PauseWin: the view \"{}\" is not a PauseWinView", viewTemplatePath);
    if (!gameView) return;
    gameView->Bind();
    gameView->OnClick("homeBt", [this] { Home(); });
    gameView->OnClick("settingBt", [this] { Setting(); });
    gameView->OnClick("resumeBt", [this] { Resume(); });
}

void PauseWin::Show() {
    WindowBase::Show();
    PlayerDataManager* m = PlayerDataManager::instance;
    // This points at the manager's own record rather than a copy, and is fetched again on every
    // Show.
    playerData = m && m->playerData ? &*m->playerData : nullptr;
    PauseWinView* v = gameView;
    if (!v) return;
    if (!playerData) {
        // Nothing of the daily mission or the missions without a record.
        if (v->refreshTimeGObj) v->refreshTimeGObj->SetActive(false);
        if (v->itemNeedGObj) v->itemNeedGObj->SetActive(false);
        if (v->missionPanel) v->missionPanel->SetActive(false);
        return;
    }
    // Exactly one of the two blocks is switched on: the piece count while the daily mission runs,
    // otherwise the countdown to the next one.
    bool daily = playerData->isDailyMissionOn;
    if (v->refreshTimeGObj) v->refreshTimeGObj->SetActive(!daily);
    if (v->itemNeedGObj) v->itemNeedGObj->SetActive(daily);
    if (daily) {
        int id = playerData->missionNeedID;
        // Only ids 0 to 4 index the name table; with another id the icon keeps its former sprite.
        if (v->itemNeedIcon && id >= 0 && id < 5)
            v->itemNeedIcon->spriteName = std::string(GlobalDefine::FivePatchName[static_cast<size_t>(id)]);
        if (v->itemNeedTxt)
            v->itemNeedTxt->text = fmt::format("{}/{}", playerData->missionHaveNum, playerData->missionNeedNum);
    } else if (v->refreshTimeTxt) {
        v->refreshTimeTxt->StartShow(&gameObject(), CountDownLabel::NextMidnight(CountDownLabel::Now()));
    }
    // Endless mode returns here, before any level row is looked up.
    if (GlobalData::startGameMode == GameMode::EndlessMode) {
        if (v->missionPanel) v->missionPanel->SetActive(false);
        return;
    }
    if (v->missionPanel) v->missionPanel->SetActive(true);
    // Without a row the texts are empty, but the finished marks still follow the controller.
    const MissionData* row = CSVData::instance ? CSVData::instance->Level(GameController::Level()) : nullptr;
    GameController* gc = GameController::instance;
    for (size_t i = 0; i < 3; ++i) {
        std::string text = row ? mission_text::ForLevel(*row, static_cast<int>(i)) : std::string();
        // Each mission's text goes into both labels and done shows just one of them. Without a
        // controller every mission counts as unfinished.
        bool done = gc && gc->IsMissionFinished(static_cast<int>(i));
        if (v->contentTxt[i]) {
            v->contentTxt[i]->text = text;
            v->contentTxt[i]->gameObject().SetActive(!done);
        }
        if (v->finishedContent[i]) {
            v->finishedContent[i]->text = text;
            v->finishedContent[i]->gameObject().SetActive(done);
        }
        if (v->stars[i]) v->stars[i]->SetActive(done);
    }
}

void PauseWin::Resume() {
    UIManager* ui = UIManager::instance();
    // Ignores a tap or back key while a window change is under way or another window is current,
    // so the change can't be started twice.
    if (!ui || ui->currentWin != this || ui->isChanging()) return;
    ui->ChangeToNextWin(ui->gameWin);
    if (GameController::instance)
        GameController::instance->Resume();
    else
        run_clock::Play();
}

void PauseWin::Setting() {
    UIManager* ui = UIManager::instance();
    if (ui && ui->settingWin) ui->ShowPopWin(ui->settingWin);
}

void PauseWin::Home() {
    if (GlobalData::startGameMode != GameMode::EndlessMode) FlurryManager::PlayLevelExit(GameController::Level());
    // Must come before the loading scene, whose one-second wait runs on game time and would never
    // end with the clock at 0.
    eng::Time::SetTimeScale(1.0f);
    // Set before the load because Loading reads this static once its wait is over.
    Loading::nextLevel = GlobalDefine::UI_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}
