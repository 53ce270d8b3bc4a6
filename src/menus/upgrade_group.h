// What the four upgrade windows (boards, drone, super power, characters) share: the tab bar,
// back and gem buttons, refresh when a pop-up closes over them, and how a sale ends (dialog on
// a refusal; sound, save and refresh on success). A tap reaches a window only while it is
// the current one, so a window under a pop-up never sells twice.
#pragma once

#include "src/menus/dialog_win.h"
#include "src/menus/upgrade_rules.h"
#include "src/ui/ui_manager.h"

class UpgradeView;
class PlayerDataManager;

class UpgradeGroupWin : public WindowBase {
public:
    enum class Tab { Character, Skate, SuperPower, UAV };

    using WindowBase::Show;
    void ChildWinBack(WindowBase*) override { Refresh(); }
    void OnEscape() override { Back(); }

    // Back to the main menu.
    void Back();
    // The shop over this window.
    void AddGem();
    // Another window of the group (this window's own tab does nothing).
    void Open(Tab tab);
    // Shows the record's current state again.
    virtual void Refresh() = 0;

    // The record and tables the windows sell from (null when the scene has none).
    static PlayerDataManager* Manager();
    static const CSVData* Tables();

protected:
    virtual Tab OwnTab() const = 0;
    // True while this window takes taps: it is the manager's current window.
    bool TakesTaps() const;
    // Connects the tab bar, back and gem buttons of the view.
    void BindNavigation(UpgradeView* v);
    // A refusal opens its dialog; a sale plays its sound and is saved at once. True for a sale.
    enum class Sound { None, Buy, LevelUp };
    bool Settle(upgrade::Outcome outcome, Sound sound);
    // The tab dots, and the "can upgrade now" marker (3D and badge; none on Low quality).
    void UpdateSigns(UpgradeView* v);
    void ShowUpgradeMark(UpgradeView* v, bool on);
    void HideUpgradeMark(UpgradeView* v);
    // The short level-up flash over the preview.
    void PlayLevelUpFlash(UpgradeView* v);
};

// Opens a dialog of that type over the current window (logged when the scene has none).
void OpenDialog(DialogType type);
