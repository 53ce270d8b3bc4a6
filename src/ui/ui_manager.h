// The window manager of a scene: knows its windows, tracks the current one and switches
// between them. Windows here carry no view yet; a window with a view path loads it on show.
#pragma once

#include <string>

#include "engine/core/engine.h"

class GameWin;
class OpenBoxWin;
class CameraFade;

// Logic half of a screen; the view is built from `viewTemplatePath` on first show.
class WindowBase : public eng::Component {
public:
    std::string viewTemplatePath;
    bool hideWhenPoorPhone = false;
    bool isShowing = false;
    bool isHiding = false;
    eng::GameObject* view = nullptr;
    WindowBase* callerWin = nullptr;

    // Shows the window (loads the view on first use).
    virtual void Show();
    // Remembers the caller, then shows.
    virtual void Show(WindowBase* caller);
    // Hides the window; a pop-up hands control back to its caller.
    virtual void Hide();
    // A pop-up this window opened has closed.
    virtual void ChildWinBack(WindowBase* child) {}
    // The back key while this window is current: hides it.
    virtual void OnEscape() { Hide(); }

protected:
    // Connects buttons once the view is loaded.
    virtual void Register() {}
    void LoadView();

private:
    bool triedLoad_ = false;
};

class UIManager : public eng::Component {
public:
    // The scene's manager; searched for in the scene when none registered itself yet.
    static UIManager* instance();

    CameraFade* cameraFade = nullptr;
    GameWin* gameWin = nullptr;
    WindowBase* saveMeWin = nullptr;
    WindowBase* pauseWin = nullptr;
    WindowBase* resultWin = nullptr;
    OpenBoxWin* openBoxWin = nullptr;
    WindowBase* currentWin = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Makes the window current and shows it; the previous one is left as it is.
    void ShowWin(WindowBase* win);
    // Hides the current window, then shows the next once the hide has finished.
    void ChangeToNextWin(WindowBase* win);
    // Shows a pop-up over the current window.
    void ShowPopWin(WindowBase* win);
    // Makes the window current again and tells it which pop-up closed.
    void PopWinBack(WindowBase* win);
    // Adds the running tutorial overlay "UI/TutorialRunning" under this object.
    void LoadRunningTutorial();
    // Adds the building tutorial overlay "UI/TutorialBuilding" and slows the game clock to
    // 0.3; half a second of game time later, HideBuildingTutorial.
    void LoadBuildingTutorial();
    // The clock back to 1, the building overlay gone.
    void HideBuildingTutorial();

private:
    eng::Routine ChangeRoutine(eng::Ref<WindowBase> next);
    static inline UIManager* instance_ = nullptr;
    eng::Ref<eng::GameObject> buildingTutorial_;
};
