// The run controller's sequences: the opening, death and revive, game over, the level clear
// and pausing, driven frame by frame with a stand-in runner.
#include <gtest/gtest.h>

#include "run_test_support.h"
#include "src/camera/camera_fade.h"
#include "src/host/flurry_manager.h"
#include "src/menus/open_box_win.h"
#include "src/screens/game_win.h"
#include "src/items/scene_objects_manager.h"
#include "src/tutorial/tutorial.h"

namespace {
class ControllerTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The list of sent events is static and would still hold those of the test before.
        FlurryManager::ClearSent();
        state = AddStandInRunner();
        ui = BuildRunUI(engine);
        BuildRunManagers(engine);
    }
    // Starts the run of `level` (or endless with level 0).
    void StartRun(int level, const MissionData& row = LevelRow(13, 1, 6, 100, 8, 5000)) {
        // For level 0 the row is not used. Levels count from one, while the record's lists count
        // from zero.
        if (level == 0) {
            GlobalData::startGameMode = GameMode::EndlessMode;
        } else {
            GlobalData::startGameMode = GameMode::Running;
            GlobalData::SelectedLevelIndex = level;
            SetLevel(level, row);
        }
        // Added last, with mode, level and row already in place when it starts.
        gc = engine.CreateObject("GameController")->AddComponent<GameController>();
    }
    // Looks through everything sent since the last ClearSent, so a test clears the list first when
    // it asks about one particular step.
    bool Sent(const std::string& event) const {
        for (const FlurryEvent& e : FlurryManager::sent())
            if (e.event == event) return true;
        return false;
    }
    GameWin& Hud() { return *ui->gameWin; }

    PlayerState* state = nullptr;
    UIManager* ui = nullptr;
    // Replaced by each StartRun. A test that starts several runs destroys the old controller
    // itself, or two would run side by side.
    GameController* gc = nullptr;
};

TEST_F(ControllerTest, OpeningBannerWaitsInRealTimeThenOffersStartItems) {
    StartRun(3);
    int frames = 0;
    while (!Hud().missionBannerShown && frames++ < 120) engine.Step();
    // The loop above also ends after 120 frames without a banner, and this tells the two endings
    // apart.
    ASSERT_TRUE(Hud().missionBannerShown);
    EXPECT_TRUE(Sent("Level_start") && Sent("Level_firstplay"));
    EXPECT_EQ(Record().levelPlayCount()[2], 1);
    eng::Time::SetTimeScale(0.0f);  // paused during the banner
    // The game clock stands still, yet hasStart turns true between 1.9 and 2.1 s, so the banner's
    // wait is counted in real time.
    StepSeconds(1.9f);
    EXPECT_FALSE(gc->hasStart);
    StepSeconds(0.2f);
    EXPECT_TRUE(gc->hasStart);
    gc->Resume();
    // From Resume on, the offer comes between 2.55 and 2.65 s and is gone again within the next
    // 2.3 s.
    StepSeconds(2.55f);
    EXPECT_FALSE(Hud().startPropShown);
    StepSeconds(0.1f);
    EXPECT_TRUE(Hud().startPropShown);
    StepSeconds(2.3f);
    EXPECT_FALSE(Hud().startPropShown);
}

TEST_F(ControllerTest, OpeningByMode) {
    struct Case {
        int level;
        // Levels 1 and 5 get no offer, although level 3 in the test above does, so the rule is not
        // a plain lower limit.
        bool offer;
    } cases[] = {{0, true}, {1, false}, {5, false}, {6, true}};
    for (const Case& c : cases) {
        StartRun(c.level);
        StepSeconds(0.6f);
        EXPECT_EQ(gc->hasStart, c.level == 0) << c.level;  // endless skips the banner
        bool offered = false;
        for (int f = 0; f < 8 * 60; ++f) {
            engine.Step();
            // Latched over eight seconds of frames, because the offer closes again before the loop
            // is over.
            offered = offered || Hud().startPropShown;
        }
        EXPECT_TRUE(gc->hasStart);
        EXPECT_EQ(offered, c.offer) << c.level;
        EXPECT_FALSE(Hud().startPropShown);
        EXPECT_EQ(Sent("Endless"), c.level == 0);
        eng::GameObject::Destroy(&gc->gameObject());
        // The step lets the destruction take effect before the next case adds its own controller.
        engine.Step();
        FlurryManager::ClearSent();
    }
}

TEST_F(ControllerTest, DeathOpensTheReviveWindowUnlessRevivedFirst) {
    StartRun(4);
    StepSeconds(3.0f);
    ASSERT_EQ(ui->currentWin, ui->gameWin);
    gc->OnPlayerDie();
    // The window is not up at 0.25 s but is at 0.35 s, so the second death, revived after 0.1 s,
    // falls before it.
    StepSeconds(0.25f);
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    StepSeconds(0.1f);
    EXPECT_EQ(ui->currentWin, ui->saveMeWin);
    EXPECT_FALSE(Hud().isShowing);

    gc->Revive();
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    EXPECT_TRUE(ui->cameraFade->isRunning);
    EXPECT_FALSE(ui->cameraFade->alphaAdd);

    gc->OnPlayerDie();
    StepSeconds(0.1f);
    gc->Revive();  // before the window: the pending death sequence ends
    StepSeconds(1.0f);
    EXPECT_EQ(ui->currentWin, ui->gameWin);
}

TEST_F(ControllerTest, DeathOnLevelOneGoesBackToTheTutorial) {
    Tutorial* tutorial = engine.CreateObject("Tutorial")->AddComponent<Tutorial>();
    StartRun(1);
    StepSeconds(3.0f);
    gc->OnPlayerDie();
    // Well past the 0.35 s in which the revive window would have opened, so its absence means
    // something.
    StepSeconds(1.0f);
    EXPECT_EQ(tutorial->lastCheckpoint(), 20.0f) << "a death at the start goes back to the jump lesson";
    EXPECT_EQ(ui->currentWin, ui->gameWin);
}

TEST_F(ControllerTest, DeathAfterTheMissionsRaisesNoOffer) {
    StartRun(4);
    StepSeconds(3.0f);
    gc->hasFinishedMission = true;
    gc->OnPlayerDie();
    StepSeconds(1.0f);
    EXPECT_NE(ui->currentWin, ui->saveMeWin);
}

TEST_F(ControllerTest, GameOverWithoutWinKeepsTheBestStars) {
    // With the default row, one jump and 100 coins bring a star each, and the third goal is not
    // reached. expectRemain counts stars gained over the stored ones: 2 from 0 gives 2, while 1
    // from 1 and 2 from 2 give none.
    struct Case {
        int stored, jumps, coins;
        int expectStars, expectRemain;
        const char* event;
        bool firstWin;
    } cases[] = {
        {0, 1, 100, 2, 2, "Level_win", true},
        {1, 1, 0, 1, 0, "Level_win", false},
        {2, 1, 100, 2, 0, "Level_win", false},
        {0, 0, 0, 0, 0, "Level_fail", false},
    };
    for (const Case& c : cases) {
        Record() = PlayerData{};
        Record().levelStar()[3] = c.stored;
        StartRun(4);
        StepSeconds(3.0f);
        state->jumpCnt = c.jumps;
        state->coin(c.coins);
        // Cleared after the opening, so that the events checked below come from GameOver.
        FlurryManager::ClearSent();
        gc->GameOver(false);
        EXPECT_EQ(Record().levelStar()[3], std::max(c.stored, c.expectStars));
        EXPECT_EQ(Record().starsRemain, c.expectRemain);
        // The next level moves on when more stars are earned than were stored; in the other cases
        // it stays at the new record's 1.
        EXPECT_EQ(Record().nextLevel, c.expectStars > c.stored ? 5 : 1);
        std::optional<PlayerData> saved = DataHelper::Load();  // written as it was credited
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->levelStar()[3], Record().levelStar()[3]);
        EXPECT_EQ(saved->nextLevel, Record().nextLevel);
        EXPECT_TRUE(Sent(c.event));
        EXPECT_EQ(Sent("Level_firstwin"), c.firstWin);
        EXPECT_TRUE(gc->hasStopGame);
        EXPECT_EQ(ui->currentWin, ui->resultWin);
        eng::GameObject::Destroy(&gc->gameObject());
        engine.Step();
        state->jumpCnt = 0;
        state->coin(0);
    }
}

TEST_F(ControllerTest, EndlessGameOverReportsTheMinutesPlayed) {
    StartRun(0);
    // 125 s are two minutes and five seconds, which falls into the group 1-5.
    StepSeconds(125.0f);
    gc->GameOver(false);
    ASSERT_FALSE(FlurryManager::sent().empty());
    EXPECT_EQ(FlurryManager::sent().back().event, "Endless_time");
    EXPECT_EQ(FlurryManager::sent().back().value, "1-5");
    EXPECT_EQ(Record().starsRemain, 0);
    EXPECT_TRUE(DataHelper::Load());  // the endless run's end is saved too
}

TEST_F(ControllerTest, FirstThreeStarClearShowsStarsThenTheChest) {
    // One star is already held, so the clear to three credits 3 - 1 = 2 and does not count as a
    // first win.
    Record().levelStar()[3] = 1;
    StartRun(4);
    StepSeconds(3.0f);
    FlurryManager::ClearSent();
    gc->GameOver(true);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Enter PlayerShowState state:True"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.1f);
    EXPECT_TRUE(Hud().missionCompleteShown);
    EXPECT_TRUE(Sent("Level_win") && Sent("Level_star"));
    EXPECT_FALSE(Sent("Level_firstwin"));
    StepSeconds(0.75f);  // 0.075 s of game time
    EXPECT_TRUE(Hud().missionCompleteShown);
    // 0.85 s of real time at a tenth of the speed is 0.085 s of game time; the banner closes
    // between 0.075 and that.
    StepSeconds(0.1f);
    EXPECT_FALSE(Hud().missionCompleteShown);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(SceneObjectsManager::instance->starShown);
    EXPECT_EQ(Hud().allStarsBoxIndex, 1);  // chest 12002 is a level-2 chest
    EXPECT_FALSE(gc->hasStopGame);
    StepSeconds(2.5f);
    EXPECT_FALSE(SceneObjectsManager::instance->starShown);
    EXPECT_FALSE(Hud().isShowing);
    EXPECT_TRUE(gc->hasStopGame);
    EXPECT_TRUE(GameController::first3Star);
    EXPECT_EQ(Record().levelStar()[3], 3);
    EXPECT_EQ(Record().starsRemain, 2);
    EXPECT_EQ(Record().nextLevel, 5);
    ASSERT_TRUE(DataHelper::Load());
    EXPECT_EQ(DataHelper::Load()->levelStar()[3], 3);  // saved before the chest is even shown
    EXPECT_EQ(ui->currentWin, ui->openBoxWin);
    EXPECT_EQ(OpenBoxWin::boxIdx, 1);
    EXPECT_FALSE(OpenBoxWin::isRandom);
    // The results wait for this call, so the chest is not covered by them.
    gc->AfterShowBox();
    EXPECT_EQ(ui->currentWin, ui->resultWin);
}

TEST_F(ControllerTest, SecondThreeStarClearGoesStraightToTheResults) {
    Record().levelStar()[3] = 3;
    // Already beyond level 5, so clearing level 4 again must not pull the next level back.
    Record().nextLevel = 9;
    StartRun(4);
    StepSeconds(3.0f);
    FlurryManager::ClearSent();
    gc->GameOver(true);
    EXPECT_FALSE(Sent("Level_star"));
    // The same real time as in the test above, when the slow motion ends; with no new stars to
    // show, the results follow at once.
    StepSeconds(0.85f);
    EXPECT_FALSE(SceneObjectsManager::instance->starShown);
    EXPECT_TRUE(gc->hasStopGame);
    EXPECT_EQ(ui->currentWin, ui->resultWin);
    EXPECT_FALSE(GameController::first3Star);
    EXPECT_EQ(Record().starsRemain, 0);
    EXPECT_EQ(Record().nextLevel, 9);
}

TEST_F(ControllerTest, BackgroundingPausesOnlyWhileTheHudShows) {
    StartRun(4);
    StepSeconds(3.0f);
    engine.SendApplicationPause(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(ui->currentWin, ui->pauseWin);
    gc->Resume();
    // The HUD is brought back before the run ends, so that the second pause meets the results and
    // not the pause window.
    ui->ShowWin(ui->gameWin);
    gc->GameOver(false);  // results up
    engine.SendApplicationPause(true);
    // With the results up, the pause request must leave both the clock and the window as they are.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(ui->currentWin, ui->resultWin);
}
}  // namespace
