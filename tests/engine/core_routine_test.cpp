// Routines (game time, real time, frames, conditions, children, ownership) and delayed calls.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

using namespace eng;

namespace {
// Has no behaviour of its own. It only gives the tests a component to start routines and delayed
// calls on.
struct Host : Component {};

// Steps until `done` or `maxFrames`; returns the frames stepped.
int StepUntil(Engine& e, const bool& done, int maxFrames) {
    // `done` is a reference that a routine sets during Step, so it is read again before each
    // frame. If it never turns true, the result is maxFrames.
    int n = 0;
    while (!done && n < maxFrames) {
        e.Step();
        ++n;
    }
    return n;
}

// The routine keeps the reference to `done` while it waits, so the caller's variable must live
// until the routine has ended.
Routine WaitGame(float s, bool& done) {
    co_await WaitForSeconds(s);
    done = true;
}
Routine WaitReal(float s, bool& done) {
    co_await WaitForSecondsRealtime(s);
    done = true;
}
}  // namespace

struct ClockCase {
    float timeScale;
    bool realTime;
    int expectFrames;  // -1: still waiting after 600 frames
};

// Readable test names: "scale 0.5, game clock, 120 frames".
void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << "scale " << c.timeScale << ", " << (c.realTime ? "real" : "game") << " clock, ";
    if (c.expectFrames < 0)
        *os << "still waiting";
    else
        *os << c.expectFrames << " frames";
}

class RoutineClocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(RoutineClocks, OneSecondWait) {
    Engine e;  // 60 frames per second
    auto* h = e.CreateObject("H")->AddComponent<Host>();
    // Set before the routine starts, so the whole wait runs at this scale. At 0.5 one game second
    // takes 120 frames. At 0.0001 even 600 frames add up to only 0.001 game seconds, while the
    // real-time wait still takes 60 frames.
    Time::SetTimeScale(GetParam().timeScale);
    bool done = false;
    h->StartCoroutine(GetParam().realTime ? WaitReal(1.0f, done) : WaitGame(1.0f, done));
    int frames = StepUntil(e, done, 600);
    if (GetParam().expectFrames < 0)
        EXPECT_FALSE(done);
    else
        EXPECT_NEAR(frames, GetParam().expectFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RoutineClocks,
                         ::testing::Values(ClockCase{1.0f, false, 60}, ClockCase{0.0f, false, -1},
                                           ClockCase{0.0001f, false, -1}, ClockCase{0.5f, false, 120},
                                           ClockCase{1.0f, true, 60}, ClockCase{0.0f, true, 60},
                                           ClockCase{0.0001f, true, 60}));

TEST(Routines, RunAtOnceToFirstWaitThenFramesAndConditions) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Host>();
    std::vector<uint64_t> marks;
    bool flag = false;
    // A lambda coroutine reaches its captures through the lambda object, so `body` is a named
    // local that outlives the routine. A temporary would be gone by the first resume.
    auto body = [&]() -> Routine {
        marks.push_back(e.time().frameCount);
        co_await WaitFrames(1);
        marks.push_back(e.time().frameCount);
        co_await WaitFrames(3);
        marks.push_back(e.time().frameCount);
        co_await WaitUntil([&] { return flag; });
        marks.push_back(e.time().frameCount);
    };
    h->StartCoroutine(body());
    ASSERT_EQ(marks, (std::vector<uint64_t>{0}));
    for (int i = 0; i < 10; ++i) e.Step();
    // The first mark, 0, was made inside StartCoroutine. One frame later gives 1, three more give
    // 4, and then the condition holds the routine back through frame 10.
    EXPECT_EQ(marks, (std::vector<uint64_t>{0, 1, 4}));
    flag = true;
    e.Step();
    EXPECT_EQ(marks.back(), 11u);
}

TEST(Routines, ChildRoutineRunsToItsEndBeforeParentGoesOn) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Host>();
    std::vector<int> order;
    auto child = [&]() -> Routine {
        order.push_back(1);
        co_await WaitFrames(2);
        order.push_back(2);
    };
    auto parent = [&]() -> Routine {
        order.push_back(0);
        // The child starts at once, so 1 is recorded inside StartCoroutine too. The parent resumes
        // only after the child has recorded 2.
        co_await child();
        order.push_back(3);
    };
    h->StartCoroutine(parent());
    for (int i = 0; i < 5; ++i) e.Step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Routines, EndWithTheirObjectAndOnStop) {
    Engine e;
    GameObject* go = e.CreateObject("H");
    auto* h = go->AddComponent<Host>();
    int ticks = 0;
    // The loop below never leaves its scope, so g is destroyed only when the routine's frame is
    // freed. The counter therefore counts freed frames.
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    int destroyed = 0;
    auto loop = [&]() -> Routine {
        Guard g{&destroyed};
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    h->StartCoroutine(loop());
    e.Step();
    go->SetActive(false);  // deactivating ends the routine and frees its frame
    EXPECT_EQ(destroyed, 1);
    int before = ticks;
    go->SetActive(true);
    e.Step();
    EXPECT_EQ(ticks, before);
    RoutineHandle r = h->StartCoroutine(loop());
    EXPECT_TRUE(e.routines().IsRunning(r));
    h->StopCoroutine(r);
    EXPECT_FALSE(e.routines().IsRunning(r));
    h->StartCoroutine(loop());
    GameObject::Destroy(go);
    // One for each way of ending: deactivating the object, StopCoroutine, and destroying the
    // object.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(e.routines().count(), 0u);
}

TEST(Routines, StopAllFromInsideTheRoutineItself) {
    Engine e;
    auto* h = e.CreateObject("H")->AddComponent<Host>();
    int after = 0;
    auto self = [&]() -> Routine {
        co_await NextFrame();
        // The running code carries on to its next co_await and is never resumed from there, so
        // `after` stays 0.
        h->StopAllCoroutines();  // must not pull its own frame away while running
        co_await NextFrame();
        ++after;
    };
    h->StartCoroutine(self());
    for (int i = 0; i < 4; ++i) e.Step();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e.routines().count(), 0u);
}

TEST(Routines, InactiveObjectCannotStartOne) {
    Engine e;
    LogCapture cap;
    // The old setting is kept and put back at the end, so later tests aren't silenced.
    bool old = Log::SetConsoleQuiet(true);
    auto* h = e.CreateObject("H", nullptr, false)->AddComponent<Host>();
    bool done = false;
    EXPECT_FALSE(h->StartCoroutine(WaitGame(0.1f, done)));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "inactive"));
    Log::SetConsoleQuiet(old);
}

TEST(Invoke, ByNameCancelAndRepeat) {
    Engine e;
    struct Timer : Component {
        int fired = 0;
        void Awake() override { OnMessage("HideStartItem", [this] { ++fired; }); }
    };
    auto* t = e.CreateObject("T")->AddComponent<Timer>();
    t->Invoke("HideStartItem", 0.5f);
    EXPECT_TRUE(t->IsInvoking("HideStartItem"));
    // 29 frames are about 0.48 s, just short of the delay. Two more pass it, at about 0.52 s.
    for (int i = 0; i < 29; ++i) e.Step();
    EXPECT_EQ(t->fired, 0);
    for (int i = 0; i < 2; ++i) e.Step();
    EXPECT_EQ(t->fired, 1);
    EXPECT_FALSE(t->IsInvoking("HideStartItem"));

    t->Invoke("HideStartItem", 0.5f);
    t->CancelInvoke("HideStartItem");
    for (int i = 0; i < 60; ++i) e.Step();
    EXPECT_EQ(t->fired, 1);

    t->InvokeRepeating("HideStartItem", 0.0f, 0.25f);
    for (int i = 0; i < 60; ++i) e.Step();
    // One call from before, plus one each quarter second. Starting at 0, a call may also fall on
    // the very end of the second, hence the tolerance.
    EXPECT_NEAR(t->fired, 1 + 4, 1);
    // Without a name, it cancels the pending calls of this component, the repeating one included.
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking("HideStartItem"));
}

TEST(Invoke, StopsAtTimeScaleZeroAndUnknownNameIsLogged) {
    Engine e;
    LogCapture cap;
    bool old = Log::SetConsoleQuiet(true);
    int fired = 0;
    auto* t = e.CreateObject("T")->AddComponent<Host>();
    // The callable is passed in directly, so "Hide" needs no registered handler.
    t->Invoke("Hide", 0.1f, [&] { ++fired; });
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) e.Step();
    EXPECT_EQ(fired, 0);
    // The pending call was held, not dropped. Ten frames are about 0.17 s, enough for the 0.1 s
    // delay.
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 10; ++i) e.Step();
    EXPECT_EQ(fired, 1);
    t->Invoke("NoSuchMethod", 0.1f);
    // An unknown name is reported by Invoke itself, with no Step in between.
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "NoSuchMethod"));
    Log::SetConsoleQuiet(old);
}
