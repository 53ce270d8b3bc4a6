// The drone window: its shots per run, and level it up.
#pragma once

#include "src/menus/upgrade_group.h"

class UAVWinView;

class UAVWin : public UpgradeGroupWin {
public:
    UAVWinView* gameView = nullptr;

    // The drone can be levelled up now (never while level 5 has no star).
    static bool CheckStates();

    using UpgradeGroupWin::Show;
    void Show() override;
    void Hide() override;
    void Refresh() override { ShowInfo(); }
    void ShowInfo();
    void UpdateUAV();

protected:
    void Register() override;
    Tab OwnTab() const override { return Tab::UAV; }
};
