// The shared widgets on a headless engine: fill bars, wall-clock countdown labels, game-clock
// radial countdowns, the revive count's digits and the boost icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/ui/widgets.h"

namespace {

// gtest builds a new fixture for each test, so the engine and UI start fresh, but the time scale
// and the label's clock override are static and would carry over into the next test. TearDown
// therefore resets both.
class Widgets : public ::testing::Test {
protected:
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        // The overrides set by the tests capture a local of the test body by reference. That local
        // is gone once the body ends, so the function must not outlive the test.
        CountDownLabel::nowOverride = nullptr;
    }
    eng::GameObject* Sprite(const char* name, eng::Transform* parent = nullptr) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->AddComponent<eng::UISprite>();
        return go;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // The order matters: ui is built from engine, so engine must be constructed first and
    // destroyed last.
    eng::Engine engine;
    eng::UISystem ui{engine};
};

// A smooth move to a lower value is dropped, while SetProgress sets the lower value at once. The
// smooth move goes up in whole steps of one fill per second and stops after the step that reaches
// the target, without clamping to it.
TEST_F(Widgets, ProgressBarNeverMovesBackSmoothlyAndMayOvershootItsLastStep) {
    eng::GameObject* go = Sprite("Bar");
    auto* bar = go->AddComponent<ProgressBar>();
    bar->SetProgress(0.5f);
    bar->SetProgressSmooth(0.4f);
    Steps(5);
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
    EXPECT_FALSE(bar->isMoving);
    bar->SetProgress(0.4f);
    EXPECT_FLOAT_EQ(bar->fill(), 0.4f);

    // A step of 1/30 s is larger than the 0.01 left to go: 0.49 + 0.0333 gives 0.523, past the
    // target of 0.5. The bar is created after this engine, and it is this engine's steps that move
    // it.
    eng::Engine slow(eng::EngineConfig{true, 1.0f / 30.0f, 0.1f});
    eng::GameObject* go2 = eng::GameObject::Create("Bar30");
    go2->AddComponent<eng::UISprite>();
    auto* bar2 = go2->AddComponent<ProgressBar>();
    bar2->SetProgress(0.49f);
    bar2->SetProgressSmooth(0.5f);
    EXPECT_TRUE(bar2->isMoving);
    for (int i = 0; i < 5; ++i) slow.Step();
    EXPECT_NEAR(bar2->fill(), 0.523f, 0.001f);
    EXPECT_FALSE(bar2->isMoving);
}

// The bar, ring and boost icon run on scaled game time and the label on Clock, so a time scale of
// zero must stop the first three only.
TEST_F(Widgets, PausedGameClockFreezesBarsAndRingsButNotTheWallClockLabel) {
    eng::GameObject* barGo = Sprite("Bar");
    auto* bar = barGo->AddComponent<ProgressBar>();
    bar->SetProgress(0.0f);
    eng::GameObject* ringGo = Sprite("Ring");
    auto* cd = ringGo->AddComponent<CDBase>();
    cd->cdSprite = ringGo->GetComponent<eng::UISprite>();
    eng::GameObject* iconGo = Sprite("Icon");
    Sprite("CD", &iconGo->transform());
    auto* boost = iconGo->AddComponent<BoostCD>();
    eng::GameObject* labelGo = eng::GameObject::Create("Count");
    auto* label = labelGo->AddComponent<eng::UILabel>();
    auto* count = labelGo->AddComponent<CountDownLabel>();
    auto now = CountDownLabel::Clock::now();
    // Captured by reference, so adding to now later in the test moves the label's clock without a
    // new override.
    CountDownLabel::nowOverride = [&now] { return now; };

    Steps(2);
    bar->SetProgressSmooth(1.0f);
    cd->Init(2.0f, false);
    boost->Show(2.0f);
    count->StartShow(nullptr, now + std::chrono::seconds(100));
    // Thirty steps are half a second, which leaves all three fills part way. A widget that had
    // already finished would pass the freeze checks without proving anything.
    Steps(30);
    // The ring is brought up to date by the CheckCD call, so it is called both before and after
    // the pause to compare like with like.
    cd->CheckCD();
    float barAt = bar->fill(), ringAt = cd->cdSprite->fillAmount, boostAt = boost->fill();
    eng::Time::SetTimeScale(0.0f);
    now += std::chrono::seconds(10);
    Steps(60);
    cd->CheckCD();
    EXPECT_FLOAT_EQ(bar->fill(), barAt);
    EXPECT_FLOAT_EQ(cd->cdSprite->fillAmount, ringAt);
    EXPECT_FLOAT_EQ(boost->fill(), boostAt);
    EXPECT_EQ(label->text, "00:01:30");  // the label went on with the device's clock
}

// Hours are not wrapped at a day, so 26 hours read 26 and not 02, and they may take three digits.
// A time already past reads as zeros and not as a negative number.
TEST_F(Widgets, CountDownFormatsAllTheHours) {
    using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
    struct Case {
        CountDownLabel::Clock::duration left;
        const char* text;
    } cases[] = {
        {hours(26) + minutes(5) + seconds(7), "26:05:07"},
        {hours(123) + seconds(1), "123:00:01"},
        {seconds(59), "00:00:59"},
        {std::chrono::milliseconds(1999), "00:00:01"},  // truncated, never rounded up
        {seconds(-5), "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountDownLabel::Format(c.left), c.text);
}

TEST_F(Widgets, CountDownEndsOnceWithZerosAndOneFinishMessage) {
    eng::GameObject* caller = eng::GameObject::Create("Caller");
    int finished = 0;
    // The label reports its end by message name to the object given to StartShow, so the receiver
    // needs a widget with a handler under exactly this name.
    caller->AddComponent<eng::UIWidget>()->OnMessage("FinishCountDown", [&finished] { ++finished; });
    eng::GameObject* labelGo = eng::GameObject::Create("Count");
    auto* label = labelGo->AddComponent<eng::UILabel>();
    auto* count = labelGo->AddComponent<CountDownLabel>();
    EXPECT_FALSE(count->enabled());  // off until started
    auto now = CountDownLabel::Clock::now();
    CountDownLabel::nowOverride = [&now] { return now; };
    count->StartShow(caller, now + std::chrono::hours(26) + std::chrono::minutes(5) + std::chrono::seconds(7));
    Steps(1);
    EXPECT_EQ(label->text, "26:05:07");
    // 27 hours is more than the 26:05:07 left, so the remaining time turns negative. The five
    // steps that follow would expose a message sent on each frame instead of once.
    now += std::chrono::hours(27);
    Steps(5);
    EXPECT_EQ(label->text, "00:00:00");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(count->enabled());
}

TEST_F(Widgets, NextMidnightIsTheStartOfTomorrow) {
    auto now = CountDownLabel::Clock::now();
    auto midnight = CountDownLabel::NextMidnight(now);
    EXPECT_GT(midnight, now);
    // The limit is 25 hours and not 24 because the local day on which daylight saving ends is an
    // hour longer.
    EXPECT_LE(midnight - now, std::chrono::hours(25));
    std::time_t t = CountDownLabel::Clock::to_time_t(midnight);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
    EXPECT_EQ(local.tm_sec, 0);
}

// Steps alone do not report the end: 70 steps pass the one second, yet ends counts just the two
// CheckCD calls made after it.
TEST_F(Widgets, CountdownEndRepeatsOnEveryLaterCheck) {
    eng::GameObject* go = Sprite("Ring");
    auto* cd = go->AddComponent<CDBase>();
    cd->cdSprite = go->GetComponent<eng::UISprite>();
    int ends = 0;
    cd->onCDEnd.push_back([&ends] { ++ends; });
    // With true the ring starts empty and fills up. Init sets the zero itself, before any step.
    cd->Init(1.0f, true);
    EXPECT_FLOAT_EQ(cd->cdSprite->fillAmount, 0.0f);
    Steps(30);
    EXPECT_FALSE(cd->CheckCD());
    EXPECT_NEAR(cd->cdSprite->fillAmount, 0.5f, 0.02f);  // filling up
    Steps(40);
    EXPECT_TRUE(cd->CheckCD());
    EXPECT_TRUE(cd->CheckCD());
    EXPECT_EQ(ends, 2);  // the end is reported again: its users must act once
}

TEST_F(Widgets, ReloadRingShowsWhileFillingAndHidesAtTheEnd) {
    eng::GameObject* go = eng::GameObject::Create("Reload");
    eng::GameObject* ring = Sprite("Ring", &go->transform());
    eng::GameObject* text = eng::GameObject::Create("Text", &go->transform());
    text->AddComponent<eng::UILabel>();
    // Both parts start switched off so that the checks below prove Init turned them on. Hiding
    // needs no CheckCD call here: 40 steps are 0.67 s, past the 0.5 s reload.
    ring->SetActive(false);
    text->SetActive(false);
    auto* cd = go->AddComponent<CDEffect>();
    cd->Init(0.5f, true);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_TRUE(text->activeSelf());
    Steps(40);
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    cd->Init(0.5f, true);  // a second reload shows it again, with one end handler
    Steps(40);
    EXPECT_FALSE(ring->activeSelf());
}

TEST_F(Widgets, ReviveCountReadsThreeTwoOneZero) {
    eng::GameObject* go = eng::GameObject::Create("SaveMeCD");
    // The object stays off while its children and end handler are added, because switching it on
    // is what starts the count.
    go->SetActive(false);
    Sprite("Ring", &go->transform());
    eng::GameObject* digit = eng::GameObject::Create("Digit", &go->transform());
    auto* label = digit->AddComponent<eng::UILabel>();
    auto* cd = go->AddComponent<SaveMeCD>();
    int ends = 0;
    cd->onCDEnd.push_back([&ends] { ++ends; });
    go->SetActive(true);
    EXPECT_EQ(label->text, "3");
    // Seconds of the count at which each digit first shows.
    std::vector<std::pair<std::string, float>> seen;
    float start = eng::Time::time();
    // Three seconds are 180 steps, so the limit of 200 only ends the loop if the end never comes.
    for (int i = 0; i < 200 && ends == 0; ++i) {
        engine.Step();
        if (seen.empty() || seen.back().first != label->text) seen.push_back({label->text, eng::Time::time() - start});
    }
    // An assert and not an expect, since the lines below index four entries.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "3");
    EXPECT_EQ(seen[1].first, "2");
    // Each digit gives way 0.1 s before the full second: 2 shows from 2.1 s left, 1 from 1.1 s and
    // 0 from 0.1 s. Counted from the start of the 3 s, that is 0.9, 1.9 and 2.9 s.
    EXPECT_NEAR(seen[1].second, 0.9f, 0.02f);  // 2.1 s left
    EXPECT_EQ(seen[2].first, "1");
    EXPECT_NEAR(seen[2].second, 1.9f, 0.02f);
    EXPECT_EQ(seen[3].first, "0");
    EXPECT_NEAR(seen[3].second, 2.9f, 0.02f);
    EXPECT_EQ(ends, 1);

    go->SetActive(false);  // shown again: a fresh count from 3
    go->SetActive(true);
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(cd->timeI, 3);
}

TEST_F(Widgets, BoostIconWithoutTimeStaysFullAndIdleIconsStayHidden) {
    eng::GameObject* parent = eng::GameObject::Create("Hud");
    eng::GameObject* go = Sprite("Icon", &parent->transform());
    Sprite("CD", &go->transform());
    auto* boost = go->AddComponent<BoostCD>();
    int ended = 0;
    boost->onEnd = [&ended](BoostCD*) { ++ended; };
    EXPECT_FALSE(go->activeSelf());
    // The icon is marked active while its parent is off, so it really comes up only when the
    // parent is switched on.
    parent->SetActive(false);
    go->SetActive(true);
    parent->SetActive(true);  // the HUD comes on: an idle icon keeps itself off
    Steps(1);
    EXPECT_FALSE(go->activeSelf());

    // A time of zero means no countdown: after 600 steps, or ten seconds, the icon is still up and
    // full and has reported no end.
    boost->Show(0.0f);
    Steps(600);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(boost->fill(), 1.0f);
    EXPECT_EQ(ended, 0);

    boost->Show(1.0f);
    Steps(30);
    EXPECT_NEAR(boost->fill(), 0.5f, 0.02f);
    // With the 30 steps before, this makes 70, or about 1.17 s, past the one second shown. The
    // icon then hides itself and calls onEnd once.
    Steps(40);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(boost->isShowBoostCD);
    EXPECT_EQ(ended, 1);
}

}  // namespace
