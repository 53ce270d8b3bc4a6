// The daily mission window. Here: the daily task's day roll-over and the questions the menus
// and the run ask before a run; the window's buildings and buttons come with the menus.
#pragma once

#include <ctime>
#include <string>

#include "engine/ui/ui.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

struct PlayerData;
struct TaskData;
class CountDownLabel;

class DailyMissionView : public WindowView {
public:
    eng::UIButton *closeBt = nullptr, *addGemsBt = nullptr, *left = nullptr, *right = nullptr;
    eng::UIButton *getStarsBt = nullptr, *hackItBt = nullptr, *dailyReward = nullptr;
    eng::GameObject* buildings[3] = {};
    eng::UISprite* buildingsTex[3] = {};
    eng::GameObject* percentTrans = nullptr;
    eng::UILabel *percentTxt = nullptr, *starTxt = nullptr, *coinsTxt = nullptr, *rewardTxt = nullptr;
    eng::UILabel *starsRemainTxt = nullptr, *itemNeedTxt = nullptr;
    CountDownLabel* refreshTimeTxt = nullptr;
    eng::UISprite* itemNeedIcon = nullptr;
    eng::GameObject *light = nullptr, *redSign = nullptr, *refreshTimeGObj = nullptr, *itemNeedGObj = nullptr;
    float buildingBottom[3] = {-213, -190, -207};
    float buildingTop[3] = {10, -5, 64};

    void Bind();
    void Show() override;
    void ShowBuilding(int index, float percent);
    void SetPercentLabel(int star, int coin, int percent);
    void SetLevelLabel(float reward, int starsRemain);
};

class DailyMissionWin : public WindowBase {
public:
    DailyMissionView* gameView = nullptr;
    int buildingIndex = 0;
    int currentUpdateIndex = 0;
    const TaskData* taskData = nullptr;
    bool finishedAll = false;
    PlayerData* playerData = nullptr;

    using WindowBase::Show;
    void Show() override;
    void ShowDailyMission();
    void UpdateHackData();
    void SetLeftRightBt();
    void BuildingIndexChange();
    // From the countdown label at midnight: the next day's task.
    void FinishCountDown() { ShowDailyMission(); }
    void RewardClick();
    void HackIt();
    void GetStars() {}
    void Close() { Hide(); }
    void Shop();
    void Left();
    void Right();

    // The day's task can be claimed now; draws a new task on the first check of a day.
    static bool CheckMission();
    static bool CheckMission(std::time_t now);
    // A ladder step can be paid now (5 stars and the row's coins).
    static bool CheckHack();
    // Either of the two.
    static bool CheckDailyMission();

    // Local date-time text as the record stores it ("2026-12-23 09:30:00").
    static std::string FormatTime(std::time_t t);
    // The stored text back as a time; false when it cannot be read.
    // Also reads the older general form ("12/23/2026 9:30:00 PM").
    static bool ParseTime(const std::string& text, std::time_t& out);
    // The wall clock the daily task and the chests read (the countdown labels' clock, so a
    // test or --clock moves both).
    static std::time_t Now();

protected:
    void Register() override;

private:
    static void DrawTask(PlayerData& record, std::time_t now);
};

// Makes "DailyMissionView" known to layouts (idempotent).
void RegisterDailyMissionViews();
