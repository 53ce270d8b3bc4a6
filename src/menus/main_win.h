// The main menu over the level map: the hub buttons, their red signs, and the pop-up that
// greets the player on entering (rating, chest hint, boosts, the next level, daily reward).
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "src/ui/ui_manager.h"

namespace eng {
class TouchPicker;
}

class MainWin : public WindowBase {
public:
    WindowView* gameView = nullptr;
    // The level map's input camera, on only while the main menu shows.
    eng::TouchPicker* UICam = nullptr;
    // The map camera's object (the title's backdrop switches it off).
    eng::GameObject* mapCamera = nullptr;

    // Hooks the later windows fill in: the chest window's "a chest is ready or waiting", and
    // the chest tutorial's main-menu hint (with whether it is showing).
    static inline std::function<bool()> boxesCheck;
    static inline std::function<void(eng::GameObject* boxItem, eng::GameObject* staging)> boxTutorialHint;
    static inline std::function<bool()> boxTutorialShowing;

    // Something of the upgrade group can be bought or levelled up now.
    static bool CheckUpdate();
    // The text of the tip a button shows while its window is still to come.
    static std::string ComingSoon(std::string_view what);

    using WindowBase::Show;
    void Show() override;
    void Hide() override;
    void ChildWinBack(WindowBase* child) override;
    void OnEscape() override;
    void CheckRedSign();

    void Back();
    void Character();
    void Shop();
    void Staging();
    void EndlessMode();
    void Setting();
    void Mission();
    void Login();
    // The big button over the map: the preview of the record's next level.
    void PlayNextLevel();

protected:
    void Register() override;

private:
    // Opens `win` (a pop-up or a change), or the "coming soon" tip while the scene has none.
    void Open(WindowBase* win, bool popUp, std::string_view what);
    void RefreshLogin();
    std::array<eng::GameObject*, 3> redSign_{};
    eng::GameObject* login_ = nullptr;
    eng::GameObject* boxItem_ = nullptr;
    eng::GameObject* staging_ = nullptr;
    eng::GameObject* endlessLock_ = nullptr;
};
