// The run HUD's state: what each call would put on screen, kept for the view to draw.
#include "src/screens/game_win.h"

#include "engine/core/time.h"

void GameWin::Show() {
    WindowBase::Show();
    startPropShown = false;
    missionBannerShown = false;
    missionStateShown = false;
    missionCompleteShown = false;
    clickShown = false;
    allStarsBoxIndex = -1;
    for (bool& star : progressStars) star = false;
}

void GameWin::SetProgressBar(float target, bool smooth) {
    progressTarget = target;
    hasNewProgressTarget = !smooth;
}

void GameWin::ShowProgressStar(int idx) {
    if (idx >= 0 && idx < 3) progressStars[idx] = true;
}
void GameWin::ShowMissionState() { missionStateShown = true; }
void GameWin::HideMissionState() { missionStateShown = false; }
void GameWin::MissionComplete(bool on) { missionCompleteShown = on; }
void GameWin::ShowAllStarsCollected(int boxIdx) { allStarsBoxIndex = boxIdx; }
void GameWin::ShowMission() { missionBannerShown = true; }
void GameWin::ShowStartProp() { startPropShown = true; }
void GameWin::HideStartProp() { startPropShown = false; }

BoostCD* GameWin::SetBoost(std::string_view, float) {
    // The countdown icons come with the HUD's view; there is none to put up yet.
    return nullptr;
}

void GameWin::ShowMagnet() {}
void GameWin::ShowDoubleScore() {}
void GameWin::ShowSuperPower() {}
void GameWin::ShowDoubleJump() {}
void GameWin::HideOneBoostCD(std::string_view) {}
void GameWin::OnCollectItemChange(int num) { collectedItems = num; }

void GameWin::InitUav(int total) {
    isUavOn = true;
    uavTotal = total;
    uavHave = total;
}

void GameWin::SetUav(int have) { uavHave = have; }
void GameWin::ShowBulletCD(float) {}
void GameWin::ShowNoAmmo() { noAmmoShown = true; }
void GameWin::ShowBuyAmmoButton() { buyAmmoShown = true; }
void GameWin::SetClick(bool visible) { clickShown = visible; }

void GameWin::SetAim(bool visible, eng::Vec2 screenPos) {
    aimShown = visible;
    if (visible) aimPos = screenPos;
}

void GameWin::OnPlayerDie() {
    if (UIManager* ui = UIManager::instance()) ui->ChangeToNextWin(ui->saveMeWin);
}

void GameWin::Pause() {
    eng::Time::SetTimeScale(0.0f);
    if (UIManager* ui = UIManager::instance()) ui->ChangeToNextWin(ui->pauseWin);
}
