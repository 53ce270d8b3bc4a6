// Fly mode: the bonus flight above the clouds (the super-power pickup) and the flying levels.
// The manager keeps the cloud floor under the plane and starts and ends bonus flights; the
// plane and its propeller are shown and animated by PlaneController and Propeller.
//
//   FlyModeManager::instance()->StartFlyMode();   // the pickup: rise, fly, come down
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "src/track/my_queue.h"

class FSMState;
class ItemPool;
class PlayerController;
namespace eng {
class Animation;
struct Template;
}  // namespace eng

class FlyModeManager : public eng::Component {
public:
    // The scene's manager; searched for in the scene when none registered itself yet.
    static FlyModeManager* instance();
    static constexpr float CloudLength = 30.0f;
    static constexpr int kCloudCount = 10;

    // Height of the flying runner: 100.5, or 113.78 on the raised track.
    static float FlyCharacterHeight();
    // Base height of flight pattern items: 99.8, or 113.08 on the raised track.
    static float ItemHeight();
    // Height of the cloud floor: 95.5, or 108.78 on the raised track.
    static float CloudHeight();

    const eng::Template* cloudTemplate = nullptr;
    std::unique_ptr<ItemPool> cloudPool;
    MyQueue<eng::GameObject*> activeCloudQueue{kCloudCount};
    float checkPos = 0.0f;
    float nextPos = 0.0f;
    bool isOnSlop = false;
    eng::Transform* cameraTransform = nullptr;

    FlyModeManager();
    ~FlyModeManager() override;
    void Awake() override;
    // A flying level starts its flight here, after every object of the scene exists.
    void Start() override;
    // Moves the oldest cloud ahead once the camera is 30 units past it.
    void Update() override;
    void OnDestroy() override;

    // Starts a bonus flight; false (and nothing changes) unless the runner runs on the ground.
    bool StartFlyMode();
    // The flight time is over: the runner is told so.
    void EndFlyMode();
    // The descent begins: clouds away, the street back, camera and plane down.
    void StartDown();
    // A revive during a bonus flight: back on the street at once, nothing counted.
    void AbortFlight();
    // Clouds are in place and recycled (a flight is on).
    bool working() const { return working_; }
    int CloudCount() const { return activeCloudQueue.Count(); }
    // The world moved back by dz: so do the z values the cloud floor remembers.
    void OnWorldShift(float dz);

    // The runner's flight phase ("Up", "Lerp", "Mid", "SlowDown", "Down"), "-" when not flying.
    static const char* FlightPhaseText();
    // The runner's flight state.
    static std::unique_ptr<FSMState> CreateFlyState(PlayerController* player);

private:
    void MakeClouds();
    void FindCamera();
    void LayCloudFloor();
    void LayCloud();
    void ReturnClouds();
    static inline FlyModeManager* instance_ = nullptr;
    bool working_ = false;
};

// The plane that carries the flying runner: rises with it, carries it, sets it down.
class PlaneController : public eng::Component {
public:
    static inline PlaneController* instance = nullptr;
    static constexpr const char* kClipPath = "modes/plane_clips.json";

    eng::GameObject* plane = nullptr;
    eng::Animation* planeAnim = nullptr;
    bool isUp = false;  // between Up() and FinishDown()
    eng::Vec3 upFrom{0.0f};

    void Awake() override;
    // Shown on the runner in a flying level, hidden otherwise.
    void Start() override;
    void OnDestroy() override;

    // Flying level: on the runner from the start.
    void Show();
    // The plane rises with the runner from this point ("SummonUP").
    void Up(const eng::Vec3& from);
    // Up in the sky: the plane now rides with the runner.
    void FinishUp();
    // Down to the street with the runner ("SummonDown").
    void StartDown();
    // Landed: the plane is hidden.
    void FinishDown();

    // The plane controller of the run scene: holder with the clips, the plane and its propeller.
    static PlaneController* Build(eng::Engine& e);

private:
    void PlayClip(const char* name);
    eng::Transform* Runner() const;
};

// Spins the propeller about its own up axis.
class Propeller : public eng::Component {
public:
    float rotationSpeed = 360.0f;
    void Update() override;
};
