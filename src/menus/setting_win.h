// The settings pop-up: music and sound switches that take effect at once and are kept in the
// player record, which is saved when the window closes (a later crash keeps the choice).
#pragma once

#include "src/ui/ui_manager.h"

class SettingWinView;
struct PlayerData;

class SettingWin : public WindowBase {
public:
    SettingWinView* gameView = nullptr;
    PlayerData* playerData = nullptr;  // taken anew at every Show

    using WindowBase::Show;
    // Shows the window with the icons of the record's switches.
    void Show() override;
    // Hides it, saving the record when a switch changed.
    void Hide() override;
    // Flips music: the music starts or stops at once.
    void Music();
    // Flips the sound effects.
    void Sound();
    // The close and OK buttons.
    void Close() { Hide(); }

protected:
    void Register() override;

private:
    bool changed_ = false;
};
