// Fly mode: the bonus flight above the clouds and the flying levels. This holds the heights
// and the entry points the runner and the pickups call; the flight itself grows here with the
// fly-mode issue.
#pragma once

#include <memory>

#include "engine/core/engine.h"

class FSMState;
class PlayerController;

class FlyModeManager : public eng::Component {
public:
    // The scene's manager; searched for in the scene when none registered itself yet.
    static FlyModeManager* instance();

    // Height of the flying runner: 100.5, or 113.78 on the raised track.
    static float FlyCharacterHeight();
    // Base height of flight pattern items: 99.8, or 113.08 on the raised track.
    static float ItemHeight();

    // Becomes the scene's manager; leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    // Starts a bonus flight (the super-power pickup).
    void StartFlyMode();
    // Ends the flight: the runner is told so.
    void EndFlyMode();
    // The runner's flight state; null until fly mode has its own state.
    static std::unique_ptr<FSMState> CreateFlyState(PlayerController* player);

private:
    static inline FlyModeManager* instance_ = nullptr;
};

// The plane that carries the flying runner.
class PlaneController : public eng::Component {
public:
    static inline PlaneController* instance = nullptr;

    eng::GameObject* plane = nullptr;
    bool isUp = false;
    eng::Vec3 upFrom{0.0f};

    // Becomes `instance`; leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    // The plane rises with the runner from this point.
    void Up(const eng::Vec3& from);
};
