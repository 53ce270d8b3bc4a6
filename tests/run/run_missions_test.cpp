// Level missions: the rule of each kind, the progress bar in thirds, the HUD stars, and the
// choice of puzzle piece for the run.
#include <gtest/gtest.h>

#include <functional>

#include "run_test_support.h"
#include "src/menus/daily_mission_win.h"
#include "src/screens/game_win.h"

namespace {
using ID = GameMissionID;

class MissionTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        GlobalData::startGameMode = GameMode::Running;
        state = AddStandInRunner();
        ui = BuildRunUI(engine);
        // The game window is made current first, because the mission checks report to the HUD.
        ui->ShowWin(ui->gameWin);
        eng::GameObject* go = engine.CreateObject("GameController", nullptr, false);
        gc = go->AddComponent<GameController>();
        // Linked by hand, since the controller is created inactive.
        gc->playerState = state;
    }
    void Missions(const MissionData& row) { gc->BuildMissions(row); }
    GameWin& Hud() { return *ui->gameWin; }

    PlayerState* state = nullptr;
    UIManager* ui = nullptr;
    GameController* gc = nullptr;
};

TEST_F(MissionTest, EachKindReadsItsCounter) {
    // Each kind is paired with the one counter it should read, so a mission that looks at another
    // counter fails its case.
    struct Case {
        ID kind;
        std::function<void(PlayerState&, int)> set;
    } cases[] = {
        {ID::CollectThings, [](PlayerState& s, int v) { s.currentMissionPatch = v; }},
        {ID::SuccessBuilding, [](PlayerState& s, int v) { s.buildingCnt = v; }},
        {ID::DoTrick, [](PlayerState& s, int v) { s.trickCnt = v; }},
        {ID::CollectCoins, [](PlayerState& s, int v) { s.coin(v); }},
        {ID::ShootTarget, [](PlayerState& s, int v) { s.shootCnt = v; }},
        {ID::GetScore, [](PlayerState& s, int v) { s.score(v); }},
        {ID::GetSuperPower, [](PlayerState& s, int v) { s.superFlyCnt = v; }},
        {ID::GetMagnet, [](PlayerState& s, int v) { s.magnetCnt = v; }},
        {ID::GetDoubleScore, [](PlayerState& s, int v) { s.doubleScoreCnt = v; }},
        {ID::GetDoubleJump, [](PlayerState& s, int v) { s.doubleJumpCnt = v; }},
        {ID::DoJump, [](PlayerState& s, int v) { s.jumpCnt = v; }},
        {ID::JumpOver, [](PlayerState& s, int v) { s.jumpOverCnt = v; }},
    };
    for (const Case& c : cases) {
        GameMission m(c.kind, 10, state);
        c.set(*state, 9);
        EXPECT_FALSE(m.HasFinishMission()) << static_cast<int>(c.kind);
        // The argument is the count the progress starts from: (9 - 4) / (10 - 4) = 5/6.
        EXPECT_FLOAT_EQ(m.GetMissionProgress(4), 5.0f / 6.0f) << static_cast<int>(c.kind);
        c.set(*state, 10);
        EXPECT_TRUE(m.HasFinishMission()) << static_cast<int>(c.kind);
        // The state is shared by the cases, so a counter left at 10 could finish a later mission
        // that reads the wrong one.
        c.set(*state, 0);
    }
}

TEST_F(MissionTest, FlagKindsAndKindsWithoutARule) {
    // A pointer to member lets one loop set a different flag in each case.
    struct Case {
        ID kind;
        bool PlayerState::*flag;
    } flags[] = {{ID::UseOneSuperLive, &PlayerState::useOneSuperLive},
                 {ID::UseOneSpeedUp, &PlayerState::useOneSpeedUp},
                 {ID::UseSuperSpeedUp, &PlayerState::useOneSuperSpeedUp},
                 {ID::UseDoubleScore, &PlayerState::useOneDoubleScore}};
    for (const Case& c : flags) {
        GameMission m(c.kind, 1, state);
        EXPECT_FALSE(m.HasFinishMission());
        state->*c.flag = true;
        EXPECT_TRUE(m.HasFinishMission());
        // A flag has no partial progress, and its bar share stays at 0 even once the flag is set.
        EXPECT_FLOAT_EQ(m.GetMissionProgress(0), 0.0f);
    }
    state->coin(1000);
    // The target of 0 would be met by any count, so an unfinished mission here means that the kind
    // has no rule at all. The 1000 coins show that no other counter stands in.
    for (ID kind : {ID::FlyDistance, static_cast<ID>(5), static_cast<ID>(42)}) {
        GameMission m(kind, 0, state);
        EXPECT_FALSE(m.HasFinishMission()) << static_cast<int>(kind);
        EXPECT_FLOAT_EQ(m.GetMissionProgress(0), 0.0f);
    }
    EXPECT_TRUE(GameMission(ID::DoJump, 0, state).HasFinishMission());  // target 0: done at once
    // Equal targets in a row leave nothing to divide by.
    EXPECT_FLOAT_EQ(GameMission(ID::DoJump, 3, state).GetMissionProgress(3), 0.0f);
}

TEST_F(MissionTest, ProgressBarMeasuresOneCounterInThirds) {
    // Kind 6 counts coins. With one kind throughout, each third starts at the target before it:
    // 150 coins give 0.3333 + (150 - 100) / (200 - 100) * 0.3333 = 0.49995.
    Missions(LevelRow(6, 100, 6, 200, 6, 300));
    struct Case {
        int coins;
        float bar;
        int stars;
    } cases[] = {{0, 0.0f, 0}, {50, 0.16665f, 0}, {150, 0.49995f, 1}, {250, 0.83325f, 2}, {300, 1.0f, 3}};
    for (const Case& c : cases) {
        state->coin(c.coins);
        EXPECT_NEAR(gc->GetMissionProgress(), c.bar, 1e-4f) << c.coins;
        EXPECT_EQ(gc->GetStars(), c.stars) << c.coins;
    }
}

TEST_F(MissionTest, ThirdOfAnotherKindMeasuresFromZeroSoTheBarNeverFalls) {
    // Coins 45, then 3 jumps, then 6 jumps: the jump third starts at 0, the last from 3.
    Missions(LevelRow(6, 45, 13, 3, 13, 6));
    // Kind 13 counts jumps. At 45 coins and 1 jump the bar is 0.3333 + 1/3 * 0.3333 = 0.4444; at 4
    // jumps it is 0.6666 + (4 - 3) / (6 - 3) * 0.3333 = 0.7777.
    struct Case {
        int coins, jumps;
        float bar;
    } cases[] = {{0, 0, 0.0f},        {45, 0, 0.3333f},  {45, 1, 0.4444f},  {45, 2, 0.5555f},
                 {45, 3, 0.6666f},    {45, 4, 0.7777f},  {45, 5, 0.8888f},  {45, 6, 1.0f}};
    // Starts below any possible bar, so the first comparison holds.
    float last = -1.0f;
    for (const Case& c : cases) {
        state->coin(c.coins);
        state->jumpCnt = c.jumps;
        float bar = gc->GetMissionProgress();
        EXPECT_NEAR(bar, c.bar, 1e-3f) << c.coins << " coins, " << c.jumps << " jumps";
        EXPECT_GE(bar, last);
        last = bar;
    }
}

TEST_F(MissionTest, LaterMissionFirstLightsTheStarOfTheCountAndKeepsTheBar) {
    // Two jumps, 100 coins and one trick, in that order.
    Missions(LevelRow(13, 2, 6, 100, 4, 1));
    state->jumpCnt = 2;
    gc->CheckGameMission();
    EXPECT_TRUE(Hud().progressStars[0]);
    EXPECT_TRUE(Hud().missionStateShown);
    state->trickCnt = 1;  // mission 3 before mission 2
    state->coin(50);
    gc->CheckGameMission();
    // The second star lights although the second mission is open: stars follow how many missions
    // are done, while lastFinishedMission holds the index of the mission, here 2.
    EXPECT_TRUE(Hud().progressStars[1]);
    EXPECT_EQ(gc->lastFinishedMission, 2);
    EXPECT_FALSE(gc->IsMissionFinished(1));
    EXPECT_TRUE(gc->IsMissionFinished(2));
    EXPECT_NEAR(Hud().progressTarget, 0.3333f + 50.0f / 100.0f * 0.3333f, 1e-4f);  // coins after jumps: from 0
    // The coins are at 50 of 100, so the level is not complete yet.
    EXPECT_FALSE(gc->hasFinishedMission);
}

TEST_F(MissionTest, TwoMissionsOnOneFrameLightOnlyTheNewerStar) {
    Missions(LevelRow(13, 2, 6, 10, 8, 5000));
    state->jumpCnt = 2;
    state->coin(10);
    gc->CheckGameMission();
    // One check lights one star, the one for the new count of 2. The first stays dark on the HUD
    // even though GetStars counts both.
    EXPECT_FALSE(Hud().progressStars[0]);
    EXPECT_TRUE(Hud().progressStars[1]);
    EXPECT_EQ(gc->GetStars(), 2);
}

TEST_F(MissionTest, EndlessModeNeverChecks) {
    // Targets of 0 are met from the start, so a single check that was not skipped would show up at
    // once.
    Missions(LevelRow(13, 0, 13, 0, 13, 0));
    GlobalData::startGameMode = GameMode::EndlessMode;
    gc->CheckGameMission();
    EXPECT_FALSE(gc->hasFinishedMission);
    EXPECT_FALSE(Hud().missionStateShown);
}

TEST_F(MissionTest, PieceKindOfTheLevelWinsOverTheDailyMission) {
    Record().isDailyMissionOn = true;
    Record().missionNeedID = 1;
    Record().missionNeedNum = 5;
    MissionData row = LevelRow(1, 3, 6, 100, 1, 7);
    // The piece index is the need minus 9001, so 9003 stands for piece 2 and 9004 for piece 3. The
    // third mission comes last and sets both the piece and the count of 7.
    row.mission1_need = 9003;
    row.mission3_need = 9004;  // a later collect mission overrides
    Missions(row);
    gc->PrepareDailyMissionPiece();
    EXPECT_EQ(gc->patchNeedForMission, 3);
    // -1 means no daily piece, although a daily mission is on with 5 wanted.
    EXPECT_EQ(gc->patchNeedForDailyMission, -1);
    EXPECT_EQ(gc->MissionNeedNum(), 7);
    EXPECT_TRUE(gc->needPatch());
}

TEST_F(MissionTest, DailyPieceOnlyWhileTheDailyMissionIsOpen) {
    Missions(LevelRow(7, 3, 6, 100, 8, 700));
    EXPECT_TRUE(gc->isShootMission);
    EXPECT_FALSE(gc->needPatch());
    // A task dated another day would be replaced by CheckMission, so the hand-written one needs
    // today's date.
    Record().lastMissionDate = DailyMissionWin::FormatTime(std::time(nullptr));  // today's task
    Record().isDailyMissionOn = true;
    Record().missionNeedID = 1;
    Record().missionNeedNum = 5;
    // 5 of 5 counts as done and asks for no piece; 4 of 5 asks for piece 1 again.
    Record().missionHaveNum = 5;
    gc->PrepareDailyMissionPiece();
    EXPECT_EQ(gc->patchNeedForDailyMission, -1);
    Record().missionHaveNum = 4;
    gc->PrepareDailyMissionPiece();
    EXPECT_EQ(gc->patchNeedForDailyMission, 1);
    // The needed number belongs to the level's missions, so a daily piece leaves it at 0.
    EXPECT_EQ(gc->MissionNeedNum(), 0);
}

TEST_F(MissionTest, DailyTaskIsDrawnOnTheFirstCheckOfADay) {
    std::time_t day1 = 0;
    ASSERT_TRUE(DailyMissionWin::ParseTime("2026-12-23 10:00:00", day1));
    // CheckMission returns whether the day's task is done, so a newly drawn one gives false.
    EXPECT_FALSE(DailyMissionWin::CheckMission(day1));  // fresh record: a task is drawn
    // A copy, because the record itself changes in the checks below and is compared with it.
    PlayerData task = Record();
    EXPECT_TRUE(task.isDailyMissionOn);
    EXPECT_GE(task.missionNeedID, 0);
    EXPECT_LE(task.missionNeedID, 4);
    EXPECT_GE(task.missionNeedNum, 3);
    EXPECT_LE(task.missionNeedNum, 7);
    EXPECT_EQ(task.missionHaveNum, 0);

    // An hour later on the same day the open task stays. Once it is filled, the next check reports
    // it done.
    EXPECT_FALSE(DailyMissionWin::CheckMission(day1 + 3600));
    Record().missionHaveNum = task.missionNeedNum;
    EXPECT_TRUE(DailyMissionWin::CheckMission(day1 + 7200));
    EXPECT_TRUE(DailyMissionWin::CheckMission(day1 - 2 * 86400));  // clock moved back: same task
    // ... and its date comes back to today, so the day the clock returns to draws no second task.
    EXPECT_EQ(Record().lastMissionDate, DailyMissionWin::FormatTime(day1 - 2 * 86400));

    // The new day drops the finished task, and its count starts from 0 again.
    EXPECT_FALSE(DailyMissionWin::CheckMission(day1 + 86400));  // next day: a new task
    EXPECT_EQ(Record().missionHaveNum, 0);
    EXPECT_NE(Record().lastMissionDate, task.lastMissionDate);

    // A date that can't be read is treated like another day: a task is drawn and dated with the
    // time passed in.
    Record().lastMissionDate = "damaged";
    EXPECT_FALSE(DailyMissionWin::CheckMission(day1));
    EXPECT_EQ(Record().lastMissionDate, "2026-12-23 10:00:00");
}
}  // namespace
