// Clip playback: play at once, cross-fades, time and speed, wrap modes, events, transform clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace eng;

namespace {
// The length of one engine step in seconds; the frame counts in these tests are converted to clip
// time with it.
constexpr float kDt = 1.0f / 60.0f;

// Member order matters: the system is built on the engine, and the holder and its component come
// from that engine, so the engine must be constructed first and is destroyed last.
struct AnimFixture : ::testing::Test {
    Engine engine;
    AnimationSystem system{engine};
    GameObject* holder = engine.CreateObject("holder");
    Animation* anim = holder->AddComponent<Animation>();

    // The returned pointer shares the clip with the component, so keys and events added afterwards
    // still take effect.
    std::shared_ptr<AnimationClip> Clip(const char* name, float length, WrapMode wrap) {
        auto c = std::make_shared<AnimationClip>(name, length, wrap);
        anim->AddClip(c);
        return c;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
};

// Writes down every named event the holder receives, with its argument.
struct EventLog : Component {
    std::vector<std::string> got;
    // Call once for each event name to record. The handler keeps the pointer, not the text, so
    // pass a string literal or something else that outlives this component.
    void Listen(const char* name) {
        OnMessage(name, [this, name](const Value& v) { got.push_back(std::string(name) + ":" + v.AsString()); });
    }
};

// Reads a state's normalised time in Update, once per frame, as the game's states do.
struct FinishWatcher : Component {
    // Must be set before the next engine step, since Update reads it without a null check.
    AnimationState* state = nullptr;
    int framesAtEnd = 0;
    void Update() override {
        // The game's usual test for a finished clip; the count shows how many frames would have
        // seen it succeed.
        if (state->normalizedTime() > 0.99f) ++framesAtEnd;
    }
};
}  // namespace

TEST_F(AnimFixture, CrossFadeMovesWeightsLinearlyAndStopsTheFadedOut) {
    Clip("Run", 1.0f, WrapMode::Loop);
    Clip("Jump", 1.0f, WrapMode::Once);
    anim->Play("Run");
    Steps(10);
    // The fade starts here with Run at full weight, so the two weights should add up to 1 until it
    // ends.
    anim->CrossFade("Jump", 0.3f);
    AnimationState* run = anim->GetState("Run");
    AnimationState* jump = anim->GetState("Jump");
    EXPECT_FLOAT_EQ(jump->time, 0.0f);  // a stopped clip fades in from its start
    int elapsed = 0;
    // The checks fall after 6, 12 and 17 frames, or 0.1, 0.2 and 0.283 s. Jump should then weigh
    // about 0.33, 0.67 and 0.94, with Run holding the rest and still counting as playing.
    for (int frames : {6, 6, 5}) {
        Steps(frames);
        elapsed += frames;
        float t = static_cast<float>(elapsed) * kDt;
        EXPECT_NEAR(jump->weight, t / 0.3f, 1e-4f);
        EXPECT_NEAR(run->weight, 1.0f - t / 0.3f, 1e-4f);
        EXPECT_TRUE(anim->IsPlaying("Run"));
    }
    // That makes 19 frames, about 0.317 s.
    Steps(2);  // just past 0.3 s after the fade began
    EXPECT_FLOAT_EQ(jump->weight, 1.0f);
    EXPECT_FALSE(run->enabled);
    EXPECT_FALSE(anim->IsPlaying("Run"));
    // A clip that has faded out is rewound as well as disabled, so it will start from the
    // beginning when it is next played.
    EXPECT_FLOAT_EQ(run->time, 0.0f);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimFixture, PlayCutsInAtOnceAndRestartsOnlyStoppedClips) {
    Clip("Run", 1.0f, WrapMode::Loop);
    Clip("Slide", 1.0f, WrapMode::Once);
    anim->Play("Run");
    Steps(12);
    // Leaves Run fading out but still running when Play is called on it.
    anim->CrossFade("Slide", 0.3f);
    Steps(6);
    anim->Play("Run");  // a playing clip goes on from where it is
    AnimationState* run = anim->GetState("Run");
    EXPECT_FLOAT_EQ(run->weight, 1.0f);
    // The 12 frames before the fade and the 6 during it both count: fading out lowers a clip's
    // weight but does not halt its time.
    EXPECT_NEAR(run->time, 18 * kDt, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("Slide"));
    EXPECT_FLOAT_EQ(anim->GetState("Slide")->weight, 0.0f);
    // Stop also rewinds. That is why one step after the next Play the time is a single frame and
    // not 19.
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    anim->Play("Run");
    Steps(1);
    EXPECT_NEAR(run->time, kDt, 1e-5f);
}

// A clip's time should be frames / 60 * speed, treated at the ends as its wrap mode demands.
TEST_F(AnimFixture, TimeAdvancesByGameTimeTimesSpeed) {
    struct Case {
        WrapMode wrap;
        float length, speed;
        int frames;
        float time, normalized;
    };
    // In the first row 60 frames are 1 s, halved by the speed to 0.5, which is 0.25 of a 2 s clip.
    // The backwards clip starts at 2 and loses 0.5 s. The clamped clip would reach 2 but is held
    // at its length of 1.
    const Case cases[] = {
        {WrapMode::Loop, 2.0f, 0.5f, 60, 0.5f, 0.25f},
        {WrapMode::Loop, 1.0f, 1.0f, 150, 2.5f, 2.5f},  // loops count their passes
        {WrapMode::Once, 2.0f, -1.0f, 30, 1.5f, 0.75f},  // backwards from the end
        {WrapMode::ClampForever, 1.0f, 2.0f, 60, 1.0f, 1.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "clip" + std::to_string(n++);
        Clip(name.c_str(), c.length, c.wrap);
        AnimationState* s = anim->GetState(name);
        // Set before Play, because the direction decides which end a stopped clip starts from.
        s->speed = c.speed;
        anim->Play(name);
        Steps(c.frames);
        EXPECT_NEAR(s->time, c.time, 1e-3f) << name;
        EXPECT_NEAR(s->normalizedTime(), c.normalized, 1e-3f) << name;
        EXPECT_TRUE(anim->IsPlaying(name)) << name;
    }
    AnimationState* s = anim->GetState("clip0");
    anim->Play("clip0");
    engine.time().timeScale = 0.0f;  // the game clock stands still: so does the clip
    float before = s->time;
    Steps(10);
    EXPECT_FLOAT_EQ(s->time, before);
}

TEST_F(AnimFixture, OnceClipsEndAfterOneFrameAtTheirEndLoopsAndClampsGoOn) {
    struct Case {
        WrapMode wrap;
        bool playingAfter;
        float normalizedAfter;
    };
    // The loop runs 32 frames, about 0.533 s of a 0.51 s clip, so its normalised time goes on to
    // about 1.046 without wrapping back.
    const Case cases[] = {{WrapMode::Once, false, 0.0f}, {WrapMode::Loop, true, 32 * kDt / 0.51f},
                          {WrapMode::ClampForever, true, 1.0f}};
    for (const Case& c : cases) {
        // Every round uses the same state, so it has to be stopped and rewound before the next
        // wrap mode is tried.
        anim->Stop();
        Clip("Clip", 0.51f, c.wrap);  // replaces the clip, keeps the state
        AnimationState* s = anim->GetState("Clip");
        anim->Play("Clip");
        // 0.5 of 0.51 is about 0.98, still under the 0.99 that callers test for.
        Steps(30);  // time 0.5: just short of the end
        EXPECT_LT(s->normalizedTime(), 0.99f);
        Steps(1);   // passes the end
        // Frame 31 would be at 0.517, past the end. The Once clip is held at exactly 1 and still
        // counts as playing, so code that polls each frame gets one chance to see the end.
        if (c.wrap == WrapMode::Once) {
            EXPECT_FLOAT_EQ(s->normalizedTime(), 1.0f);
            EXPECT_TRUE(anim->IsPlaying("Clip"));
        }
        // One frame later the Once clip has stopped and gone back to 0, while the other two carry
        // on.
        Steps(1);
        EXPECT_EQ(anim->IsPlaying("Clip"), c.playingAfter);
        EXPECT_NEAR(s->normalizedTime(), c.normalizedAfter, 1e-4f);
    }
}

TEST_F(AnimFixture, AFrameByFrameWatcherSeesAOnceClipFinishExactlyOnce) {
    // The last 1 % begins at about 0.505 s, between frame 30 at 0.5 and frame 31 at 0.517. Only
    // holding the clip at its end for a frame lets the watcher see it.
    Clip("Move", 0.51f, WrapMode::Once);  // 1/60 steps jump over its last 1 %
    auto* watch = holder->AddComponent<FinishWatcher>();
    watch->state = anim->GetState("Move");
    anim->Play("Move");
    // Runs well past the end, so a clip that stayed at 1 would be counted many times.
    Steps(60);
    EXPECT_EQ(watch->framesAtEnd, 1);
    EXPECT_FALSE(anim->IsPlaying("Move"));
}

TEST_F(AnimFixture, EventsFireOncePerPassAtTheirTime) {
    auto loop = Clip("Run", 1.0f, WrapMode::Loop);
    loop->AddEvent(0.5f, "Step", "left");
    // Added after the later event and placed at time 0, so it checks that insertion order does not
    // matter and that an event at the very start is not skipped.
    loop->AddEvent(0.0f, "Start", "");
    auto once = Clip("Win", 1.0f, WrapMode::Once);
    once->AddEvent(0.9f, "Cheer", "yes");
    auto* log = holder->AddComponent<EventLog>();
    for (const char* n : {"Step", "Start", "Cheer"}) log->Listen(n);

    anim->Play("Run");
    Steps(29);  // 0.483 s
    EXPECT_EQ(log->got, std::vector<std::string>{"Start:"});
    // Now at 31 frames, about 0.517 s, just past the event at 0.5.
    Steps(2);
    EXPECT_EQ(log->got, (std::vector<std::string>{"Start:", "Step:left"}));
    // 140 frames in all. Step is due at 0.5 and 1.5, Start at 0, 1 and 2, which gives the counts
    // of two and three.
    Steps(109);  // to 2.33 s: passes 0.5, 1, 1.5 and 2
    EXPECT_EQ(std::count(log->got.begin(), log->got.end(), "Step:left"), 2);
    EXPECT_EQ(std::count(log->got.begin(), log->got.end(), "Start:"), 3);

    log->got.clear();
    // Play also stops Run, so none of its events may appear among those recorded from here on.
    anim->Play("Win");
    // Twice the clip's length, to show that a finished clip does not fire its event again.
    Steps(120);
    EXPECT_EQ(log->got, std::vector<std::string>{"Cheer:yes"});
    log->got.clear();
    AnimationState* win = anim->GetState("Win");
    win->speed = -1.0f;  // backwards, from the end: the event is passed once again
    anim->Play("Win");
    // Half a second back from the end takes the time from 1 to 0.5, across the event at 0.9.
    Steps(30);
    EXPECT_EQ(log->got, std::vector<std::string>{"Cheer:yes"});
}

TEST_F(AnimFixture, MissingClipsLogTheirNameAndChangeNothing) {
    Clip("Run", 1.0f, WrapMode::Loop);
    anim->Play("Run");
    // The capture starts after the valid Play, so it holds only what the calls below log.
    LogCapture cap;
    EXPECT_FALSE(anim->Play("Fly"));
    EXPECT_FALSE(anim->CrossFade("Fly", 0.3f));
    anim->Stop("Fly");
    anim->Rewind("Fly");
    EXPECT_FALSE(anim->SampleAt("Fly", 0.5f));
    // One error for each of the five commands above; none of them may fail silently or log twice.
    EXPECT_EQ(cap.Count(LogLevel::Error), 5u);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"Fly\""));
    cap.Clear();
    EXPECT_EQ(anim->GetState("Fly"), nullptr);  // questions stay quiet
    EXPECT_FALSE(anim->IsPlaying("Fly"));
    EXPECT_EQ(cap.lines.size(), 0u);
    // A failed Play or CrossFade must leave the current clip running.
    EXPECT_TRUE(anim->IsPlaying("Run"));
}

TEST_F(AnimFixture, TransformClipsMoveTheHolderAndItsChildrenAlongKeyframes) {
    GameObject* anchor = engine.CreateObject("anchor");
    // The offset parent tells local from world space: if the clip wrote world positions, the
    // holder would lose its x of 100.
    anchor->transform().SetPosition({100, 0, 0});
    holder->transform().SetParent(&anchor->transform(), false);
    GameObject* camera = engine.CreateObject("Camera", &holder->transform());
    auto up = Clip("SummonUP", 2.0f, WrapMode::Once);
    // An empty path means the object that holds the Animation; other paths are followed down from
    // it by child name.
    up->AddPositionKey("", 0.0f, {0, 0, 0});
    up->AddPositionKey("", 2.0f, {0, 10, 20});
    up->AddEulerKey("Camera", 0.0f, {0, 0, 0});
    up->AddEulerKey("Camera", 2.0f, {40, 0, 0});
    up->AddPositionKey("Missing/Bone", 1.0f, {1, 1, 1});  // absent paths are skipped

    anim->Play("SummonUP");
    // 60 frames are half of the 2 s clip, so each value should be halfway between its keys: 5, 10
    // and 20 degrees.
    Steps(60);
    EXPECT_NEAR(holder->transform().localPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(holder->transform().localPosition().z, 10.0f, 1e-3f);
    EXPECT_NEAR(holder->transform().position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(camera->transform().localEulerAngles().x, 20.0f, 1e-2f);
    Steps(90);  // past the end: the last pose stays
    EXPECT_NEAR(holder->transform().localPosition().z, 20.0f, 1e-4f);
    EXPECT_NEAR(camera->transform().localEulerAngles().x, 40.0f, 1e-2f);

    // SampleAt takes a normalised time: a quarter of the clip puts z at 5 of 20.
    EXPECT_TRUE(anim->SampleAt("SummonUP", 0.25f));
    EXPECT_NEAR(holder->transform().localPosition().z, 5.0f, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("SummonUP"));  // sampling leaves the states alone
}

TEST_F(AnimFixture, CrossFadingTransformClipsBlendsByWeight) {
    auto left = Clip("Left", 1.0f, WrapMode::Loop);
    // A curve with one key holds that value throughout, so any movement in this test comes from
    // the blend alone.
    left->AddPositionKey("", 0.0f, {-2, 0, 0});
    left->AddEulerKey("", 0.0f, {0, 0, 0});
    auto right = Clip("Right", 1.0f, WrapMode::Loop);
    right->AddPositionKey("", 0.0f, {2, 0, 0});
    right->AddEulerKey("", 0.0f, {0, 90, 0});
    anim->Play("Left");
    Steps(1);
    anim->CrossFade("Right", 0.4f);
    // Six frames are 0.1 s of the 0.4 s fade, so x goes a quarter of the way from -2 to 2 and
    // should be -1.
    Steps(6);  // a quarter of the way
    EXPECT_NEAR(holder->transform().localPosition().x, -2 + 4 * 0.25f, 1e-3f);
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 22.5f, 1.5f);  // rotations blend on the sphere
    // 24 frames in all, exactly 0.4 s, so only the right clip's pose may remain.
    Steps(18);
    EXPECT_NEAR(holder->transform().localPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(AnimFixture, SamplePosesFromTheEnabledStatesWithoutAdvancing) {
    auto c = Clip("Pose", 1.0f, WrapMode::Once);
    c->AddPositionKey("", 0.0f, {0, 0, 0});
    c->AddPositionKey("", 1.0f, {0, 0, 8});
    AnimationState* s = anim->GetState("Pose");
    // The state is set up by hand instead of through Play: a clip needs both the enabled flag and
    // some weight to contribute to the pose.
    s->enabled = true;
    s->weight = 1.0f;
    s->SetNormalizedTime(0.5f);
    anim->Sample();
    // Disabled again before the engine steps, otherwise the clip would run on from 0.5 and change
    // the pose.
    s->enabled = false;
    EXPECT_NEAR(holder->transform().localPosition().z, 4.0f, 1e-4f);
    Steps(3);
    EXPECT_FLOAT_EQ(s->time, 0.5f);
    EXPECT_NEAR(holder->transform().localPosition().z, 4.0f, 1e-4f);
}

// Curves find their targets once; a child that appears, leaves or is renamed later must still
// be the one a path names, and a held rotation must stay put while another one turns.
TEST_F(AnimFixture, CurvesFollowTheHierarchyAsItChangesAfterTheFirstPose) {
    auto wave = Clip("Wave", 1.0f, WrapMode::Loop);
    wave->AddEulerKey("Arm", 0.0f, {0, 0, 0});
    // The arm turns 60 degrees in a second, so its angle changes each frame and any unwanted
    // animation later on is easy to see.
    wave->AddEulerKey("Arm", 1.0f, {0, 0, 60});
    wave->AddEulerKey("Head", 0.0f, {0, 30, 0});  // one key: held
    wave->AddPositionKey("Arm/Hand", 0.0f, {0, 1, 0});
    anim->Play("Wave");
    Steps(2);  // bound with no Arm and no Head: nothing to move yet

    GameObject* arm = engine.CreateObject("Arm", &holder->transform());
    GameObject* hand = engine.CreateObject("Hand", &arm->transform());
    GameObject* other = engine.CreateObject("Other", &holder->transform());
    Steps(30);
    EXPECT_GT(arm->transform().localEulerAngles().z, 1.0f) << "a child added after the first pose is animated";
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-5f);

    // Only the name changes, not the parent or the set of children, so a rename alone must make
    // the paths be looked up again.
    other->SetName("Head");
    Steps(1);
    EXPECT_NEAR(other->transform().localEulerAngles().y, 30.0f, 1e-3f) << "a renamed child takes its new path";
    // Turned away from outside while the curve's value stays the same. Skipping the write because
    // the curve did not change would leave it wrong.
    other->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    Steps(1);
    EXPECT_NEAR(other->transform().localEulerAngles().y, 30.0f, 1e-3f) << "a held rotation is posed every frame";

    arm->SetName("Spare");
    Steps(1);
    // Recorded one step after the rename, then compared exactly: over ten more frames a curve
    // still attached would turn the arm by about 10 degrees.
    Vec3 frozen = arm->transform().localEulerAngles();
    Steps(10);
    EXPECT_EQ(arm->transform().localEulerAngles(), frozen) << "a child renamed away is no longer animated";

    // The hand leaves its old path and is put at zero, so if the curve still wrote to it the y of
    // 1 would come back.
    hand->transform().SetParent(&other->transform(), false);
    hand->transform().SetLocalPosition({0, 0, 0});
    // A new pair takes over the names Arm and Arm/Hand, so the same curves must now move these
    // objects instead of the old ones.
    GameObject* arm2 = engine.CreateObject("Arm", &holder->transform());
    GameObject* hand2 = engine.CreateObject("Hand", &arm2->transform());
    Steps(1);
    EXPECT_EQ(hand->transform().localPosition(), Vec3(0.0f)) << "a child moved away is no longer animated";
    EXPECT_NEAR(hand2->transform().localPosition().y, 1.0f, 1e-5f);
    // Destroyed while Wave is still playing, with curves attached to it and to its child.
    GameObject::Destroy(arm2);
    Steps(3);  // the destroyed target is dropped, not written through
    EXPECT_GT(arm->transform().localEulerAngles().z, -1.0f);
}
