// The level preview: the level's three missions, the stars already won, the coin reward, and
// the start of the level through the loading scene.
#pragma once

#include <array>
#include <string>

#include "src/menus/menu_views.h"
#include "src/ui/ui_manager.h"

class MissionView : public PopupView {
public:
    eng::UIButton* playBt = nullptr;
    eng::UIButton* closeBt = nullptr;
    std::array<eng::UILabel*, 3> contentLabels{};
    eng::GameObject* getRewardMark = nullptr;
    eng::UILabel* coinLabel = nullptr;
    eng::UILabel* title = nullptr;
    std::array<eng::UISprite*, 3> starTexs{};
    void Bind();
    // Star sprites 0..n-1 on, the rest off.
    void SetStars(int n);
    void SetGetReward(bool got);
    void SetCoin(int n);
    void SetContent(int index, const std::string& text);
};

class MissionWin : public WindowBase {
public:
    MissionView* gameView = nullptr;
    using WindowBase::Show;
    void Show() override;
    // Mission line `index` from the mission text table (type, thing and count as the level
    // table gives them).
    void SetContent(int index, int type, int itemID, int num);
    // Starts the level shown; a level the record has not opened is refused.
    void Play();
    void Close() { Hide(); }
    void OnEscape() override { Close(); }
    int level() const { return level_; }

protected:
    void Register() override;

private:
    int level_ = 0;
};
