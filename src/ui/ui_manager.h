// The window manager of a scene: knows every window by name, tracks the current one, switches
// full-screen windows, stacks pop-ups over their callers, routes the back key, and shows the
// tips strip and the tutorial overlays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace eng {
class Camera;
class UILabel;
class UISprite;
}  // namespace eng

class WindowView;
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
    WindowView* view = nullptr;
    WindowBase* callerWin = nullptr;

    // Shows the window (loads the view on first use).
    virtual void Show();
    // Remembers the caller, then shows.
    virtual void Show(WindowBase* caller);
    // Hides the window; a pop-up hands control back to its caller. A window already hidden
    // hands back nothing, so a second Hide never repeats the caller's ChildWinBack.
    virtual void Hide();
    // A pop-up this window opened has closed.
    virtual void ChildWinBack(WindowBase* child) {}
    // The back key while this window is current: hides it.
    virtual void OnEscape() { Hide(); }

    // Sets the view path and the Low-quality release in one call (scene set-up).
    WindowBase* SetView(std::string path, bool releaseOnLowQuality = false);

protected:
    // Connects buttons and looks up parts, once after each load of the view (also when the
    // load failed: `view` is null then).
    virtual void Register() {}
    void LoadView();

private:
    bool triedLoad_ = false;
};

class UIManager : public eng::Component {
public:
    // The scene's manager; searched for in the scene when none registered itself yet.
    static UIManager* instance();

    // The tips strip: its label, the strip object and its background (found on the strip).
    eng::UILabel* tipsLabel = nullptr;
    eng::GameObject* tipsObject = nullptr;
    eng::UISprite* tipsBoardTex = nullptr;
    // The menu background camera and the two background covers.
    eng::Camera* bgCam = nullptr;
    eng::GameObject* blackBG = nullptr;
    eng::GameObject* resultBG = nullptr;
    CameraFade* cameraFade = nullptr;

    // Every window of the game; a scene carries only those it uses.
    WindowBase* playWin = nullptr;
    GameWin* gameWin = nullptr;
    WindowBase* mainWin = nullptr;
    WindowBase* settingWin = nullptr;
    WindowBase* saveMeWin = nullptr;
    WindowBase* pauseWin = nullptr;
    WindowBase* shopWin = nullptr;
    WindowBase* dailyMissionWin = nullptr;
    OpenBoxWin* openBoxWin = nullptr;
    WindowBase* characterWin = nullptr;
    WindowBase* missionWin = nullptr;
    WindowBase* superPowerWin = nullptr;
    WindowBase* uavWin = nullptr;
    WindowBase* skateWin = nullptr;
    WindowBase* boxesWin = nullptr;
    WindowBase* resultWin = nullptr;
    WindowBase* dialogWin = nullptr;
    WindowBase* dialyRewardWin = nullptr;
    WindowBase* exitWin = nullptr;
    WindowBase* infoWin = nullptr;

    WindowBase* currentWin = nullptr;
    eng::GameObject* tutorialBuilding = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Makes the window current and shows it; the previous one is left as it is.
    void ShowWin(WindowBase* win);
    // Hides the current window, then shows the next once the hide has finished. Of two
    // changes asked before the first has finished, only the later shows its window.
    void ChangeToNextWin(WindowBase* win);
    // Shows a pop-up 10 above the current window; touches never reach the windows below it.
    // A window already showing is refused.
    void ShowPopWin(WindowBase* win);
    // Makes the window current again and tells it which pop-up closed.
    void PopWinBack(WindowBase* win);
    // True while a change routine waits for a hide to finish.
    bool isChanging() const { return changing_; }

    // The tips strip with `text`, its background `width` wide, for `seconds` of game time.
    void ShowTips(std::string_view text, int width, float seconds);
    void HideTips();
    // The menu background (and its camera) / the results background on or off.
    void SetUIBG(bool visible);
    void SetResultBG(bool visible);

    // Adds the running tutorial overlay "UI/TutorialRunning" under this object.
    void LoadRunningTutorial();
    // The building hint "UI/TutorialBuilding": the game clock slows to 0.3 for 0.5 s.
    void LoadBuildingTutorial();
    void HideBuildingTutorial();

    // Looks up the tips strip's parts under `strip` (a "UI/Tips" layout, say).
    void AttachTips(eng::GameObject* strip);

private:
    eng::Routine ChangeRoutine(eng::Ref<WindowBase> next, uint64_t serial);
    static inline UIManager* instance_ = nullptr;
    uint64_t changeSerial_ = 0;
    bool changing_ = false;
};
