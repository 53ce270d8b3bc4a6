// Scene effects of the run that several parts share: the explosion, the drone's aiming
// marker and the level-clear stars. Made once with the scene; shown and hidden, never created
// while running.
#pragma once

#include "engine/core/engine.h"

class SceneObjectsManager : public eng::Component {
public:
    static inline SceneObjectsManager* instance = nullptr;

    eng::GameObject* boom = nullptr;     // the explosion (hides itself when its burst is over)
    eng::GameObject* target = nullptr;   // the aiming marker
    eng::GameObject* bgStar = nullptr;   // level-clear effects
    eng::GameObject* bigStar = nullptr;
    bool targetOn = false;
    bool starShown = false;
    // The middle of the marker's frame, in the marker's own space.
    static constexpr eng::Vec3 kAimCentre{0.0f, 2.9f, -0.6f};

    // Builds the effects (the explosion only above Low quality).
    void Awake() override;
    void OnDestroy() override;

    // The explosion at (x, y + 1, z).
    void ShowBoom(float x, float y, float z);
    // The marker on `owner`, unless it is already shown elsewhere.
    void SetOnTarget(eng::GameObject* owner);
    // Hides the marker (it stays under its last owner).
    void RemoveTarget();
    // Tells the HUD where the marker is on screen (or that it is gone).
    void LateUpdate() override;
    // Shows the level-clear star effects (not on Low quality).
    void ShowStar();
    // Hides them again.
    void HideStar();

private:
    bool aimSent_ = false;
};
