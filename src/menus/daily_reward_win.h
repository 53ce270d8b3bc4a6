// The seven-day login reward: the host says which day of the cycle is due; collect pays that
// day once, saves, then tells the host. After the seventh day the offer ends for good.
#pragma once

#include "src/menus/menu_views.h"
#include "src/ui/ui_manager.h"

class DailyRewardView : public PopupView {
public:
    eng::UIButton* closeBt = nullptr;
    eng::UIButton* collectBt = nullptr;
    eng::GameObject* check[7] = {};
    void Bind();
    // Marks the days up to and including `d`.
    void ShowCheck(int d);
};

class DailyRewardWin : public WindowBase {
public:
    static constexpr int kDays = 7;
    static constexpr int kRewardBoard = 5;
    static constexpr int kDelayHideSeconds = 2;

    DailyRewardView* gameView = nullptr;
    bool delayClose = false;  // the close after a collect is running

    // What day `d` pays, as the window's day boxes say it ("500", "x2", ...).
    static const char* RewardText(int d);
    // Pays day d into the record (no save); false for a day outside 0-6.
    static bool Pay(int d);

    using WindowBase::Show;
    void Show() override;
    void Collect();
    void Close();
    void PlayTween(int day);

protected:
    void Register() override;
};

// Makes "DailyRewardView" known to layouts (idempotent).
void RegisterDailyRewardViews();
