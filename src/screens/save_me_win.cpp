// The revive window: the look by the kind of revive on offer, the three-second count, gems,
// the video, and exactly one outcome per death.
#include "src/screens/save_me_win.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/host/android_controller.h"
#include "src/host/rewarded_ad_receiver.h"
#include "src/menus/dialog_win.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/widgets.h"

namespace {
// An unset answer is the host bridge's own.
bool Ask(const std::function<bool()>& f, bool (*bridge)()) { return f ? f() : bridge(); }
bool BridgeCanShow() { return AndroidController::canShowOvantAds; }
bool BridgeReady() { return AndroidController::isOvantAdReady; }
bool BridgeCheck() { return AndroidController::CheckOvantAdReady(); }
PlayerDataManager* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? m : nullptr;
}
}  // namespace

void SaveMeView::Bind() {
    closeBt = FindPart("closeBt");
    saveMeBt = FindPart("saveMeBt");
    saveMeCD = Part<SaveMeCD>("saveMeCD");
    free = FindPart("free");
    buy = FindPart("buy");
    watchMovie = FindPart("watchMovie");
}

SaveMeWin::SaveMeWin() { viewTemplatePath = "UI/SaveMeWin"; }

void SaveMeWin::Awake() { current = this; }

void SaveMeWin::OnDestroy() {
    if (current == this) current = nullptr;
}

void SaveMeWin::Register() {
    gameView = view ? dynamic_cast<SaveMeView*>(view) : nullptr;
    if (view && !gameView) eng::Log::Error("SaveMeWin: the view \"{}\" is not a SaveMeView", viewTemplatePath);
    if (!gameView) return;
    gameView->Bind();
    gameView->OnClick("closeBt", [this] { Close(); });
    gameView->OnClick("saveMeBt", [this] { SaveMe(); });
    gameView->OnClick("watchMovie", [this] { WatchMovie(); });
    if (gameView->saveMeCD) gameView->saveMeCD->onCDEnd.push_back([this] { SaveMeTimeEnd(); });
}

void SaveMeWin::SetLook(bool isFree, bool video) {
    videoOffered = video;
    if (!gameView) return;
    if (gameView->free) gameView->free->SetActive(isFree);
    if (gameView->buy) gameView->buy->SetActive(!isFree);
    if (gameView->watchMovie) gameView->watchMovie->SetActive(video);
    if (gameView->saveMeBt) gameView->saveMeBt->transform().SetLocalPositionAxis(eng::Axis::X, video ? -90.0f : 0.0f);
}

void SaveMeWin::Show() {
    decided_ = false;
    videoOffered = false;
    WindowBase::Show();  // the count starts at 3 as its view comes on
    if (GlobalData::startGameMode != GameMode::EndlessMode && GameController::Level() <= 5) isfree = true;
    PlayerState* ps = PlayerState::instance;
    if (ps && (ps->hasStartRevive || ps->canRevive)) {
        // The life in reserve is taken when the count ends or on close.
        if (gameView && gameView->saveMeBt) gameView->saveMeBt->SetActive(false);
        if (gameView && gameView->watchMovie) gameView->watchMovie->SetActive(false);
        if (eng::GameObject* note = gameView ? gameView->TryPart("reserve") : nullptr) note->SetActive(true);
        return;
    }
    if (gameView && gameView->saveMeBt) gameView->saveMeBt->SetActive(true);
    if (eng::GameObject* note = gameView ? gameView->TryPart("reserve") : nullptr) note->SetActive(false);
    if (isfree) {
        SetLook(true, false);
        return;
    }
    bool video = !GameController::hasUseAd && Ask(adHost.canShowOvantAds, BridgeCanShow) &&
                 (Ask(adHost.isOvantAdReady, BridgeReady) || Ask(adHost.CheckOvantAdReady, BridgeCheck));
    SetLook(false, video);
}

int SaveMeWin::Digit() const {
    if (!isShowing || !gameView || !gameView->saveMeCD) return -1;
    return gameView->saveMeCD->timeI;
}

void SaveMeWin::Revive() {
    decided_ = true;
    WindowBase::Hide();
    if (GameController::instance) GameController::instance->Revive();
}

void SaveMeWin::SaveMe() {
    if (decided_ || !isShowing) return;
    if (isfree) {
        Revive();
        return;
    }
    PlayerDataManager* m = Record();
    if (m && m->GemNum() >= 2) {
        Revive();
        m->GemNum(m->GemNum() - 2);
        return;
    }
    // The count all but stops while the player looks for gems.
    eng::Time::SetTimeScale(0.0001f);
    DialogWin::dialogType = DialogType::NoGem;
    UIManager* ui = UIManager::instance();
    if (ui && ui->dialogWin) {
        ui->ShowPopWin(ui->dialogWin);
    } else {
        // No dialog in this scene: no way to get gems, so the count goes on.
        eng::Time::SetTimeScale(1.0f);
        if (ui) ui->ShowTips("Not enough gems", 320, 1.0f);
    }
}

void SaveMeWin::ChildWinBack(WindowBase* child) {
    UIManager* ui = UIManager::instance();
    if (ui && child == ui->dialogWin && DialogWin::yesClick) return;  // on to the shop
    eng::Time::SetTimeScale(1.0f);
    PlayerDataManager* m = Record();
    if (!decided_ && m && m->GemNum() >= 2) {
        Revive();
        m->GemNum(m->GemNum() - 2);
    }
}

void SaveMeWin::WatchMovie() {
    if (decided_ || !videoOffered) return;
    // The reward comes back through the receiver, only while this showing waits for it.
    RewardedAdReceiver::SetRunVideoFinished([] { SaveMeWin::OnRewardedVideoFinished(); });
    if (adHost.PlayOvantAd)
        adHost.PlayOvantAd();
    else
        AndroidController::PlayOvantAd();
}

void SaveMeWin::AfterWatchAd() {
    // A video that ends after the count ran out must not revive a runner behind the results.
    if (decided_ || !isShowing) return;
    GameController::hasUseAd = true;
    Revive();
}

bool SaveMeWin::OnRewardedVideoFinished() {
    if (!current || !current->isShowing || current->decided_) return false;
    current->AfterWatchAd();
    return true;
}

void SaveMeWin::SaveMeTimeEnd() {
    // The count's end fires on every check after it: one outcome only.
    if (decided_) return;
    decided_ = true;
    WindowBase::Hide();
    eng::Time::SetTimeScale(1.0f);
    PlayerState* ps = PlayerState::instance;
    if (ps && ps->canRevive) {
        Revive();
        ps->canRevive = false;
        ps->UseOneLife();
        return;
    }
    if (ps && ps->hasStartRevive) {
        Revive();
        ps->hasStartRevive = false;
        ps->UseOneLife();
        return;
    }
    if (GameController::instance) GameController::instance->GameOver(false);
}
