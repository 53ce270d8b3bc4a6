// The super power window: the seconds of a flight, and level it up.
#pragma once

#include "src/menus/upgrade_group.h"

class SuperPowerView;

class SuperPowerWin : public UpgradeGroupWin {
public:
    SuperPowerView* gameView = nullptr;

    static bool CheckStates();

    using UpgradeGroupWin::Show;
    void Show() override;
    void Hide() override;
    void Refresh() override { ShowInfo(); }
    void ShowInfo();
    void UpdateSuperPower();

protected:
    void Register() override;
    Tab OwnTab() const override { return Tab::SuperPower; }
};
