// Regression tests for engine core and input faults: destruction from hooks, routines stopped
// around their children, engines out of order, quick taps, exact recordings.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scheduler.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"

using namespace eng;

namespace {
struct Idle : Component {};

// Destroys another component in its Update, then looks whether it is still there.
struct Killer : Component {
    Component* victim = nullptr;
    bool aliveRightAfter = false;
    void Update() override {
        if (!victim) return;
        Ref<Component> r(victim);
        GameObject::Destroy(victim);
        aliveRightAfter = static_cast<bool>(r);
        victim = nullptr;
    }
};

// Asks for another scene from Awake; notes whether it was destroyed while still waking.
struct Loader : Component {
    static inline bool inAwake = false;
    static inline bool destroyedWhileAwake = false;
    void Awake() override {
        inAwake = true;
        engine().scenes().LoadScene(2);
        inAwake = false;
    }
    void OnDestroy() override {
        if (inAwake) destroyedWhileAwake = true;
    }
};

Routine StopsEverything(Component* c) {
    c->StopAllCoroutines();
    co_return;
}
Routine Parent(Component* c, bool& ranOn) {
    co_await StopsEverything(c);
    ranOn = true;
}

}  // namespace

// Destroying a component during a frame deletes it on the spot (Engine::Destroy(Component*)),
// although destruction is promised for the end of the frame; a component that destroys
// itself in Update or in a routine runs on in freed memory.
TEST(Review, DestroyedComponentLivesUntilTheEndOfTheFrame) {
    Engine e;
    auto* k = e.CreateObject("K")->AddComponent<Killer>();
    Component* v = e.CreateObject("V")->AddComponent<Idle>();
    k->victim = v;
    Ref<Component> rv(v);
    e.Step();
    EXPECT_TRUE(k->aliveRightAfter);
    EXPECT_FALSE(rv);  // gone once the frame has ended
}

// LoadScene outside a frame switches at once even from inside a component hook, so the
// object whose Awake asked for it is destroyed under its own AddComponent call.
TEST(Review, LoadSceneFromAwakeOutsideAFrameWaitsForTheHookToReturn) {
    Engine e;
    e.scenes().Register(1, "First", [](Engine& en) { en.CreateObject("L")->AddComponent<Loader>(); });
    e.scenes().Register(2, "Second", [](Engine& en) { en.CreateObject("S"); });
    e.scenes().LoadScene(1);
    EXPECT_FALSE(Loader::destroyedWhileAwake);
    e.Step();
    EXPECT_EQ(e.scenes().activeSceneIndex(), 2);
}

// Destroy during a frame queues a raw pointer; DestroyImmediate of the same object (or of its
// parent) then frees it, and FlushDestroyed reads the freed object to make a Ref of it.
TEST(Review, DestroyImmediateAfterDestroyInTheSameFrameIsSafe) {
    struct Both : Component {
        GameObject* target = nullptr;
        void Update() override {
            if (!target) return;
            GameObject::Destroy(target);
            engine().DestroyImmediate(target);
            target = nullptr;
        }
    };
    Engine e;
    auto* b = e.CreateObject("B")->AddComponent<Both>();
    b->target = e.CreateObject("T");
    e.Step();
    EXPECT_EQ(e.Find("T"), nullptr);
}

// Loading a scene drops every timed destruction, also those of objects kept across loads.
TEST(Review, TimedDestroyOfAKeptObjectSurvivesASceneLoad) {
    Engine e;
    e.scenes().Register(1, "One", [](Engine&) {});
    GameObject* kept = e.CreateObject("Kept");
    GameObject::DontDestroyOnLoad(kept);
    Ref<GameObject> r(kept);
    GameObject::Destroy(kept, 0.5f);
    e.scenes().LoadScene(1);
    ASSERT_TRUE(r);  // kept across the load
    for (int i = 0; i < 60; ++i) e.Step();
    EXPECT_FALSE(r);  // ... but still destroyed after its half second
}

// Pause and quit reach every component, also those of inactive objects that never had Awake:
// a hook runs before the first hook of the lifecycle.
TEST(Review, QuitDoesNotReachAComponentBeforeItsAwake) {
    struct Saver : Component {
        bool awoken = false;
        bool quitBeforeAwake = false;
        void Awake() override { awoken = true; }
        void OnApplicationQuit() override {
            if (!awoken) quitBeforeAwake = true;
        }
    };
    Engine e;
    auto* s = e.CreateObject("Saver", nullptr, false)->AddComponent<Saver>();
    e.Step();
    e.Quit();
    EXPECT_FALSE(s->quitBeforeAwake);
}

// The engine's destructor walks its object list with iterators while OnDestroy hooks may add
// objects (an effect spawned on destruction); once the list must grow the walk reads freed memory.
TEST(Review, OnDestroyThatSpawnsAnObjectAtEngineTeardownIsSafe) {
    struct Spawner : Component {
        void OnDestroy() override { engine().CreateObject("Puff"); }
    };
    {
        Engine e;
        e.CreateObject("S")->AddComponent<Spawner>();
        while (e.objectCount() < 1024) e.CreateObject("Filler");  // the list's first capacity
    }
    SUCCEED();
}

// Engines restore the previously current engine on destruction, even when that one is
// already gone: destroying two engines out of creation order leaves Current() dangling.
TEST(Review, CurrentEngineDoesNotDangleAfterOutOfOrderDestruction) {
    Engine* before = Engine::CurrentOrNull();
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    Engine* aPtr = a.get();
    a.reset();
    b.reset();
    EXPECT_NE(Engine::CurrentOrNull(), aPtr);
    EXPECT_EQ(Engine::CurrentOrNull(), before);
}

// A routine awaiting a child that stops its owner's routines keeps running past the
// co_await, though it was stopped.
TEST(Review, StoppedParentRoutineDoesNotRunOnAfterItsChild) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Idle>();
    bool ranOn = false;
    h->StartCoroutine(Parent(h, ranOn));
    e.Step();
    EXPECT_FALSE(ranOn);
}

// Every due InvokeRepeating call copies its std::function (and the named handler is copied
// again in CallMessage): heap allocations in every steady-state frame.
TEST(Review, RepeatingInvokeDoesNotAllocateInSteadyFrames) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Idle>();
    auto count = [&e](int frames) {
        uint64_t before = bench::AllocCount();
        for (int i = 0; i < frames; ++i) e.Step();
        return bench::AllocCount() - before;
    };
    for (int i = 0; i < 10; ++i) e.Step();
    EXPECT_EQ(count(60), 0u);  // an idle frame allocates nothing
    int calls = 0;
    h->OnMessage("Tick", [&calls] { ++calls; });
    h->InvokeRepeating("Tick", 0.0f, 1.0f / 120.0f);  // due every frame
    for (int i = 0; i < 10; ++i) e.Step();             // warm up
    EXPECT_EQ(count(60), 0u);
    EXPECT_GT(calls, 60);
}

// Stopping a routine by its handle leaves the child it is waiting for running.
TEST(Review, StoppingAParentRoutineEndsTheChildItAwaits) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Idle>();
    bool childFinished = false;
    auto child = [](bool& done) -> Routine {
        co_await WaitFrames(3);
        done = true;
    };
    auto parent = [](Routine c) -> Routine { co_await std::move(c); };
    RoutineHandle p = h->StartCoroutine(parent(child(childFinished)));
    ASSERT_TRUE(p);
    e.Step();
    h->StopCoroutine(p);
    for (int i = 0; i < 6; ++i) e.Step();
    EXPECT_FALSE(childFinished);
}

// A finger that goes down and up within one frame (a touchpad tap, a fast click) never
// reports began: the up overwrites the phase before anyone reads it, and the tap is lost.
TEST(Review, TouchDownAndUpInOneFrameStillReportsBegan) {
    Engine e;
    InputSystem in(e);
    in.Push({InputEvent::Kind::Down, 0, 100, 200, 0});
    in.Push({InputEvent::Kind::Up, 0, 100, 200, 0});
    e.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    bool sawBegan = Input::GetTouch(0).phase == TouchPhase::Began;
    e.Step();
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) sawBegan = true;
    EXPECT_TRUE(sawBegan);
}

// The recorder prints numbers with six significant digits, so a recorded session does not
// replay the values it received (tilt from a gamepad, fractional touch positions).
TEST(Review, RecordedInputReplaysTheSameValues) {
    InputEvent ev{InputEvent::Kind::Accel, 0, 0.2f, 0.0f, -0.97979589f};
    InputEvent mv{InputEvent::Kind::Move, 0, 1234.5678f, 17.0625f, 0.0f};
    std::string text = InputRecorder::Format(1, ev) + InputRecorder::Format(1, mv);
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse(text, err)) << err;
    ASSERT_EQ(s.events().size(), 2u);
    EXPECT_EQ(s.events()[0].ev.z, ev.z) << text;
    EXPECT_EQ(s.events()[1].ev.x, mv.x) << text;
}
