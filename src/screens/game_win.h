// The run HUD window: score, coins and multiplier, mission progress and stars, boost icons,
// the start-item offer and the drone's ammunition. Besides drawing its view ("UI/GameWin") it
// keeps what it shows in plain fields, so the run and tests can read it back without a view.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

class BoostCD;
class CDEffect;
class ProgressBar;
namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

// The HUD's parts, looked up by name once the view is built.
class GameWinView : public WindowView {
public:
    eng::UILabel* coinLabel = nullptr;
    eng::UILabel* multiply = nullptr;
    eng::UILabel* scoreLabel = nullptr;
    eng::GameObject* starCollected = nullptr;
    eng::GameObject* star2Collected = nullptr;
    eng::GameObject* pauseButton = nullptr;
    eng::GameObject* startPropRoot = nullptr;
    std::array<eng::GameObject*, 4> startPropBt{};
    std::array<eng::UISprite*, 4> propTex{};
    std::array<BoostCD*, 6> boostCDArray{};
    eng::GameObject* missionPanel = nullptr;
    std::array<eng::UILabel*, 3> contentTxt{};
    std::array<eng::GameObject*, 3> stars{};
    std::array<eng::GameObject*, 3> unStars{};
    eng::GameObject* collectItem = nullptr;
    eng::UILabel* collectTxt = nullptr;
    eng::UILabel* itemNeedTxt = nullptr;
    eng::UISprite* itemNeedIcon = nullptr;
    eng::GameObject* missionCompleteTex = nullptr;
    eng::GameObject* uavObj = nullptr;
    eng::UILabel* uavNeed = nullptr;
    eng::UILabel* uavHave = nullptr;
    eng::GameObject* tweenStartPropObj = nullptr;
    eng::GameObject* progressObj = nullptr;
    std::array<eng::GameObject*, 3> progressStars{};
    ProgressBar* progressBar = nullptr;
    eng::GameObject* missionObj = nullptr;
    eng::UILabel* missionLabel = nullptr;
    eng::GameObject* clickObj = nullptr;
    CDEffect* bulletCD = nullptr;
    eng::GameObject* noAmmo = nullptr;
    eng::GameObject* buyAmmoBt = nullptr;
    eng::GameObject* AllStarsCollected = nullptr;
    eng::UISprite* boxSprite = nullptr;

    // Finds every part; the missing ones are logged and stay null.
    void Bind();
};

class GameWin : public WindowBase {
public:
    GameWinView* gameView = nullptr;
    bool hasStart = false;
    BoostCD* flyCD = nullptr;
    BoostCD* magnetCD = nullptr;
    BoostCD* doubleScoreCD = nullptr;
    BoostCD* doubleJumpCD = nullptr;
    static constexpr float wait3s = 3.0f;
    std::array<std::string, 3> boxes = {"baoXiang_Yin", "baoXiang_Jin", "baoXiang_Hei"};
    float progressTarget = 0.0f;
    bool hasNewProgressTarget = false;
    bool isUavOn = false;
    int coinNum = 0;
    int scoreNum = 0;
    bool hasNewCoin = false;
    bool hasNewScore = false;
    float updateGap = 0.1f;
    float nextUpdateTime = -1.0f;
    std::array<int, 4> boostTypeArr;  // BoostType values of the four head-start items
    std::array<std::string, 4> spriteNameArr = {"daoJu_cheng er", "daoJu_fuHuo", "daoJu_500", "daoJu_1000"};
    std::array<int, 4> positionArr = {1, 2, 0, 3};

    // What the HUD currently shows (read by the run's tests and the trace).
    bool progressStars[3] = {false, false, false};  // stars lit on the progress bar
    bool missionStateShown = false;
    bool missionBannerShown = false;
    bool startPropShown = false;
    bool missionCompleteShown = false;
    int allStarsBoxIndex = -1;      // chest picture of the all-stars notice, -1 hidden
    int uavTotal = 0;
    int uavHave = 0;
    bool clickShown = false;
    bool noAmmoShown = false;
    bool buyAmmoShown = false;
    bool aimShown = false;
    eng::Vec2 aimPos{0.0f};  // screen pixels, y up
    int collectedItems = 0;
    int shownScore = 0;  // as drawn, after the redraw gap
    int shownCoins = 0;
    int shownMultiply = 1;
    // Head-start item j in button slot i, -1 for an empty slot.
    std::array<int, 4> slotItem = {-1, -1, -1, -1};

    GameWin();
    void Awake() override;
    void Update() override;

    // Shows the HUD with the start banner, offer, notices and bar stars hidden.
    void Show() override;
    using WindowBase::Show;
    void Hide() override;
    void ChildWinBack(WindowBase* child) override;
    void OnEscape() override { Pause(); }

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
    // Uses the head-start item in button slot `slot`; one per offer.
    void UseStartProp(int slot);
    // A boost icon with a countdown; returns the icon, or null when none is free (or no view).
    BoostCD* SetBoost(std::string_view spriteName, float seconds);
    // Shows or restarts one boost's icon.
    void ShowMagnet();
    void ShowDoubleScore();
    void ShowSuperPower();
    void ShowDoubleJump();
    // Takes one boost icon down.
    void HideOneBoostCD(std::string_view spriteName);
    // A boost icon's countdown ran out.
    void OnBoostEnd(BoostCD* cd);
    // Sprite names of the boost icons showing, in slot order ("" for a free slot).
    std::array<std::string, 6> BoostIcons() const;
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
    // Five shots for 2 gems; too few gems opens the no-gem dialog.
    void BuyAmmo();
    // Tap hint for a target that can be shot.
    void SetClick(bool visible);
    // The aiming marker over the target the drone can shoot, at its screen position.
    void SetAim(bool visible, eng::Vec2 screenPos);
    // The runner died: change to the revive window.
    void OnPlayerDie();
    // Game clock 0 and change to the pause window.
    void Pause();

    // Labels written by the run statistics' notifications.
    void ChangeCoinsLabel(int n);
    void ChangeScoreLabel(int n);
    void ChangeMultiplyLabel(int n);

protected:
    void Register() override;

private:
    eng::Routine Slide(eng::Transform* t, float endX, float speed, bool realClock);
    eng::Routine BannerRoutine();
    eng::Routine MissionStateRoutine();
    eng::Routine StarPop(int idx);
    void SetContent(int index, int kind, int itemId, int count);
    void GiveAmmo();
    bool subscribed_ = false;
    uint64_t tokens_[3] = {0, 0, 0};
    eng::RoutineHandle panelSlide_;
    eng::RoutineHandle clickTimer_;
};
