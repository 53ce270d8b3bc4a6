// The screens of a run with their real layouts: the HUD's icons, offers and ammunition, the
// revive window's count and offers, the pause window and the results' coins.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "run_test_support.h"
#include "src/host/flurry_manager.h"
#include "src/menus/dialog_win.h"
#include "src/screens/game_win.h"
#include "src/screens/pause_win.h"
#include "src/screens/result_win.h"
#include "src/run/quality_manager.h"
#include "src/screens/mission_text.h"
#include "src/screens/save_me_win.h"
#include "src/tutorial/tutorial.h"
#include "src/ui/widgets.h"

namespace {

class ScreensTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Registered before the UI is built, so that the windows can find their layouts.
        eng::ui::RegisterLayoutLoader();
        FlurryManager::ClearSent();
        // Static, so a video used in one test would otherwise be missing from the offers of the
        // next.
        GameController::hasUseAd = false;
        SaveMeWin::adHost = {};
        DialogWin::yesClick = false;
        state = AddStandInRunner();
        ui = BuildRunUI(engine);
        BuildRunManagers(engine);
        // A stand-in dialog: opening it is what the screens are asked to do.
        ui->dialogWin = eng::GameObject::Create("DialogWin", &ui->transform())->AddComponent<WindowBase>();
    }
    void TearDown() override {
        // The hooks can hold references to a test's local variables, which are gone once its body
        // ends.
        SaveMeWin::adHost = {};
        RunTest::TearDown();
    }
    // By default the three missions want one jump, one double jump and one double score. None is
    // done until a test sets the counter.
    void StartRun(int level, const MissionData& row = LevelRow(13, 1, 12, 1, 11, 1)) {
        if (level == 0) {
            GlobalData::startGameMode = GameMode::EndlessMode;
        } else {
            GlobalData::startGameMode = GameMode::Running;
            GlobalData::SelectedLevelIndex = level;
            SetLevel(level, row);
        }
        // Created after the mode and the level are set, so the controller starts with them in
        // place.
        gc = engine.CreateObject("GameController")->AddComponent<GameController>();
        StepSeconds(3.0f);
        // This has to come after the wait, because the run hands out a reserve life of its own as
        // it starts.
        state->canRevive = false;  // no life in reserve unless a test gives one
        state->hasStartRevive = false;
    }
    // Dies and waits for the revive window.
    void Die() {
        gc->OnPlayerDie();
        StepSeconds(0.4f);
        // ASSERT macros work only in functions that return void, which is why this helper returns
        // nothing.
        ASSERT_EQ(ui->currentWin, ui->saveMeWin);
    }
    SaveMeWin& SaveMe() { return *static_cast<SaveMeWin*>(ui->saveMeWin); }
    ResultWin& Results() { return *static_cast<ResultWin*>(ui->resultWin); }
    GameWin& Hud() { return *ui->gameWin; }
    // Presses the middle of a named part as a finger would.
    void Tap(WindowBase& win, const char* part) {
        ASSERT_NE(win.view, nullptr);
        eng::GameObject* go = win.view->FindPart(part);
        ASSERT_NE(go, nullptr) << part;
        auto* target = go->GetComponent<eng::UIEventTarget>();
        ASSERT_NE(target, nullptr) << part;
        // Corners 0 and 2 lie opposite each other, so their average is the middle of the part.
        eng::Vec2 c[4];
        target->ScreenCorners(c);
        eng::Vec2 mid = (c[0] + c[2]) * 0.5f;
        input.Push({eng::InputEvent::Kind::Down, 0, mid.x, mid.y});
        engine.Step();
        // The press and the release get a frame each, so the button sees both phases.
        input.Push({eng::InputEvent::Kind::Up, 0, mid.x, mid.y});
        engine.Step();
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const FlurryEvent& e : FlurryManager::sent()) n += e.event == event ? 1 : 0;
        return n;
    }

    eng::UISystem uiSystem{engine};
    PlayerState* state = nullptr;
    UIManager* ui = nullptr;
    GameController* gc = nullptr;
};

TEST_F(ScreensTest, ALostLevelRunCountsThreeTwoOneAndCreditsWhatTheResultsShowOnce) {
    StartRun(8);
    state->coin(40);
    int before = record->CoinNum();
    Die();
    std::vector<int> digits;
    // Stops when the window changes, and after 400 frames at the latest. Only a change of digit is
    // stored, so many frames of one digit leave a single entry.
    for (int i = 0; i < 400 && ui->currentWin == ui->saveMeWin; ++i) {
        int d = SaveMe().Digit();
        if (d >= 0 && (digits.empty() || digits.back() != d)) digits.push_back(d);
        engine.Step();
    }
    EXPECT_EQ(digits, (std::vector<int>{3, 2, 1, 0}));
    ASSERT_EQ(ui->currentWin, ui->resultWin);
    EXPECT_TRUE(gc->hasStopGame);
    StepSeconds(3.0f);
    // 40 picked up, doubled at the results: 40 at once and 40 counted up.
    EXPECT_EQ(Results().shownCoin, 80);
    EXPECT_EQ(record->CoinNum() - before, 80);
    EXPECT_EQ(Results().creditedCoins, 80);
    EXPECT_EQ(Count("Level_fail"), 1);  // the count's end fired on every later check: one game over
    // Waits on to catch a late second payment.
    StepSeconds(2.0f);
    EXPECT_EQ(record->CoinNum() - before, 80);
}

TEST_F(ScreensTest, ReviveButtonByLevelAndGems) {
    struct Case {
        int level, gems;
        bool revived;
        int gemsAfter;
        bool freeLook;
    } cases[] = {
        {8, 5, true, 3, false},   // two gems
        {8, 1, false, 1, false},  // too few: the no-gem dialog
        {3, 0, true, 0, true},    // first levels: free (and free for the rest of the scene)
    };
    for (const Case& c : cases) {
        // Marks a failure with its case: level 8 with 5 gems reads 805.
        SCOPED_TRACE(c.level * 100 + c.gems);
        // The run is paid from the saved gems, so they are set anew for each case; the first case
        // goes from 5 to 3.
        record->GemNum(c.gems);
        StartRun(c.level);
        Die();
        ASSERT_NE(SaveMe().gameView, nullptr);
        EXPECT_EQ(SaveMe().gameView->free->activeSelf(), c.freeLook);
        EXPECT_EQ(SaveMe().gameView->buy->activeSelf(), !c.freeLook);
        Tap(SaveMe(), "saveMeBt");
        // Compares two yes-or-no values, so the case without enough gems must not be back in the
        // game window.
        EXPECT_EQ(ui->currentWin == ui->gameWin, c.revived);
        EXPECT_EQ(record->GemNum(), c.gemsAfter);
        if (!c.revived) {
            EXPECT_EQ(ui->currentWin, ui->dialogWin);
            // Time almost stands still behind the dialog, but the scale is not 0.
            EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f);
            // Back from the shop with gems: the revive completes.
            record->GemNum(4);
            // Closing the dialog tries the purchase again. With 4 gems it now succeeds, takes 2
            // and lets time run.
            ui->dialogWin->Hide();
            EXPECT_EQ(ui->currentWin, ui->gameWin);
            EXPECT_EQ(record->GemNum(), 2);
            EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
        }
        // The UI stays while the controller goes, since the next case creates a controller of its
        // own. The free case comes last in the table because its free revive would carry over to
        // the priced ones.
        eng::GameObject::Destroy(&gc->gameObject());
        engine.Step();
    }
}

TEST_F(ScreensTest, ReserveLifeIsTakenWhenTheCountEndsThenTheOffersReturn) {
    StartRun(8);
    // Set after StartRun, which clears it.
    state->canRevive = true;
    BoostCD* icon = Hud().SetBoost(GlobalDefine::OneLifeName, 0.0f);
    ASSERT_NE(icon, nullptr);
    Die();
    // With a life in reserve there is nothing to sell, so the button is hidden while the count
    // runs.
    EXPECT_FALSE(SaveMe().gameView->saveMeBt->activeSelf());
    // Just longer than the count of three seconds, at whose end the life is used.
    StepSeconds(3.2f);
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    EXPECT_FALSE(state->canRevive);
    EXPECT_FALSE(icon->isShowBoostCD);  // the reserve's icon is gone from the HUD
    Die();
    EXPECT_TRUE(SaveMe().gameView->saveMeBt->activeSelf());
}

TEST_F(ScreensTest, AVideoRevivesOnlyWhileTheWindowIsUpAndOncePerRun) {
    bool played = false;
    // All three hooks are set before the run starts. The offer needs the first two to agree, and
    // the button calls the third.
    SaveMeWin::adHost.canShowOvantAds = [] { return true; };
    SaveMeWin::adHost.isOvantAdReady = [] { return true; };
    SaveMeWin::adHost.PlayOvantAd = [&played] { played = true; };
    StartRun(8);
    Die();
    ASSERT_TRUE(SaveMe().gameView->watchMovie->activeSelf());
    // With two offers the gem button moves 90 to the left to make room; alone it stands at 0.
    EXPECT_FLOAT_EQ(SaveMe().gameView->saveMeBt->transform().localPosition().x, -90.0f);
    Tap(SaveMe(), "watchMovie");
    EXPECT_TRUE(played);
    // The return value says whether the video revived the runner. It is true here, as the window
    // is still up.
    EXPECT_TRUE(SaveMeWin::OnRewardedVideoFinished());
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    EXPECT_TRUE(GameController::hasUseAd);

    Die();  // one video per run
    EXPECT_FALSE(SaveMe().gameView->watchMovie->activeSelf());
    EXPECT_FLOAT_EQ(SaveMe().gameView->saveMeBt->transform().localPosition().x, 0.0f);
    // No offer is taken this time, so the count runs out and leads to the results.
    StepSeconds(3.2f);
    ASSERT_EQ(ui->currentWin, ui->resultWin);
    // A video finishing behind the results revives nobody.
    EXPECT_FALSE(SaveMeWin::OnRewardedVideoFinished());
    EXPECT_EQ(ui->currentWin, ui->resultWin);
    EXPECT_EQ(Count("Level_fail"), 1);
}

TEST_F(ScreensTest, BackKeyOnTheReviveWindowDoesNothing) {
    StartRun(8);
    Die();
    input.Push({eng::InputEvent::Kind::Back});
    // Together with the wait in Die this is still well inside the three seconds of the count, so
    // the window could have closed only through the key.
    StepSeconds(0.5f);
    EXPECT_EQ(ui->currentWin, ui->saveMeWin);
}

TEST_F(ScreensTest, PauseFromTheBackKeyOrLostFocusResumes) {
    StartRun(8);
    // Back key, then the back key again.
    input.Push({eng::InputEvent::Kind::Back});
    // The key takes effect within a few frames, and the game clock stops with it.
    Steps(3);
    ASSERT_EQ(ui->currentWin, ui->pauseWin);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    input.Push({eng::InputEvent::Kind::Back});
    Steps(3);
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    // Losing focus, then the resume button.
    engine.SendApplicationPause(true);
    // Losing focus opens the same pause window as the key does.
    Steps(3);
    ASSERT_EQ(ui->currentWin, ui->pauseWin);
    engine.SendApplicationPause(false);
    Steps(3);
    EXPECT_EQ(ui->currentWin, ui->pauseWin);  // coming back leaves the run paused
    Tap(*ui->pauseWin, "resumeBt");
    Steps(2);
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    EXPECT_TRUE(Hud().isShowing);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(ScreensTest, PauseWindowShowsMissionMarksAndNoneInEndless) {
    StartRun(8);
    gc->hasFinishedMission = true;  // no level clear under the test
    // Kind 13 with a target of 1, the first mission of the default row.
    state->jumpCnt = 1;             // mission 0 done
    Record().isDailyMissionOn = false;
    Steps(2);
    Hud().Pause();
    Steps(2);
    auto* pause = static_cast<PauseWin*>(ui->pauseWin);
    ASSERT_NE(pause->gameView, nullptr);
    EXPECT_TRUE(pause->gameView->missionPanel->activeSelf());
    EXPECT_TRUE(pause->gameView->stars[0]->activeSelf());
    EXPECT_FALSE(pause->gameView->stars[1]->activeSelf());
    // A finished mission swaps its text for the finished mark, so exactly one of the two is
    // visible.
    EXPECT_TRUE(pause->gameView->finishedContent[0]->gameObject().activeSelf());
    EXPECT_FALSE(pause->gameView->contentTxt[0]->gameObject().activeSelf());
    EXPECT_TRUE(pause->gameView->refreshTimeGObj->activeSelf());  // no daily mission running
    EXPECT_FALSE(pause->gameView->itemNeedGObj->activeSelf());
    pause->Resume();
    Steps(2);
    // The window reads the record when it opens, so the change is made between two pauses.
    Record().isDailyMissionOn = true;
    Record().missionNeedID = 2;
    Record().missionHaveNum = 2;
    Record().missionNeedNum = 5;
    Hud().Pause();
    Steps(2);
    EXPECT_FALSE(pause->gameView->refreshTimeGObj->activeSelf());
    EXPECT_TRUE(pause->gameView->itemNeedGObj->activeSelf());
    // Have and need, written as a fraction. The icon comes from the piece list at the same index,
    // 2.
    EXPECT_EQ(pause->gameView->itemNeedTxt->text, "2/5");
    EXPECT_EQ(pause->gameView->itemNeedIcon->spriteName, GlobalDefine::FivePatchName[2]);
    pause->Resume();
    Steps(2);
    // Makes way for the endless run's controller. The pointer to the pause window stays valid,
    // because the UI is kept.
    eng::GameObject::Destroy(&gc->gameObject());
    engine.Step();

    StartRun(0);
    Hud().Pause();
    Steps(2);
    EXPECT_FALSE(pause->gameView->missionPanel->activeSelf());
}

TEST_F(ScreensTest, PauseAndDeathTogetherShowOneWindowAndTheReviveAfterResume) {
    StartRun(8);
    Hud().Pause();
    // Dies while the clock stands still, so the delay before the revive window can't run down.
    gc->OnPlayerDie();
    StepSeconds(1.0f);
    EXPECT_EQ(ui->currentWin, ui->pauseWin);  // the death waits on the stopped game clock
    EXPECT_FALSE(ui->saveMeWin->isShowing);
    // Time runs again and the delay finishes, which brings up the revive window half a second
    // later at most.
    static_cast<PauseWin*>(ui->pauseWin)->Resume();
    StepSeconds(0.5f);
    EXPECT_EQ(ui->currentWin, ui->saveMeWin);
    EXPECT_FALSE(ui->pauseWin->isShowing);
    EXPECT_FALSE(Hud().isShowing);
}

TEST_F(ScreensTest, AFingerOnAButtonNeitherSwipesNorShoots) {
    StartRun(8);
    eng::GameObject* pauseBt = Hud().view->FindPart("pauseButton");
    eng::Vec2 c[4];
    pauseBt->GetComponent<eng::UIEventTarget>()->ScreenCorners(c);
    eng::Vec2 on = (c[0] + c[2]) * 0.5f;
    // A point in the middle of the screen, away from the pause button, serves as the comparison.
    eng::Vec2 off{static_cast<float>(input.screenWidth()) * 0.5f, static_cast<float>(input.screenHeight()) * 0.4f};
    for (eng::Vec2 start : {off, on}) {
        // Collects the reading of each of the three frames, since the swipe may be reported on any
        // of them.
        std::vector<MsgType> seen;
        input.Push({eng::InputEvent::Kind::Down, 0, start.x, start.y});
        engine.Step();
        seen.push_back(gc->inputMsg);
        // 120 pixels downwards, well past a usual threshold, so only the starting point can make
        // the difference.
        input.Push({eng::InputEvent::Kind::Move, 0, start.x, start.y - 120.0f});
        engine.Step();
        seen.push_back(gc->inputMsg);
        input.Push({eng::InputEvent::Kind::Up, 0, start.x, start.y - 120.0f});
        engine.Step();
        seen.push_back(gc->inputMsg);
        bool swiped = std::find(seen.begin(), seen.end(), MsgType::Down) != seen.end();
        // The swipe must come from the free point and must be missing when the touch starts on the
        // button.
        EXPECT_EQ(swiped, start.x == off.x && start.y == off.y);
        // Leaves a gap, so the second touch is not mixed up with the end of the first.
        Steps(2);
    }
}

TEST_F(ScreensTest, BoostIconsRestartOnTheSameIconAndASeventhIsRefused) {
    StartRun(8);
    Hud().HideOneBoostCD(GlobalDefine::OneLifeName);  // the run's own reserve icon
    ASSERT_EQ(Hud().BoostIcons()[0], "");
    Hud().ShowMagnet();
    BoostCD* magnet = Hud().magnetCD;
    ASSERT_NE(magnet, nullptr);
    StepSeconds(5.0f);
    float drained = magnet->fill();
    // The second call finds the magnet's icon already up and fills it again instead of taking
    // another slot.
    Hud().ShowMagnet();
    EXPECT_EQ(Hud().magnetCD, magnet);
    EXPECT_GT(magnet->fill(), drained);
    EXPECT_EQ(Hud().BoostIcons()[0], GlobalDefine::magnetSpriteName);
    EXPECT_EQ(Hud().BoostIcons()[1], "");

    // The magnet holds slot 0, so these five fill slots 1 to 5. The next call gets null and logs
    // an error, and the six icons stay as they are.
    for (int i = 0; i < 5; ++i) EXPECT_NE(Hud().SetBoost(GlobalDefine::Start500mName, 0.0f), nullptr);
    EXPECT_EQ(Hud().SetBoost(GlobalDefine::Start1000mName, 0.0f), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "more than 6 boost on!!!"));
    // Taking one down frees a slot, from the last one showing that sprite.
    Hud().HideOneBoostCD(GlobalDefine::Start500mName);
    EXPECT_EQ(Hud().BoostIcons()[5], "");
    EXPECT_EQ(Hud().BoostIcons()[4], GlobalDefine::Start500mName);

    // Counted from the second pickup, which started the magnet's time again.
    StepSeconds(PlayerState::MagnetTime + 0.5f);  // the magnet ran out: forgotten
    EXPECT_EQ(Hud().magnetCD, nullptr);
    EXPECT_EQ(Hud().BoostIcons()[0], "");
}

TEST_F(ScreensTest, HeadStartItemsTakeTheirSlots) {
    // Owned counts are listed by item: double score, revive, 500 m, 1000 m. A slot holds the index
    // of its item, or -1 when it is empty. The first and third items close up from slot 0, while
    // the revive keeps slot 2 and the 1000 m start slot 3.
    struct Case {
        std::vector<int32_t> owned;
        std::array<int, 4> slots;  // item in each button slot
    } cases[] = {
        {{0, 0, 0, 2}, {-1, -1, -1, 3}},  // only 1000 m: its fixed slot 3
        {{0, 1, 0, 0}, {-1, -1, 1, -1}},  // only the revive: slot 2
        {{1, 0, 1, 0}, {0, 2, -1, -1}},   // double score and 500 m: slots 0 and 1
        {{0, 0, 0, 0}, {-1, -1, -1, -1}},
    };
    StartRun(8);
    GameWinView* v = Hud().gameView;
    ASSERT_NE(v, nullptr);
    for (const Case& c : cases) {
        Record().shopStartItems = c.owned;
        Hud().ShowStartProp();
        EXPECT_EQ(Hud().slotItem, c.slots);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(v->startPropBt[i]->activeSelf(), c.slots[i] >= 0) << i;
            if (c.slots[i] >= 0) {
                // The picture follows the item, not the slot: in the third case slot 1 shows
                // picture 2.
                EXPECT_EQ(v->propTex[i]->spriteName, Hud().spriteNameArr[static_cast<size_t>(c.slots[i])]);
            }
        }
        // Taken down so that the next case fills the row from nothing.
        Hud().HideStartProp();
    }
    // One head start per offer: the 500 m item in slot 1 is used, and the row goes.
    Record().shopStartItems = {1, 0, 2, 0};
    Hud().ShowStartProp();
    StepSeconds(0.4f);  // the row slides up into reach
    Tap(Hud(), "startPropBt1");
    // Slot 1 holds item 2, because the revive is not owned. One of the two is used up, and the
    // double score beside it is untouched.
    EXPECT_EQ(Record().shopStartItems[2], 1);
    EXPECT_EQ(Record().shopStartItems[0], 1);
    EXPECT_FALSE(v->startPropRoot->activeSelf());
    EXPECT_EQ(Count("OpenItem"), 1);
}

TEST_F(ScreensTest, AmmunitionForTwoGemsOrTheNoGemDialog) {
    StartRun(8);
    // Puts a drone with 10 shots on the HUD, so there is ammunition to refill.
    Hud().InitUav(10);
    record->GemNum(1);
    Hud().ShowBuyAmmoButton();
    Tap(Hud(), "buyAmmoBt");
    EXPECT_EQ(ui->currentWin, ui->dialogWin);
    EXPECT_EQ(DialogWin::dialogType, DialogType::NoGem);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f);
    EXPECT_EQ(record->GemNum(), 1);
    // One gem is still short of the price of two. Nothing is charged, but time must run again.
    ui->dialogWin->Hide();  // back with still too few
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(record->GemNum(), 1);

    record->GemNum(5);
    Hud().ShowBuyAmmoButton();
    Tap(Hud(), "buyAmmoBt");
    // 5 gems less the price of 2, and the offer disappears once it is paid.
    EXPECT_EQ(record->GemNum(), 3);
    EXPECT_FALSE(Hud().buyAmmoShown);
    EXPECT_FALSE(Hud().gameView->buyAmmoBt->activeSelf());
}

TEST_F(ScreensTest, FirstThreeStarClearCountsTheLevelRewardIntoThePurse) {
    MissionData row = LevelRow(13, 1, 12, 1, 11, 1);
    // Changed before StartRun, which stores the row as the level's data.
    row.coins = 200;
    StartRun(8, row);
    gc->hasFinishedMission = true;  // the stars without the level-clear sequence
    state->jumpCnt = 1;
    state->doubleJumpCnt = 1;
    state->doubleScoreCnt = 1;
    // 10 coins times 0.5 times 2 is 10, so what is counted up comes from the level reward alone.
    state->coinMultiply = 0.5f;  // x2 at the results: no bonus of its own
    state->coin(10);
    int before = record->CoinNum();
    GameController::first3Star = true;
    // Set by hand, because the window is opened directly and not through GameOver.
    gc->hasStopGame = true;
    ui->ShowWin(ui->resultWin);
    // Checked before any frame has passed: the 200 are waiting and the 10 are already on show.
    EXPECT_EQ(Results().coinToAdd, 200);
    EXPECT_EQ(Results().shownCoin, 10);
    StepSeconds(0.2f);
    // The stars appear one after another, and the reward is counted after the last: one by 0.2 s,
    // three by 1.2 s and 10 + 200 = 210 by 2.4 s.
    EXPECT_EQ(Results().starsShown, 1);
    StepSeconds(1.0f);
    EXPECT_EQ(Results().starsShown, 3);
    StepSeconds(1.2f);
    EXPECT_EQ(Results().shownCoin, 210);
    EXPECT_EQ(record->CoinNum() - before, 210);
    EXPECT_TRUE(Results().gameView->passTex[2]->activeSelf());
    EXPECT_FALSE(Results().gameView->failTex[2]->activeSelf());
}

TEST_F(ScreensTest, EndlessResultsShowNoStarsAndCountNoBonus) {
    StartRun(0);
    state->coin(30);
    int before = record->CoinNum();
    gc->GameOver(false);
    ASSERT_EQ(ui->currentWin, ui->resultWin);
    ResultView* v = Results().gameView;
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->itemsRoot->activeSelf());
    EXPECT_FALSE(v->starsRoot->activeSelf());
    // There is no next level in endless mode, so the retry button takes the place of the hidden
    // one.
    EXPECT_FALSE(v->nextBt->activeSelf());
    EXPECT_EQ(v->retryBt->transform().localPosition(), v->nextBt->transform().localPosition());
    StepSeconds(2.0f);
    // The 30 coins are paid once and not doubled as they are after a level.
    EXPECT_EQ(Results().shownCoin, 30);
    EXPECT_EQ(record->CoinNum() - before, 30);
}

TEST_F(ScreensTest, LeavingBeforeOrDuringTheCountCreditsTheBonusOnce) {
    // 0.1 s falls before the coin count and 0.5 s within it, so leaving has to pay what the count
    // has not paid yet.
    for (float leaveAfter : {0.1f, 0.5f}) {
        SCOPED_TRACE(leaveAfter);
        StartRun(8);
        state->jumpCnt = 1;  // one star: the count follows the star
        state->coin(40);
        int before = record->CoinNum();
        gc->GameOver(false);
        StepSeconds(leaveAfter);
        Results().BackToMenu();  // the scene table has no menu here: the load is refused
        // A second press must add nothing to the 80, which is 40 at once and 40 as bonus.
        Results().BackToMenu();
        EXPECT_EQ(record->CoinNum() - before, 80);
        // The window stays because the load is refused, so a count still running would pay again
        // here.
        StepSeconds(2.0f);
        EXPECT_EQ(record->CoinNum() - before, 80);
        eng::GameObject::Destroy(&gc->gameObject());
        engine.Step();
        // The next run's results start from nothing.
        static_cast<ResultWin&>(Results()).creditedCoins = 0;
    }
}

}  // namespace

namespace {

TEST_F(ScreensTest, MissionTextsFillCountAndThing) {
    // Kind 1 reads row 0, kind 2 row 1 and so on, so kind 9 lies past the three rows and gives an
    // empty text.
    data->missionDescData = std::vector<MissionDescData>(3);
    (*data->missionDescData)[0].en = "Collect {0} {1}";
    (*data->missionDescData)[1].en = "Fly {0} m";
    (*data->missionDescData)[2].en = "Build a tower";
    data->patchData = std::vector<PatchData>(3);
    (*data->patchData)[2].name = "Maps";
    struct Case {
        int kind, itemId, count;
        const char* text;
    } cases[] = {
        {1, 9003, 5, "Collect 5 Maps"},  // the thing of row 9003 - 9001
        {2, 0, 300, "Fly 300 m"},
        {3, 0, 0, "Build a tower"},      // no count: the text as it stands
        {2, 9001, 3, ""},                // another kind naming a thing: no text
        {9, 0, 1, ""},                   // no such row
    };
    for (const Case& c : cases) EXPECT_EQ(mission_text::Build(c.kind, c.itemId, c.count), c.text) << c.kind;
}

}  // namespace

namespace {

// The same screens on a weak device.
class LowQualityScreens : public ScreensTest {
protected:
    void SetUp() override {
        // Fixed before the base SetUp builds the managers, so they come up with the low setting.
        QualityManager::hasInit = true;
        QualityManager::currentQuality = Quality::Low;
        ScreensTest::SetUp();
    }
    void TearDown() override {
        ScreensTest::TearDown();
        // The quality is static and would otherwise carry over to the tests that follow.
        QualityManager::Reset();
    }
};

TEST_F(LowQualityScreens, LabelsRedrawOncePerSecondAndResultsSkipOnlyTheBurst) {
    StartRun(8);
    EXPECT_FALSE(Hud().gameView->progressObj->activeSelf());
    std::vector<float> redraws;
    int shown = Hud().shownScore;
    // 240 frames are four seconds. The score changes on each of them, so a label redrawn without
    // the limit would show far more entries.
    for (int i = 0; i < 240; ++i) {
        state->score(state->score() + 7);
        engine.Step();
        if (Hud().shownScore != shown) {
            shown = Hud().shownScore;
            redraws.push_back(eng::Time::time());
        }
    }
    ASSERT_GE(redraws.size(), 3u);
    // Slightly under a full second, to allow for rounding of the frame times.
    for (size_t i = 1; i < redraws.size(); ++i) EXPECT_GE(redraws[i] - redraws[i - 1], 0.99f);

    gc->hasFinishedMission = true;
    state->jumpCnt = 1;  // one star
    state->coin(20);
    int before = record->CoinNum();
    gc->GameOver(false);
    StepSeconds(2.0f);
    // The burst is left out, while the star and the doubled coins, 20 to 40, come as on a strong
    // device.
    EXPECT_EQ(Results().starBoom, nullptr);
    EXPECT_EQ(Results().starsShown, 1);
    EXPECT_EQ(Results().shownCoin, 40);
    EXPECT_EQ(record->CoinNum() - before, 40);
}

}  // namespace

namespace {

TEST_F(ScreensTest, LevelFiveHasAShootButtonThatFiresTheDrone) {
    StartRun(5);
    ASSERT_NE(Hud().view, nullptr);
    eng::GameObject* bt = Hud().view->FindPart("shootBt");
    ASSERT_NE(bt, nullptr);
    EXPECT_TRUE(bt->activeInHierarchy());
    // Static, so it is cleared first; otherwise a shot from earlier could pass for this one.
    TutorialShoot::hasShoot = false;
    Tap(Hud(), "shootBt");
    EXPECT_TRUE(TutorialShoot::hasShoot);
}

TEST_F(ScreensTest, OtherLevelsHaveNoShootButton) {
    StartRun(3);
    ASSERT_NE(Hud().view, nullptr);
    eng::GameObject* bt = Hud().view->FindPart("shootBt");
    ASSERT_NE(bt, nullptr);
    // The part is in the layout on this level too and can be found, but it is hidden. Asking for
    // the hierarchy also covers a hidden parent.
    EXPECT_FALSE(bt->activeInHierarchy());
}

}  // namespace
