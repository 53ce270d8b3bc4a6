// The info pop-up.
#include "src/menus/info_win.h"

#include "src/menus/menu_views.h"

// Finds and binds the notice's view, then makes both its buttons hide the window; without a view
// it does nothing.
void InfoWin::Register() {
    gameView = ViewAs<InfoWinView>(view, "InfoWin", viewTemplatePath, "InfoWinView");
    if (!gameView) return;
    gameView->Bind();
    if (gameView->okBt) gameView->okBt->onClick.push_back([this] { No(); });
    if (gameView->closeBt) gameView->closeBt->onClick.push_back([this] { No(); });
}
