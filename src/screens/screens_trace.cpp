// The screens' trace fields and the registration of their view kinds.
#include "src/screens/screens_trace.h"

#include <string>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"
#include "src/screens/pause_win.h"
#include "src/screens/result_win.h"
#include "src/screens/save_me_win.h"
#include "src/ui/widgets.h"

namespace {
std::string Name(const WindowBase* w) { return w ? w->gameObject().name() : std::string(); }
}  // namespace

// The callbacks capture nothing and fetch the UI manager each time they are called, so a scene
// load cannot leave them with an old pointer. Without a trace writer no field is added.
void ScreensTrace::Start() {
    eng::TraceWriter* trace = engine().trace();
    if (!trace) return;
    trace->AddField(this, "window", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        o.String(ui ? Name(ui->currentWin) : "");
    });
    trace->AddField(this, "popups", [](eng::TraceOut& o) {
        // The current window and the callers below it, top first: "DialogWin<SaveMeWin".
        UIManager* ui = UIManager::instance();
        std::string chain;
        int depth = 0;
        // The first pass writes two names and each later one adds a caller: a dialog over the
        // revive window over the HUD gives three names joined by "<". A window with no caller
        // gives an empty chain. The limit of 8 ends the walk even if callers form a loop.
        for (WindowBase* w = ui ? ui->currentWin : nullptr; w && w->callerWin && depth < 8; w = w->callerWin, ++depth) {
            if (!w->isShowing) break;
            chain += (chain.empty() ? Name(w) : "") + "<" + Name(w->callerWin);
        }
        o.String(chain);
    });
    trace->AddField(this, "timeScale", [](eng::TraceOut& o) { o.Float(eng::Time::timeScale()); });
    trace->AddField(this, "hudScore", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        o.Int(ui && ui->gameWin ? ui->gameWin->shownScore : 0);
    });
    trace->AddField(this, "hudCoins", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        o.Int(ui && ui->gameWin ? ui->gameWin->shownCoins : 0);
    });
    // Falls back to 1, not 0, because this is a factor.
    trace->AddField(this, "hudMultiply", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        o.Int(ui && ui->gameWin ? ui->gameWin->shownMultiply : 1);
    });
    // Empty slots are skipped, so the list never holds two commas in a row.
    trace->AddField(this, "hudBoosts", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        std::string list;
        if (ui && ui->gameWin)
            for (const std::string& s : ui->gameWin->BoostIcons())
                if (!s.empty()) list += (list.empty() ? "" : ",") + s;
        o.String(list);
    });
    // Gives -1 both when there is no revive window and when it is not up.
    trace->AddField(this, "reviveDigit", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        auto* w = ui ? dynamic_cast<SaveMeWin*>(ui->saveMeWin) : nullptr;
        o.Int(w ? w->Digit() : -1);
    });
    trace->AddField(this, "resultCoins", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        auto* w = ui ? dynamic_cast<ResultWin*>(ui->resultWin) : nullptr;
        // -1 tells a closed window from a result of 0 coins.
        o.Int(w && w->isShowing ? w->shownCoin : -1);
    });
    // Unlike resultCoins this does not ask whether the window is showing, so the sum can still be
    // read after it hides.
    trace->AddField(this, "coinsCredited", [](eng::TraceOut& o) {
        UIManager* ui = UIManager::instance();
        auto* w = ui ? dynamic_cast<ResultWin*>(ui->resultWin) : nullptr;
        o.Int(w ? w->creditedCoins : 0);
    });
    trace->AddField(this, "recordCoins", [](eng::TraceOut& o) {
        PlayerDataManager* m = PlayerDataManager::instance;
        // CoinNum is asked only once a record is loaded.
        o.Int(m && m->playerData ? m->CoinNum() : 0);
    });
}

// Layouts refer to the kinds by these strings, so renaming one means changing the layouts too.
void RegisterScreenComponents() {
    RegisterWidgetComponents();
    RegisterViewKind<GameWinView>("GameWinView");
    RegisterViewKind<SaveMeView>("SaveMeView");
    RegisterViewKind<PauseWinView>("PauseWinView");
    RegisterViewKind<ResultView>("ResultView");
}
