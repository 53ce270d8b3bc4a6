// The exit pop-up.
#include "src/menus/exit_win.h"

#include "src/menus/host_hook.h"
#include "src/menus/menu_views.h"

// Wires the exit view's buttons to quitting, hiding or the host's more-games call, and puts the
// two blocks in place again at each show. Register must have found the view first: without one no
// button is wired and the layout step does nothing.
void ExitWin::Register() {
    gameView = ViewAs<ExitView>(view, "ExitWin", viewTemplatePath, "ExitView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->yesBt) gameView->yesBt->onClick.push_back([this] { YesBtOnClick(); });
    if (gameView->noBt) gameView->noBt->onClick.push_back([this] { NoBtOnClick(); });
    if (gameView->moreGameBt) gameView->moreGameBt->onClick.push_back([this] { MoregameBtOnClick(); });
}

void ExitWin::Show() {
    WindowBase::Show();
    ShowWithoutAd();
}

void ExitWin::ShowWithoutAd() {
    if (!gameView) return;
    if (gameView->upObj) gameView->upObj->transform().SetLocalPosition(kUpObjPos);
    if (gameView->lowerObj) gameView->lowerObj->transform().SetLocalPosition(kLowerObjPos);
}

void ExitWin::YesBtOnClick() {
    eng::Log::Info("ExitWin: quit");
    engine().Quit();
}

void ExitWin::MoregameBtOnClick() { HostHook::Call("MoreGames"); }
