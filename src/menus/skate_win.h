// The board window: the ten boards in a list, the one shown in 3D with its bonuses, and buy,
// choose and level up.
#pragma once

#include "src/menus/upgrade_group.h"

class SkateWinView;
namespace eng {
class UIButton;
}

class SkateWin : public UpgradeGroupWin {
public:
    SkateWinView* gameView = nullptr;
    int currentSkate = 0;   // board shown
    int selectedSkate = 0;  // board marked as chosen in the list

    // Board i can be bought or levelled up now; any of the ten.
    static bool CheckSkate(int index);
    static bool CheckStates();

    using UpgradeGroupWin::Show;
    void Show() override;
    void Hide() override;
    void Refresh() override { ShowCharacterInfo(); }

    // Shows board `currentSkate`: name, level, bonuses, buttons, preview and signs.
    void ShowCharacterInfo();
    // Marks the chosen board and scrolls the list to the one shown.
    void ShowSelectedSkate();
    // A list button: shows that board.
    void ShowSkate(eng::UIButton* button);
    void ShowSkate(int index);
    void Buy1();
    void Buy2();
    void Select();
    void UpdateItem();

protected:
    void Register() override;
    Tab OwnTab() const override { return Tab::Skate; }
};
