// The main menu: hub buttons, red signs, the greeting on entering, and the endless mode's lock.
#include "src/menus/main_win.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_pick.h"
#include "src/host/android_controller.h"
#include "src/host/flurry_manager.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/dialog_win.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/loading.h"
#include "src/ui/record_widgets.h"
#include "src/ui/window_view.h"

namespace {
// Runs the hub screen: its buttons pass through one opener that changes window, pops one up or
// shows a tip, and each entry picks at most one greeting from a chain of conditions. Register
// caches the view's parts, and Show, the red signs and the login button then work on those
// pointers, leaving null ones alone. Progress is read afresh from the player record at each use,
// with a missing manager or record giving null. The chosen level and the one-shot greeting flags
// are kept in GlobalData.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}
// Levels count from 1 and the array from 0, so level 5 reads index 4. A missing record or a level
// out of range gives 0, the same as a level without stars, so callers treat it as locked.
int Stars(int level) {
    PlayerData* r = Record();
    return r && level >= 1 && level <= GlobalDefine::TotalLevels ? r->levelStar()[static_cast<size_t>(level - 1)] : 0;
}
// The tips strip grows with its text (about 16 units a letter at the strip's size).
int TipWidth(const std::string& text) { return std::clamp(64 + 16 * static_cast<int>(text.size()), 360, 680); }
void SetActive(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

bool MainWin::CheckUpdate() {
    using S = BottomItemSign;
    // Each hook is tested before its call because calling an empty std::function throws. The drone
    // hook counts only once level 5 has a star.
    return (S::characterCheck && (S::characterCheck(0) || S::characterCheck(1))) || (S::boardCheck && S::boardCheck()) ||
           (S::superPowerCheck && S::superPowerCheck()) || (S::droneCheck && Stars(5) > 0 && S::droneCheck());
}

std::string MainWin::ComingSoon(std::string_view what) { return std::string(what) + ": coming soon!"; }

void MainWin::Register() {
    gameView = view;
    if (!view) return;
    view->OnClick("back", [this] { Back(); });
    view->OnClick("character", [this] { Character(); });
    view->OnClick("shop", [this] { Shop(); });
    view->OnClick("staging", [this] { Staging(); });
    view->OnClick("endlessMode", [this] { EndlessMode(); });
    view->OnClick("setting", [this] { Setting(); });
    view->OnClick("missions", [this] { Mission(); });
    view->OnClick("nextLevelBt", [this] { PlayNextLevel(); });
    login_ = view->FindPart("login_");
    PlayerData* r = Record();
    // The click is hooked up only if the daily reward is still due at this moment; RefreshLogin
    // later hides the button but never brings it back.
    if (r && r->shouldShowDaily) view->OnClick("login_", [this] { Login(); });
    for (size_t i = 0; i < redSign_.size(); ++i) redSign_[i] = view->FindPart("redSign" + std::to_string(i));
    boxItem_ = view->FindPart("boxItem");
    staging_ = view->FindPart("staging");
    endlessLock_ = view->TryPart("endlessLock");
}

void MainWin::Show() {
    WindowBase::Show();
    UIManager* ui = UIManager::instance();
    PlayerData* r = Record();
    // The first branch that holds wins and the rest wait: a pending ShowBoost or ShowLevel keeps
    // its flag until a later Show reaches it.
    if (PlayerDataManager::isFirstEnter()) {
        PlayerDataManager::isFirstEnter(true);
    } else if (PlayerDataManager::ShouldShowRate()) {
        DialogWin::dialogType = DialogType::ShowRate;
        if (ui) ui->ShowPopWin(ui->dialogWin);
    } else if (boxTutorialHint && PlayerDataManager::ShouldShowBoxTutorial()) {
        boxTutorialHint(boxItem_, staging_);
    } else if (GlobalData::ShowBoost) {
        GlobalData::ShowBoost = false;
        Shop();
    } else if (GlobalData::ShowLevel) {
        // A starred level moves the preview on, so 3 becomes 4, while the last level stays put.
        // Without a star the same level is offered again.
        if (Stars(GlobalData::SelectedLevelIndex) != 0)
            GlobalData::SelectedLevelIndex = std::min(GlobalData::SelectedLevelIndex + 1, GlobalDefine::TotalLevels);
        if (ui) ui->ShowPopWin(ui->missionWin);
        GlobalData::ShowLevel = false;
    } else if (eng::Screen::width() != 240) {
        // ShowDaily is set only when the window really opens, so a Show without the manager or the
        // window leaves the reward to a later one.
        if (r && r->shouldShowDaily && !GlobalData::ShowDaily && AndroidController::GetLoginDay() >= 0 && ui &&
            ui->dialyRewardWin) {
            ui->ShowPopWin(ui->dialyRewardWin);
            GlobalData::ShowDaily = true;
        }
    }
    RefreshLogin();
    CheckRedSign();
    if (view) view->SetText("nextLevelTxt", "LEVEL " + std::to_string(r ? std::clamp(r->nextLevel, 1, GlobalDefine::TotalLevels) : 1));
    SetActive(endlessLock_, Stars(GlobalDefine::EndlessUnlockLevel) <= 0);
    // The backdrop may have switched the whole camera object off, so it is turned on here as well
    // as its picker. Hide turns off only the picker.
    if (mapCamera && !mapCamera->activeSelf()) mapCamera->SetActive(true);
    if (UICam) UICam->SetEnabled(true);
}

void MainWin::RefreshLogin() {
    PlayerData* r = Record();
    if (login_ && r && !r->shouldShowDaily) login_->SetActive(false);
}

void MainWin::CheckRedSign() {
    SetActive(redSign_[0], CheckUpdate());
    SetActive(redSign_[1], boxesCheck && boxesCheck());
    SetActive(redSign_[2], DailyMissionWin::CheckDailyMission());
}

void MainWin::ChildWinBack(WindowBase* child) {
    UIManager* ui = UIManager::instance();
    // Closing the dialog runs the whole of Show again, so the next greeting in the chain gets its
    // turn. Other children only refresh the login button and the signs.
    if (ui && child && child == ui->dialogWin) {
        Show();
        return;
    }
    RefreshLogin();
    CheckRedSign();
}

void MainWin::Hide() {
    if (UICam) UICam->SetEnabled(false);
    WindowBase::Hide();
}

void MainWin::OnEscape() {
    if (boxTutorialShowing && boxTutorialShowing()) return;
    Back();
}

void MainWin::Open(WindowBase* win, bool popUp, std::string_view what) {
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    if (!win) {
        std::string text = ComingSoon(what);
        // The width follows the text: "Chests: coming soon!" has 20 letters, giving 64 + 16 * 20 =
        // 384, inside the 360 to 680 range.
        ui->ShowTips(text, TipWidth(text), 1.5f);
        return;
    }
    if (popUp)
        ui->ShowPopWin(win);
    else
        ui->ChangeToNextWin(win);
}

void MainWin::Back() {
    if (UIManager* ui = UIManager::instance(); ui && ui->playWin) ui->ChangeToNextWin(ui->playWin);
}

void MainWin::Character() {
    FlurryManager::Function("Character");
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    // The upgrade group's windows lead to one another; any of them is the way in.
    WindowBase* win = ui->characterWin ? ui->characterWin
                      : ui->skateWin   ? ui->skateWin
                      : ui->superPowerWin ? ui->superPowerWin
                                          : ui->uavWin;
    Open(win, false, "Characters and upgrades");
}

void MainWin::Shop() {
    UIManager* ui = UIManager::instance();
    // Without a manager the null window shows no tip either, since Open returns before it looks at
    // the window.
    Open(ui ? ui->shopWin : nullptr, true, "The shop");
}

void MainWin::Staging() {
    FlurryManager::Function("Staging");
    UIManager* ui = UIManager::instance();
    Open(ui ? ui->boxesWin : nullptr, false, "Chests");
}

void MainWin::Setting() {
    FlurryManager::Function("Setting");
    UIManager* ui = UIManager::instance();
    Open(ui ? ui->settingWin : nullptr, true, "Settings");
}

void MainWin::Mission() {
    FlurryManager::Function("Missions");
    UIManager* ui = UIManager::instance();
    Open(ui ? ui->dailyMissionWin : nullptr, true, "Daily missions");
}

void MainWin::Login() {
    UIManager* ui = UIManager::instance();
    Open(ui ? ui->dialyRewardWin : nullptr, true, "The daily reward");
}

void MainWin::PlayNextLevel() {
    UIManager* ui = UIManager::instance();
    PlayerData* r = Record();
    // A tap counts only while this is the manager's current window, so the selected level is not
    // changed from behind another one.
    if (!ui || !ui->missionWin || ui->currentWin != this) return;
    GlobalData::SelectedLevelIndex = r ? std::clamp(r->nextLevel, 1, GlobalDefine::TotalLevels) : 1;
    ui->ShowPopWin(ui->missionWin);
}

void MainWin::EndlessMode() {
    FlurryManager::Function("EndlessMode");
    UIManager* ui = UIManager::instance();
    // The same test as the lock picture in Show, so the button and the lock agree. The 40 letters
    // below would need 704 units, which TipWidth cuts to 680.
    if (Stars(GlobalDefine::EndlessUnlockLevel) <= 0) {
        const std::string text = "Complete level 7 to unlock ENDLESS MODE!";
        if (ui) ui->ShowTips(text, std::max(400, TipWidth(text)), 1.0f);
        return;
    }
    Hide();
    // Mode and target are set before the load, because the scene loaded here is the loading screen
    // and the game scene is only named in Loading::nextLevel.
    GlobalData::startGameMode = GameMode::EndlessMode;
    Loading::nextLevel = GlobalDefine::Game_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}
