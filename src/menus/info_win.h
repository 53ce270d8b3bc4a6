// The info pop-up: a plain notice (a rewarded video paid a gem); its text is in its layout.
#pragma once

#include "src/ui/ui_manager.h"

class InfoWinView;

class InfoWin : public WindowBase {
public:
    InfoWinView* gameView = nullptr;
    // The OK and close buttons: hides the notice.
    void No() { Hide(); }

protected:
    void Register() override;
};
