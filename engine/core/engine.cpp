// The engine's frame, object ownership, destruction and scene switching.
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/instances.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/trace.h"

namespace eng {

HookScope::HookScope(Engine& e) : e_(e) { ++e_.hookDepth_; }
HookScope::~HookScope() { --e_.hookDepth_; }

Engine::Engine(EngineConfig cfg)
    : cfg_(cfg),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      invokes_(std::make_unique<InvokeQueue>(time_)) {
    time_.maximumDeltaTime = cfg.maximumDeltaTime;
    objects_.reserve(1024);
    components_.reserve(2048);
    frame_.reserve(1024);
    starts_.reserve(256);
    startBatch_.reserve(256);
    destroyQueue_.reserve(64);
    destroyBatch_.reserve(64);
    Instances<Engine>::Add(this);
}

Engine::~Engine() {
    Shutdown();
    Instances<Engine>::Remove(this);
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    inFrame_ = true;  // hooks that ask for destruction now get it deferred, then dropped
    HookScope scope(*this);
    routines_->Clear();
    // Index loops throughout: a hook may create objects (an effect spawned on destroy).
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_) continue;
        o->destroyPending_ = true;
        for (size_t j = 0; j < o->components_.size(); ++j)
            if (Component* c = o->components_[j].get(); c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
    }
    for (size_t i = 0; i < objects_.size(); ++i)
        for (size_t j = 0; j < objects_[i]->components_.size(); ++j)
            if (Component* c = objects_[i]->components_[j].get(); c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
    components_.clear();
    frame_.clear();
    starts_.clear();
    pending_.clear();
    destroyQueue_.clear();
    componentQueue_.clear();
    objects_.clear();
}

Engine& Engine::Current() {
    assert(Instances<Engine>::Current() && "no engine alive");
    return *Instances<Engine>::Current();
}
Engine* Engine::CurrentOrNull() { return Instances<Engine>::Current(); }

void Engine::SetFixedStep(bool fixed, float delta) {
    cfg_.fixedStep = fixed;
    cfg_.fixedDelta = delta;
}

// One frame, in this order:
//   1. clocks advance (fixed step headless, real time clamped on the desktop)
//   2. systems: platform events and input (BeginFrame)
//   3. Start, once, for every component enabled since the last frame
//   4. systems: physics trigger events (Physics)
//   5. Update of every active, enabled component, lowest executionOrder first
//      (the run controller, then track sequencer, item spawner, block placer, then the rest)
//   6. routines whose wait is over, then due delayed calls
//   7. systems: animation sampling (Animate)
//   8. LateUpdate, same order (coin flights and shadow, the camera last)
//   9. systems: UI and audio (AfterLate), then drawing (Render)
//  10. end of frame: destructions, scene change, trace line, systems' EndFrame
void Engine::Step() {
    inFrame_ = true;
    double realDelta = cfg_.fixedDelta;
    if (double recorded = 0.0; frameLengths_ && frameLengths_(time_.frameCount + 1, recorded)) {
        realDelta = recorded;
        time_.realtime += realDelta;
    } else if (!cfg_.fixedStep && realClock_) {
        double now = realClock_();
        // Picks up where the clock stands, so switching from fixed steps never runs it back.
        if (realStart_ < 0) realStart_ = now - time_.realtime - cfg_.fixedDelta;
        double real = now - realStart_;
        realDelta = real - time_.realtime;
        time_.realtime = real;
    } else {
        time_.realtime += realDelta;
    }
    lastRealDelta_ = realDelta;
    time_.Advance(realDelta);

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
    MergePending();
    RunStarts();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Physics();
    RunUpdates(false);
    routines_->Tick();
    invokes_->Tick();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate();
    RunUpdates(true);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

    FlushDestroyed();
    scenes_.EndOfFrame();
    if (trace_) trace_->EndFrame(*this);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
    inFrame_ = false;
}

void Engine::Run(uint64_t frames) {
    for (uint64_t i = 0; i < frames && !quit_; ++i) Step();
}

GameObject* Engine::CreateObject(std::string name, Transform* parent, bool active) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* go = objects_.back().get();
    go->activeSelf_ = active;
    go->activeInHierarchy_ = active;
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

void Engine::Register(Component* c) {
    c->seq_ = ++seq_;
    pending_.push_back(c);
}

void Engine::MergePending() {
    if (pending_.empty() && !dirtyComponents_) return;
    if (dirtyComponents_) Compact();
    auto before = [](Component* a, Component* b) {
        int oa = a->executionOrder(), ob = b->executionOrder();
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    };
    for (Component* c : pending_) {
        components_.insert(std::upper_bound(components_.begin(), components_.end(), c, before), c);
        if (c->UsesFrameCalls()) frame_.insert(std::upper_bound(frame_.begin(), frame_.end(), c, before), c);
    }
    pending_.clear();
}

void Engine::Compact() {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    frame_.erase(std::remove(frame_.begin(), frame_.end(), nullptr), frame_.end());
    dirtyComponents_ = false;
}

void Engine::QueueStart(Component* c) {
    if (!c->started_) starts_.emplace_back(c);
}

// Those enabled since the last frame, in frame order; ones enabled while these start wait
// for the next frame, as they always did.
void Engine::RunStarts() {
    if (starts_.empty()) return;
    startBatch_.swap(starts_);
    std::sort(startBatch_.begin(), startBatch_.end(), [](const Ref<Component>& x, const Ref<Component>& y) {
        Component *a = x.get(), *b = y.get();
        if (!a || !b) return a && !b;
        int oa = a->executionOrder(), ob = b->executionOrder();
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    });
    for (auto& r : startBatch_) {
        Component* c = r.get();
        if (c && !c->started_ && c->isActiveAndEnabled() && !c->owner_->destroyPending_) {
            c->started_ = true;
            c->Start();
        }
    }
    startBatch_.clear();
}

void Engine::Forget(Component* c) {
    forgotten_.push_back(c);
    if (destroyDepth_ == 0) FlushForgotten();
}

// One pass over the frame lists for the whole batch: a scene of thousands of parts unloads
// in linear time. Objects destroyed in the batch are freed here too.
void Engine::FlushForgotten() {
    if (!forgotten_.empty()) {
        std::sort(forgotten_.begin(), forgotten_.end());
        auto gone = [&](Component* c) { return c && std::binary_search(forgotten_.begin(), forgotten_.end(), c); };
        for (auto& slot : components_)
            if (gone(slot)) slot = nullptr;
        for (auto& slot : frame_)
            if (gone(slot)) slot = nullptr;
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(), gone), pending_.end());
        forgotten_.clear();
        dirtyComponents_ = true;
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return p->removed_; }), objects_.end());
}

void Engine::RunUpdates(bool late) {
    for (size_t i = 0; i < frame_.size(); ++i) {
        Component* c = frame_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled() || c->owner_->destroyPending_) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyPending_) return;
    if (delay > 0.0f) {
        timedDestroy_.push_back({Ref<GameObject>(go), time_.time + delay});
        return;
    }
    // Outside a frame destruction is immediate, except from inside a hook: the caller's
    // stack may still hold the object (a duplicate service removing itself in Awake).
    if (!inFrame_ && hookDepth_ == 0) {
        DestroyNow(go);
        return;
    }
    for (auto& r : destroyQueue_)
        if (r.get() == go) return;
    destroyQueue_.emplace_back(go);  // a Ref: the object may still go another way first
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // Like objects, a component goes at the end of the frame: code running on it (its own
    // Update, a routine) must not find itself freed.
    if (inFrame_ || hookDepth_ > 0) {
        for (auto& r : componentQueue_)
            if (r.get() == c) return;
        componentQueue_.emplace_back(c);
        return;
    }
    DestroyComponentNow(c);
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->owner_;
    {
        HookScope scope(*this);
        c->destroyed_ = true;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    routines_->StopAll(c);
    invokes_->CancelAll(c);
    // Forgotten at once: the component is freed below.
    for (auto& slot : components_)
        if (slot == c) slot = nullptr;
    for (auto& slot : frame_)
        if (slot == c) slot = nullptr;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), c), pending_.end());
    dirtyComponents_ = true;
    auto& list = go->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    Transform::TouchTree();
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go && !go->destroyPending_) DestroyNow(go);
}

void Engine::DestroyNow(GameObject* go) {
    Ref<GameObject> self(go);
    ++destroyDepth_;
    struct Done {
        Engine& e;
        ~Done() {
            if (--e.destroyDepth_ == 0) e.FlushForgotten();
        }
    } done{*this};
    {
        HookScope scope(*this);  // what the hooks below ask to destroy or load waits
        // Children first, so a parent's OnDestroy sees its children already gone.
        while (!go->transform_.children_.empty()) DestroyNow(go->transform_.children_.back()->owner_);
        go->destroyPending_ = true;
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (Component* c = go->components_[i].get(); c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (Component* c = go->components_[i].get(); c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
    }
    if (!self) return;
    for (auto& c : go->components_) {
        routines_->StopAll(c.get());
        invokes_->CancelAll(c.get());
        Forget(c.get());
    }
    go->transform_.SetParent(nullptr, false);
    Transform::TouchTree();  // a root object leaves too, though it had no parent to leave
    go->removed_ = true;  // freed when the batch is flushed
}

void Engine::FlushDestroyed() {
    if (!timedDestroy_.empty()) {
        for (auto& t : timedDestroy_)
            if (t.go && time_.time >= t.at) {
                GameObject* go = t.go.get();
                t.go.reset();
                bool queued = false;
                for (auto& r : destroyQueue_) queued = queued || r.get() == go;
                if (!queued) destroyQueue_.emplace_back(go);
            }
        timedDestroy_.erase(std::remove_if(timedDestroy_.begin(), timedDestroy_.end(),
                                           [](const TimedDestroy& t) { return !t.go; }),
                            timedDestroy_.end());
    }
    // A hook may queue more destructions; keep going until both queues are empty.
    while (!componentQueue_.empty() || !destroyQueue_.empty()) {
        componentBatch_.swap(componentQueue_);
        for (auto& r : componentBatch_)
            if (Component* c = r.get(); c && !c->destroyed_) DestroyComponentNow(c);
        componentBatch_.clear();
        destroyBatch_.swap(destroyQueue_);
        for (auto& r : destroyBatch_)
            if (GameObject* go = r.get(); go && !go->destroyPending_) DestroyNow(go);
        destroyBatch_.clear();
    }
    if (dirtyComponents_) Compact();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    go->transform_.root()->owner_->keepOnLoad_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}
GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}
std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void Engine::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void Engine::RemoveSystem(System* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// Only components that are awake on live objects hear about the app: one whose Awake has not
// run yet has nothing to save.
void Engine::SendApplicationPause(bool paused) {
    HookScope scope(*this);
    for (size_t i = 0; i < objects_.size(); ++i)
        for (size_t j = 0; j < objects_[i]->components_.size(); ++j)
            if (Component* c = objects_[i]->components_[j].get();
                c->awoken_ && !c->destroyed_ && !objects_[i]->destroyPending_)
                c->OnApplicationPause(paused);
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    HookScope scope(*this);
    for (size_t i = 0; i < objects_.size(); ++i)
        for (size_t j = 0; j < objects_[i]->components_.size(); ++j)
            if (Component* c = objects_[i]->components_[j].get();
                c->awoken_ && !c->destroyed_ && !objects_[i]->destroyPending_)
                c->OnApplicationQuit();
}

void Engine::SetTrace(std::unique_ptr<TraceWriter> t) { trace_ = std::move(t); }

void Engine::UnloadSceneObjects() {
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->keepOnLoad_) roots.emplace_back(o.get());
    bool was = inFrame_;
    inFrame_ = false;
    ++destroyDepth_;  // one batch for the whole scene
    for (auto& r : roots)
        if (GameObject* go = r.get(); go && !go->destroyPending_) DestroyNow(go);
    --destroyDepth_;
    FlushForgotten();
    inFrame_ = was;
    // What was queued for the old scene's objects is gone with them; kept objects keep theirs.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [](auto& r) { return !r; }),
                        destroyQueue_.end());
    componentQueue_.erase(
        std::remove_if(componentQueue_.begin(), componentQueue_.end(), [](auto& r) { return !r; }),
        componentQueue_.end());
    timedDestroy_.erase(std::remove_if(timedDestroy_.begin(), timedDestroy_.end(),
                                       [](const TimedDestroy& t) { return !t.go; }),
                        timedDestroy_.end());
    if (dirtyComponents_) Compact();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloaded();
}

// ---- scenes ----

void SceneManager::Register(int index, std::string name, Builder build) {
    for (auto& e : entries_)
        if (e.index == index) {
            e = {index, std::move(name), std::move(build)};
            return;
        }
    entries_.push_back({index, std::move(name), std::move(build)});
}

const SceneManager::Entry* SceneManager::FindEntry(int index) const {
    for (auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}
bool SceneManager::IsRegistered(int index) const { return FindEntry(index) != nullptr; }

const std::string& SceneManager::activeSceneName() const {
    static const std::string none;
    const Entry* e = FindEntry(active_);
    return e ? e->name : none;
}

bool SceneManager::LoadScene(int index) {
    if (!FindEntry(index)) {
        Log::Error("Scene {} couldn't be loaded because it has not been added to the build settings", index);
        return false;
    }
    if (engine_.inFrame() || engine_.inHook())
        pending_ = index;  // the caller's hook may still hold objects of the current scene
    else
        Activate(index);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    if (!FindEntry(index)) {
        Log::Error("Scene {} couldn't be loaded because it has not been added to the build settings", index);
        return nullptr;
    }
    async_ = std::make_shared<AsyncOperation>();
    asyncIndex_ = index;
    asyncFrames_ = 0;
    return async_;
}

void SceneManager::EndOfFrame() {
    if (async_) {
        // Loading "takes" two frames, then waits for permission to switch.
        ++asyncFrames_;
        async_->progress = asyncFrames_ >= 2 ? 0.9f : 0.45f;
        if (asyncFrames_ >= 2 && async_->allowSceneActivation) {
            auto op = std::move(async_);
            Activate(asyncIndex_);
            op->progress = 1.0f;
            op->isDone = true;
            return;
        }
    }
    if (pending_ >= 0) {
        int idx = std::exchange(pending_, -1);
        Activate(idx);
    }
}

void SceneManager::Activate(int index) {
    const Entry* e = FindEntry(index);
    if (!e) return;
    // Copies: the unload's hooks and the builder may register scenes.
    Builder build = e->build;
    std::string name = e->name;
    engine_.UnloadSceneObjects();
    active_ = index;
    ++loads_;
    Log::Info("Load scene {} ({})", index, name);
    build(engine_);
    engine_.FlushDestroyed();  // what the builder's hooks asked to remove
}

}  // namespace eng
