// The runner's animation player: the cross-fade rule, clip choice, timing answers, failures.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"

namespace {

// Drives the runner's animation player on a small model with made-up clips whose lengths and frame
// numbers give easy sums. Calls go to the PlayerAnimation on the runner, which reaches the clip
// component through the controller's modelTransform, and the results are read back as weights,
// speeds and times of the clip states. Init has to come first, because it chooses the data set and
// works out the play speeds; one test asks earlier on purpose to see the error. Time moves only
// when the engine is stepped, at 60 steps a second.
ClipRef Clip(const char* name, float length, bool loop = false) { return {name, length, loop}; }

// A bare runner: the animation player and a controller whose model carries the clip component.
class PlayerAnimationTest : public ::testing::Test {
protected:
    // The fixed seed makes the choice of jump clips repeat from run to run. Several clips, such as
    // idle, win and fall, are left unset on purpose: the test of missing clips needs the gaps.
    void SetUp() override {
        eng::Random::InitState(3);
        eng::GameObject* runner = engine.CreateObject("Runner");
        anim = runner->AddComponent<PlayerAnimation>();
        pc = runner->AddComponent<PlayerController>();
        eng::GameObject* model = eng::GameObject::Create("Model", &runner->transform());
        clips = model->AddComponent<eng::Animation>();
        pc->modelTransform = &model->transform();
        PlayerAnimationData& d = anim->skateAnimationData;
        d.idle1 = Clip("run", 0.8f, true);
        d.squat = Clip("squat", 1.1f);
        d.moveLeft = Clip("left", 0.25f);
        d.moveRight = Clip("right", 0.6f);
        d.jump = {Clip("jumpA", 1.0f), Clip("jumpB", 1.0f)};
        // Of 30 frames, take-off is at 6 and the top at 15, so the rise lasts 9 frames and
        // take-off falls at 6 / 30 = 0.2 of the clip.
        d.jumpData = {30, 6, 15, 27};
        // Of 33 frames, the runner is low from frame 4 to frame 22.
        d.squatData = {33, 4, 22};
        d.trickAnimation = {Clip("trick0", 1.0f)};
        engine.Step();
    }
    // Adding 0.5 rounds to the nearest whole step, so a product just under a whole number does not
    // lose a frame.
    void StepSeconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine.Step();
    }
    float Weight(const char* name) const { return clips->GetState(name)->weight; }

    eng::Engine engine;
    // Holds on to the engine, so it must stay declared after it: members are built in this order
    // and destroyed in reverse.
    eng::AnimationSystem system{engine};
    PlayerAnimation* anim = nullptr;
    PlayerController* pc = nullptr;
    eng::Animation* clips = nullptr;
};

TEST_F(PlayerAnimationTest, JumpSpeedMatchesTheRiseOfTheJump) {
    anim->Init(true);
    // The rise of 9 frames at 0.03333 s takes 0.3 s and is stretched to 0.37 s, so the clip runs
    // at 0.81 of its speed. The lane change works the other way: a 0.25 s clip squeezed into 0.18
    // s plays at about 1.39.
    EXPECT_NEAR(anim->jumpAnimSpeed, 9 * 0.03333f / 0.37f, 1e-4f);
    EXPECT_NEAR(anim->jumpAnimSpeed, 0.81f, 0.01f);
    EXPECT_NEAR(anim->moveLeftAnimSpeed, 0.25f / 0.18f, 1e-4f);
    EXPECT_EQ(anim->currentAnimaitonData, &anim->skateAnimationData);
}

TEST_F(PlayerAnimationTest, ASecondChangeWithinAThirdOfASecondCutsIn) {
    anim->Init(true);
    // Waits out the window opened by Init, so that the change to the run clip is a fade and not a
    // cut.
    StepSeconds(0.5f);
    anim->PlayAnimation(AnimationType::MoveForward, 1.0f);
    // 0.1 s into a 0.3 s fade gives a weight of about a third, inside the two bounds below.
    StepSeconds(0.1f);
    EXPECT_GT(Weight("run"), 0.2f);
    EXPECT_LT(Weight("run"), 0.5f) << "the first change fades over 0.3 s";
    anim->PlayAnimation(AnimationType::MoveRight, 2.0f);
    EXPECT_FLOAT_EQ(Weight("right"), 1.0f);
    EXPECT_FALSE(clips->IsPlaying("run")) << "the second one stopped everything and played at once";
    EXPECT_FLOAT_EQ(clips->GetState("right")->speed, 2.0f);
    EXPECT_EQ(anim->CurrentClipName(), "right");
}

// Fade length by clip after a pause: a slide fades in over 0.2 s, the rest over 0.3 s.
TEST_F(PlayerAnimationTest, SlideFadesFasterThanOtherClips) {
    anim->Init(true);
    const std::pair<AnimationType, const char*> cases[] = {{AnimationType::Squat, "squat"}, {AnimationType::MoveRight, "right"}};
    for (const auto& [type, name] : cases) {
        anim->PlayAnimation(AnimationType::MoveForward, 1.0f);
        // Longer than the cut-in window, so the change that follows is faded and its weight can be
        // measured.
        StepSeconds(0.5f);
        anim->PlayAnimation(type, 1.0f);
        StepSeconds(0.1f);
        // After 0.1 s, a 0.2 s fade has reached 0.1 / 0.2 = 0.5 and a 0.3 s fade 0.1 / 0.3, a
        // third.
        float expected = type == AnimationType::Squat ? 0.5f : 1.0f / 3.0f;
        EXPECT_NEAR(Weight(name), expected, 0.04f) << name;
        StepSeconds(0.5f);
    }
}

TEST_F(PlayerAnimationTest, FinishTimesForShortAndLongClips) {
    anim->Init(true);
    anim->PlayAnimationInstant(AnimationType::MoveLeft);  // 0.25 s: early finish at half
    EXPECT_FLOAT_EQ(anim->GetStartFadeTime(0.3f), 0.125f);
    StepSeconds(0.1f);
    EXPECT_FALSE(anim->HasFinishAnimation(true));
    // Now 0.15 s in: past the early finish at 0.125 s but short of the full 0.25 s, so the two
    // questions get different answers.
    StepSeconds(0.05f);
    EXPECT_TRUE(anim->HasFinishAnimation(true));
    EXPECT_FALSE(anim->HasFinishAnimation(false));
    StepSeconds(0.2f);
    EXPECT_TRUE(anim->HasFinishAnimation(false)) << "the finished move holds its end";
    anim->PlayAnimationInstant(AnimationType::MoveRight);  // 0.6 s: early finish 0.3 s before the end
    EXPECT_NEAR(anim->GetStartFadeTime(0.3f), 0.3f, 1e-5f);
}

TEST_F(PlayerAnimationTest, TakeOffAndSlideWindowsComeFromTheFrameData) {
    anim->Init(true);
    anim->PlayAnimationInstant(AnimationType::Jump);
    // The clip is asked for by its current name, since the jump may have picked either jumpA or
    // jumpB. Setting the time directly hits the edge exactly, which stepping frames could miss.
    clips->GetState(anim->CurrentClipName())->SetNormalizedTime(0.19f);
    EXPECT_FALSE(anim->HasStartJumpUP());
    clips->GetState(anim->CurrentClipName())->SetNormalizedTime(0.2f);
    EXPECT_TRUE(anim->HasStartJumpUP());
    anim->PlayAnimationInstant(AnimationType::Squat);
    // Both ends of the window count as low: 4 / 33 is about 0.12 and 22 / 33 about 0.67, while 0.1
    // and 0.7 lie just outside.
    const std::pair<float, bool> cases[] = {{0.1f, false}, {4.0f / 33, true}, {0.5f, true}, {22.0f / 33, true}, {0.7f, false}};
    for (const auto& [nt, low] : cases) {
        clips->GetState("squat")->SetNormalizedTime(nt);
        EXPECT_EQ(anim->HasDown(), low) << nt;
    }
}

// With two clips, no repeats means strict alternation, so both turn up within the 40 draws. A list
// of one has to be allowed to repeat, or the choice could never end or would return nothing.
TEST_F(PlayerAnimationTest, JumpClipsNeverRepeatBackToBack) {
    anim->Init(true);
    std::set<std::string> used;
    std::string last;
    for (int i = 0; i < 40; ++i) {
        const ClipRef* c = anim->GetAnimationClip(AnimationType::Jump);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->name, last);
        last = c->name;
        used.insert(c->name);
    }
    EXPECT_EQ(used.size(), 2u);
    anim->skateAnimationData.jump = {Clip("only", 1.0f)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(anim->GetAnimationClip(AnimationType::Jump)->name, "only");
}

// Safe to call every frame: asking for the clip that already plays neither restarts it nor resets
// its speed of 0.5, while another clip is started as usual.
TEST_F(PlayerAnimationTest, TryPlayLeavesTheCurrentClipAndItsSpeedAlone) {
    anim->Init(true);
    anim->PlayAnimation(AnimationType::MoveForward, 0.5f);
    StepSeconds(0.5f);
    float t = clips->GetState("run")->time;
    anim->TryPlayAnimation(AnimationType::MoveForward);
    EXPECT_FLOAT_EQ(clips->GetState("run")->time, t);
    EXPECT_FLOAT_EQ(clips->GetState("run")->speed, 0.5f);
    anim->TryPlayAnimation(AnimationType::Squat);
    EXPECT_EQ(anim->CurrentClipName(), "squat");
}

TEST_F(PlayerAnimationTest, MissingClipsAreReportedAndSkipped) {
    eng::LogCapture log;
    anim->GetStartFadeTime(0.3f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "GetStartFadeTime!"));
    anim->Init(true);
    anim->PlayAnimation(AnimationType::idle, 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No such animation : idle"));
    EXPECT_FALSE(anim->IsPlay(AnimationType::Win));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No such animation : Win"));
    // An unknown clip answers with a length of 1 s along with the error, so callers that divide by
    // the length still get a usable number.
    EXPECT_FLOAT_EQ(anim->GetAnimationLength(AnimationType::Fall), 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No such animation : Fall"));
    anim->PlayTrick(3);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No such animation ! "));
    // Set after Init, so the data knows this clip while the model's component has none of that
    // name. That is a different failure from a gap in the data and has its own text.
    anim->skateAnimationData.win = Clip("notOnModel", 1.0f);
    anim->PlayAnimation(AnimationType::Win, 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No such animaiton On Model!!!"));
    EXPECT_TRUE(anim->CurrentClipName().empty()) << "nothing was started";
}

TEST_F(PlayerAnimationTest, WithoutAModelThereIsNoAnimationComponent) {
    eng::LogCapture log;
    pc->modelTransform = nullptr;
    anim->Init(false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No animation component!!!"));
    // The data set is still chosen when the component is missing, and the later calls must cope
    // without one.
    EXPECT_EQ(anim->currentAnimaitonData, &anim->hoverAnimationData);
    anim->Stop();
    EXPECT_FALSE(anim->HasFinishAnimation(false));
}

}  // namespace
