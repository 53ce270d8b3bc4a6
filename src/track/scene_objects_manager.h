// Scene effects of the run that several parts share: the level-clear star effects for now.
#pragma once

#include "engine/core/engine.h"

class SceneObjectsManager : public eng::Component {
public:
    static inline SceneObjectsManager* instance = nullptr;

    eng::GameObject* starEffect = nullptr;  // the level-clear stars, when the scene has them
    bool starShown = false;

    void Awake() override;
    void OnDestroy() override;

    // Shows the level-clear star effects.
    void ShowStar();
    // Hides them again.
    void HideStar();
};
