// The engine: owns the objects of the running scene, the clocks, routines, delayed calls,
// scene switching and the systems (input, physics, animation, UI, audio, render) that plug
// into fixed points of the frame. Step() runs one frame; its comment is the frame order.
//
//   eng::Engine engine;                        // becomes Engine::Current()
//   engine.scenes().Register(1, "Game", BuildGameScene);
//   engine.scenes().LoadScene(1);
//   for (int i = 0; i < 600; ++i) engine.Step();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace eng {

class RoutineScheduler;
class InvokeQueue;
class TraceWriter;

// Marks that component hooks are running, so destruction and scene loads they ask for wait.
class HookScope {
public:
    explicit HookScope(Engine& e);
    ~HookScope();
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

private:
    Engine& e_;
};

// A service that takes part in every frame at fixed points.
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}   // poll the platform, fill input
    virtual void Physics() {}      // trigger events
    virtual void Animate() {}      // after routines, before LateUpdate
    virtual void AfterLate() {}    // UI, audio
    virtual void Render() {}       // draw and present
    virtual void EndFrame() {}     // after destruction and scene change
    virtual void SceneUnloaded() {}  // the old scene's objects are gone
};

// Progress of a scene load in the background.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    explicit SceneManager(Engine& e) : engine_(e) {}

    void Register(int index, std::string name, Builder build);
    bool IsRegistered(int index) const;
    // Replaces the current scene: now when outside a frame, else at the end of this frame.
    bool LoadScene(int index);
    // Replaces the current scene a frame or more later; progress rises to 0.9, then done.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    int activeSceneIndex() const { return active_; }
    const std::string& activeSceneName() const;
    int loadCount() const { return loads_; }

private:
    friend class Engine;
    struct Entry {
        int index;
        std::string name;
        Builder build;
    };
    const Entry* FindEntry(int index) const;
    void EndOfFrame();
    void Activate(int index);

    Engine& engine_;
    std::vector<Entry> entries_;
    int active_ = -1;
    int pending_ = -1;
    int loads_ = 0;
    std::shared_ptr<AsyncOperation> async_;
    int asyncIndex_ = -1;
    int asyncFrames_ = 0;
};

struct EngineConfig {
    bool fixedStep = true;        // headless: each frame advances by fixedDelta
    float fixedDelta = 1.0f / 60.0f;
    float maximumDeltaTime = 0.1f;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently created and still alive.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame.
    void Step();
    // Tears the scene down now (OnDisable, OnDestroy), while the systems are still alive;
    // the destructor does it otherwise.
    void Shutdown();
    // Runs frames until `frames` have passed or Quit was called.
    void Run(uint64_t frames);
    bool inFrame() const { return inFrame_; }
    // True while component hooks run: destruction and scene loads asked for then wait.
    bool inHook() const { return hookDepth_ > 0; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
    void Destroy(GameObject* go, float delay = 0.0f);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);
    void DontDestroyOnLoad(GameObject* go);
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    size_t objectCount() const { return objects_.size(); }
    // Calls f(GameObject&) for every live object without a parent (the scene's roots).
    template <class F>
    void ForEachRoot(F&& f) {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (GameObject* o = objects_[i].get(); !o->destroyPending_ && !o->transform().parent()) f(*o);
    }

    void AddSystem(System* s);
    void RemoveSystem(System* s);

    // Delivers OnApplicationPause to every component (the app lost or regained focus).
    void SendApplicationPause(bool paused);
    // Delivers OnApplicationQuit to every component and ends Run().
    void Quit();
    bool quitRequested() const { return quit_; }

    // The real clock the engine reads when not in fixed-step mode (seconds, monotonic).
    void SetRealClock(std::function<double()> clock) { realClock_ = std::move(clock); }
    // A replay of a session that ran on the real clock: the length each frame had, by frame
    // number (from 1); a frame it has no length for runs as it would have.
    void SetFrameLengths(std::function<bool(uint64_t frame, double& seconds)> lengths) { frameLengths_ = std::move(lengths); }
    // The real time the last frame advanced by, before any clamp or time scale (a recording
    // of a session on the real clock writes it).
    double lastRealDelta() const { return lastRealDelta_; }
    void SetFixedStep(bool fixed, float delta);
    const EngineConfig& config() const { return cfg_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    InvokeQueue& invokes() { return *invokes_; }
    // Per-frame trace lines; null until opened.
    TraceWriter* trace() { return trace_.get(); }
    void SetTrace(std::unique_ptr<TraceWriter> t);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class HookScope;
    void Register(Component* c);
    void MergePending();
    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroyed();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void UnloadSceneObjects();
    void Compact();
    // Start comes to a component the first frame after it was first enabled.
    void QueueStart(Component* c);
    // Forgets a destroyed component in the frame lists; batched while destruction runs.
    void Forget(Component* c);
    void FlushForgotten();

    EngineConfig cfg_;
    TimeState time_;
    SceneManager scenes_{*this};
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<InvokeQueue> invokes_;
    std::unique_ptr<TraceWriter> trace_;
    std::function<double()> realClock_;
    std::function<bool(uint64_t, double&)> frameLengths_;
    double realStart_ = -1.0;
    double lastRealDelta_ = 0.0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // sorted by (executionOrder, creation)
    std::vector<Component*> pending_;     // created since the last merge
    std::vector<Component*> frame_;       // the ones with frame calls, in the same order
    std::vector<Ref<Component>> starts_;  // enabled and not started yet
    std::vector<Ref<Component>> startBatch_;
    std::vector<Component*> forgotten_;   // destroyed in the current destruction batch
    int destroyDepth_ = 0;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<GameObject>> destroyBatch_;  // reused while flushing the queue
    std::vector<Ref<Component>> componentQueue_;
    std::vector<Ref<Component>> componentBatch_;
    struct TimedDestroy {
        Ref<GameObject> go;
        double at;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<System*> systems_;
    uint64_t seq_ = 0;
    bool inFrame_ = false;
    bool shutDown_ = false;
    int hookDepth_ = 0;  // > 0 while component hooks run
    bool quit_ = false;
    bool dirtyComponents_ = false;
};

template <class T>
T* Engine::FindObjectOfType() const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroyed())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace eng
