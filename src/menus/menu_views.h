// Views of the small pop-ups (dialog, settings, exit, info): each finds its parts by name when
// its window registers, and opens with a short scale pop of its "Panel" on the real clock.
#pragma once

#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "src/ui/window_view.h"

// A pop-up's view: showing it replays the opening pop (0.85 -> 1 in 0.18 s, real time, so it
// also plays while the game clock stands still).
class PopupView : public WindowView {
public:
    void Show() override;
};

class DialogView : public PopupView {
public:
    eng::UIButton* closeBt = nullptr;
    eng::UIButton* noBt = nullptr;
    eng::UIButton* yesBt = nullptr;
    eng::UILabel* noTxt = nullptr;
    eng::UILabel* yesTxt = nullptr;
    eng::UILabel* contentTxt = nullptr;
    // Looks the parts up (each missing one is an error naming it).
    void Bind();
};

class SettingWinView : public PopupView {
public:
    eng::UIButton* closeBt = nullptr;
    eng::UIButton* musicBt = nullptr;
    eng::UIButton* soundBt = nullptr;
    eng::UIButton* okBt = nullptr;
    eng::UISprite* musicIcon = nullptr;
    eng::UISprite* soundIcon = nullptr;
    void Bind();
    // The music icon for the switch's state.
    void SetMusic(bool on);
    // The sound icon for the switch's state; also writes it to the record's isSoundOn.
    void SetSound(bool on);
};

class ExitView : public PopupView {
public:
    eng::GameObject* upObj = nullptr;
    eng::GameObject* lowerObj = nullptr;
    eng::UIButton* yesBt = nullptr;
    eng::UIButton* moreGameBt = nullptr;
    eng::UIButton* noBt = nullptr;
    void Bind();
};

class InfoWinView : public PopupView {
public:
    eng::UIButton* okBt = nullptr;
    eng::UIButton* closeBt = nullptr;
    void Bind();
};

// Layouts name these kinds in their components: "DialogView", "SettingWinView", "ExitView",
// "InfoWinView".
void RegisterMenuViews();

// The window's view as the kind it needs, or null with the error "<window>: the view at
// <path> is not a <kind>" (a view that failed to load is already reported).
template <class V>
V* ViewAs(WindowView* view, const char* window, const std::string& path, const char* kind) {
    if (!view) return nullptr;
    if (auto* v = dynamic_cast<V*>(view)) return v;
    eng::Log::Error("{}: the view at {} is not a {}", window, path, kind);
    return nullptr;
}
