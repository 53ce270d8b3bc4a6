// The run HUD window: mission progress and stars, boost icons, the start-item offer and the
// drone's ammunition. Until its view exists it keeps what it would show, so the run and tests
// can read it back.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"

#include "src/ui/ui_manager.h"

class BoostCD;

class GameWin : public WindowBase {
public:
    // What the HUD currently shows.
    float progressTarget = 0.0f;
    bool hasNewProgressTarget = false;
    bool progressStars[3] = {false, false, false};  // stars lit on the progress bar
    bool missionStateShown = false;
    bool missionBannerShown = false;
    bool startPropShown = false;
    bool missionCompleteShown = false;
    int allStarsBoxIndex = -1;      // chest picture of the all-stars notice, -1 hidden
    bool isUavOn = false;
    int uavTotal = 0;
    int uavHave = 0;
    bool clickShown = false;
    bool noAmmoShown = false;   // the out-of-ammunition notice was put up
    bool buyAmmoShown = false;  // the buy-ammunition offer was put up
    bool aimShown = false;
    eng::Vec2 aimPos{0.0f};  // screen pixels, y up
    int collectedItems = 0;

    // Shows the HUD with the start banner, offer, notices and bar stars hidden.
    void Show() override;
    using WindowBase::Show;

    // Mission bar value to draw (not smoothed when `smooth` is false).
    void SetProgressBar(float target, bool smooth);
    // Lights star `idx` (0 to 2) on the bar.
    void ShowProgressStar(int idx);
    // Slides the mission-state panel in / out.
    void ShowMissionState();
    void HideMissionState();
    // The mission-complete picture of the level clear.
    void MissionComplete(bool on);
    // The all-stars notice with the chest picture of chest level boxIdx + 1.
    void ShowAllStarsCollected(int boxIdx);
    // The level's start banner.
    void ShowMission();
    // The head-start offer, shown and hidden by the opening sequence.
    void ShowStartProp();
    void HideStartProp();
    // A boost icon with a countdown; returns the icon, or null while the HUD has no icons.
    BoostCD* SetBoost(std::string_view spriteName, float seconds);
    // Shows or restarts one boost's icon.
    void ShowMagnet();
    void ShowDoubleScore();
    void ShowSuperPower();
    void ShowDoubleJump();
    // Takes one boost icon down.
    void HideOneBoostCD(std::string_view spriteName);
    // Count of mission pieces collected.
    void OnCollectItemChange(int num);
    // The drone's ammunition counter, full at `total`.
    void InitUav(int total);
    // Shots left.
    void SetUav(int have);
    // The reload indicator, the out-of-ammunition notice and the buy button.
    void ShowBulletCD(float seconds);
    void ShowNoAmmo();
    void ShowBuyAmmoButton();
    // Tap hint for a target that can be shot.
    void SetClick(bool visible);
    // The aiming marker over the target the drone can shoot, at its screen position.
    void SetAim(bool visible, eng::Vec2 screenPos);
    // The runner died: change to the revive window.
    void OnPlayerDie();
    // Game clock 0 and change to the pause window.
    void Pause();
};
