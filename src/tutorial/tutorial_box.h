// The chest tutorial of the menu scene: the first time a chest waits, the screen darkens
// around the main menu's chest button, then around the chest window's unlock button, with a
// hand pointing at it, until the player has started to unlock a chest. Its overlay is
// "UI/TutorialBox" (the dark background `bgPanel`, the panel `btPanel` drawn above it and the
// hand `clickTex`).
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

class TutorialBox : public eng::Component {
public:
    static inline TutorialBox* instance = nullptr;
    static inline bool isShowingTutorial = false;

    eng::GameObject* clickTex = nullptr;
    eng::GameObject* btPanel = nullptr;
    eng::GameObject* bgPanel = nullptr;
    eng::GameObject* obj = nullptr;  // the highlighted object
    eng::GameObject* bt = nullptr;   // the button pointed at

    void Awake() override;
    void OnDestroy() override;

    // Main menu: highlight the chest area and point at the chest button.
    void ShowMainWainClick(eng::GameObject* highLightObj, eng::GameObject* clickBt);
    // The chest window opened: give the menu's button back; the panels stay up.
    void OnBoxClick();
    // The chest window's unlock button of the first waiting chest; none ends the tutorial.
    void ShowBoxWin(eng::UIButton* openBt);
    // The unlock button was pressed: the tutorial is over for good.
    void OnOpenClick();

    // Builds the overlay under `parent` and hooks it to the main menu and the chest window.
    static TutorialBox* AddToScene(eng::Transform& parent);

private:
    void PointAt(eng::GameObject* button);
    void HighLight(eng::GameObject* target);
    void Undo();
    void Finish();

    eng::Transform* objParent_ = nullptr;
    eng::UIButton* openBt_ = nullptr;
    eng::EventId openClick_{};
};
