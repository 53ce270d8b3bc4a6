// The lessons of level 1 with their real overlay, the runner moved by hand along the course:
// where a death goes back to, the held clock at the first targets, the sweep, the steps sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/ui/ui.h"
#include "src/host/flurry_manager.h"
#include "src/player/pet.h"
#include "src/screens/game_win.h"
#include "src/screens/pause_win.h"
#include "src/tutorial/tutorial.h"
#include "tests/run/run_test_support.h"

namespace {

class TutorialTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        eng::ui::RegisterLayoutLoader();
        FlurryManager::ClearSent();
        Tutorial::ResetShootingLessons();
        state = AddStandInRunner();
        runner = &state->transform();
        ui = BuildRunUI(engine);
        BuildRunManagers(engine);
        GlobalData::startGameMode = GameMode::Running;
        GlobalData::SelectedLevelIndex = 1;
        SetLevel(1, LevelRow(13, 1, 12, 1, 11, 1));
        gc = engine.CreateObject("GameController")->AddComponent<GameController>();
        StepSeconds(3.0f);
        tutorial = Tutorial::instance;
        ASSERT_NE(tutorial, nullptr) << "a level-1 run loads the lesson overlay";
    }
    void TearDown() override {
        Tutorial::ResetShootingLessons();
        Pet::enableShoot = true;
        RunTest::TearDown();
    }
    // Runs the stand-in runner at the level's 9 units a second to z.
    void RunTo(float target) {
        while (z < target) {
            z = std::min(target, z + 9.0f / 60.0f);
            runner->SetPosition({0.0f, 0.0f, z});
            engine.Step();
        }
    }
    // Dies here; the revive puts the runner at the chosen checkpoint.
    void Die() {
        gc->OnPlayerDie();
        z = tutorial->lastCheckpoint();
        runner->SetPosition({0.0f, 0.0f, z});
        engine.Step();
    }
    bool Shows(const char* prompt) const {
        std::string shown = "," + tutorial->ShownPrompt() + ",";
        return shown.find("," + std::string(prompt) + ",") != std::string::npos;
    }
    std::map<std::string, int> StepsSent() const {
        std::map<std::string, int> n;
        for (const FlurryEvent& e : FlurryManager::sent())
            if (e.event == "Tutorial") ++n[e.value];
        return n;
    }

    PlayerState* state = nullptr;
    eng::Transform* runner = nullptr;
    UIManager* ui = nullptr;
    GameController* gc = nullptr;
    Tutorial* tutorial = nullptr;
    float z = 0.0f;
    eng::UISystem uiSystem{engine};
};

// Each death goes back to the start of the lesson it happened in; at 85 the jump lesson still
// owns the course, a tenth further on the lane lesson does, and its hint shows again past 85.
TEST_F(TutorialTest, ADeathGoesBackToItsLessonsCheckpoint) {
    struct Case {
        float dieAt, checkpoint;
        Tutorial::Lesson lesson;
    } cases[] = {
        {85.0f, 20.0f, Tutorial::Lesson::Jump},   {85.1f, 81.0f, Tutorial::Lesson::Lane},
        {176.9f, 81.0f, Tutorial::Lesson::Lane},  {177.0f, 177.0f, Tutorial::Lesson::Slide},
        {249.9f, 270.0f, Tutorial::Lesson::Shoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dieAt);
        RunTo(c.dieAt);
        Die();
        EXPECT_EQ(tutorial->lastCheckpoint(), c.checkpoint);
        EXPECT_EQ(tutorial->lesson(), c.lesson);
        EXPECT_EQ(ui->currentWin, ui->gameWin) << "no revive window in the lessons";
        if (c.dieAt == 85.1f) {
            RunTo(85.0f);
            EXPECT_FALSE(Shows("leftOrRightShow"));
            RunTo(85.2f);
            EXPECT_TRUE(Shows("leftOrRightShow"));
        }
    }
    // 249.9 is past the sweep (the slide lesson ended near 214): the cleared stretch is gone,
    // so nothing before 270 is a checkpoint any more.
    EXPECT_TRUE(tutorial->swept());
    // Each step once, however often a lesson began again.
    auto steps = StepsSent();
    for (int s = 2; s <= 11; ++s) EXPECT_EQ(steps[std::to_string(s)], 1) << "step " << s;
}

TEST_F(TutorialTest, ADeathNear240AfterTheSweepGoesOnFrom270) {
    RunTo(240.0f);
    ASSERT_TRUE(tutorial->swept());
    EXPECT_EQ(tutorial->lesson(), Tutorial::Lesson::Shoot);
    Die();
    EXPECT_EQ(tutorial->lastCheckpoint(), 270.0f);
    EXPECT_EQ(tutorial->lesson(), Tutorial::Lesson::Shoot);
}

// At the first target the game all but stops until a shot; neither a pause and resume nor a
// purchase window closing gives the clock back, the shot does.
TEST_F(TutorialTest, TheFirstTargetHoldsTheClockUntilTheShot) {
    RunTo(286.9f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Pet::enableShoot) << "the drone may shoot from the shooting lesson on";
    RunTo(287.0f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), Tutorial::kHeldClock);
    EXPECT_TRUE(Shows("shootTxt") && Shows("click") && Shows("clickBt"));

    ui->gameWin->Pause();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    for (int i = 0; i < 120 && ui->currentWin != ui->pauseWin; ++i) engine.Step();
    StepSeconds(0.5f);
    ASSERT_EQ(ui->currentWin, ui->pauseWin);
    static_cast<PauseWin*>(ui->pauseWin)->Resume();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), Tutorial::kHeldClock);
    ui->gameWin->ChildWinBack(ui->pauseWin);  // as a closing purchase window does
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), Tutorial::kHeldClock);
    StepSeconds(1.0f);
    EXPECT_FALSE(Tutorial::hasShootTarget1);

    tutorial->clickBt->onClick.Invoke();
    engine.Step();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Tutorial::hasShootTarget1);
    engine.Step();
    EXPECT_FALSE(Shows("clickBt") || Shows("shootTxt"));
}

// Past target 1, a death at 300 starts the shooting lesson again at 270 and it goes straight
// to target 2; the third never holds the clock, and after the end a death revives in place.
TEST_F(TutorialTest, AfterTheFirstTargetADeathResumesWithTheSecond) {
    RunTo(287.0f);
    Tutorial::hasShoot = true;  // a tap made the drone shoot
    RunTo(300.0f);
    ASSERT_TRUE(Tutorial::hasShootTarget1);
    Die();
    EXPECT_EQ(tutorial->lastCheckpoint(), 270.0f);
    RunTo(321.9f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f) << "target 1 is not asked for again";
    RunTo(322.0f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), Tutorial::kHeldClock);
    Tutorial::hasShoot = true;
    engine.Step();
    EXPECT_TRUE(Tutorial::hasShootTarget2);
    RunTo(360.0f);
    EXPECT_TRUE(Shows("click"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    RunTo(375.0f);
    EXPECT_FALSE(Tutorial::hasShootTarget3) << "no shot between 359 and 374";
    EXPECT_EQ(tutorial->lesson(), Tutorial::Lesson::Done);
    Die();
    EXPECT_EQ(tutorial->lastCheckpoint(), 270.0f) << "no checkpoint chosen after the end";
    EXPECT_EQ(tutorial->lesson(), Tutorial::Lesson::Done);
}

}  // namespace
