// The menu scene's controller: the tables exist, the run's curved-world look is switched off,
// and the first window opens (after a start-up wait on the first visit only).
#pragma once

#include "engine/core/engine.h"

class WindowBase;
namespace eng {
class Camera;
}

class UIScene : public eng::Component {
public:
    static inline UIScene* instance = nullptr;
    // True until the menu scene has started once in this process.
    static inline bool JustEnter = true;

    WindowBase* defaultWin = nullptr;
    eng::Camera* sceneMainCamera = nullptr;
    eng::Camera* objectShowCamera = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine ShowFirstWindow();
    bool inert_ = false;
};
