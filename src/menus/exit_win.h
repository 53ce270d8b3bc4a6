// The exit pop-up (the back key on the title window): quit, more games, or stay.
#pragma once

#include "engine/core/math.h"
#include "src/ui/ui_manager.h"

class ExitView;

class ExitWin : public WindowBase {
public:
    // Where the two blocks of the view go, in the view's 800-high layout space (its blocks sit
    // in a container scaled by 1280 / 800).
    static constexpr eng::Vec3 kUpObjPos{0.0f, 96.2f, 0.0f};
    static constexpr eng::Vec3 kLowerObjPos{0.0f, 251.2f, 0.0f};

    ExitView* gameView = nullptr;

    using WindowBase::Show;
    void Show() override;
    // Lays the two blocks out for a window without an advert.
    void ShowWithoutAd();
    // Quits the app through the engine (which saves on the way out).
    void YesBtOnClick();
    void NoBtOnClick() { Hide(); }
    // Opens the host's more-games page; the window stays.
    void MoregameBtOnClick();

protected:
    void Register() override;
};
