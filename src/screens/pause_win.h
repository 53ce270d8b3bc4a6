// The pause window: the level's missions with their marks, the daily mission (or the time to
// the next one), and home, settings and resume. The back key resumes.
#pragma once

#include <array>

#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

struct PlayerData;
class CountDownLabel;
namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

class PauseWinView : public WindowView {
public:
    eng::GameObject* homeBt = nullptr;
    eng::GameObject* settingBt = nullptr;
    eng::GameObject* resumeBt = nullptr;
    eng::UISprite* itemNeedIcon = nullptr;
    eng::UILabel* itemNeedTxt = nullptr;
    eng::GameObject* refreshTimeGObj = nullptr;
    eng::GameObject* itemNeedGObj = nullptr;
    CountDownLabel* refreshTimeTxt = nullptr;
    eng::GameObject* missionPanel = nullptr;
    std::array<eng::UILabel*, 3> contentTxt{};
    std::array<eng::UILabel*, 3> finishedContent{};
    std::array<eng::GameObject*, 3> stars{};
    void Bind();
};

class PauseWin : public WindowBase {
public:
    PauseWinView* gameView = nullptr;
    PlayerData* playerData = nullptr;

    PauseWin();
    void Show() override;
    using WindowBase::Show;
    void OnEscape() override { Resume(); }

    void Resume();
    void Setting();
    void Home();

protected:
    void Register() override;
};
