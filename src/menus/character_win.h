// The character window: the two runners, unlock the second, choose who runs, level each up.
#pragma once

#include "src/menus/upgrade_group.h"

class CharacterWinView;

class CharacterWin : public UpgradeGroupWin {
public:
    CharacterWinView* gameView = nullptr;
    int currentCharacter = 0;   // character shown
    int selectedCharacter = 0;  // character marked as chosen

    // Character i can be bought or levelled up now; either of the two.
    static bool CheckItem(int index);
    static bool CheckStates();

    using UpgradeGroupWin::Show;
    void Show() override;
    void Hide() override;
    void Refresh() override { ShowCharacterInfo(); }

    void ShowCharacterInfo();
    void ShowCharacter1();
    void ShowCharacter2();
    void Buy1();
    void Buy2();
    void Select();
    void UpdateCharacter();
    // The click handlers of the navigation, by the names the layout's buttons carry.
    void Skate() { Open(Tab::Skate); }
    void Superpower() { Open(Tab::SuperPower); }
    void UAV() { Open(Tab::UAV); }

protected:
    void Register() override;
    Tab OwnTab() const override { return Tab::Character; }

private:
    void ShowCharacter(int index);
};
