// The runner's controller on flat ground: lanes, bumps, hits, revive, head start and the feel
// of the moves.
#include <tuple>

#include "engine/core/log.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/pet.h"
#include "tests/player/runner_fixture.h"

namespace {

// Plays the runner's controller through swipes, hits, pickups and direct calls, then steps the
// engine and reads back lane, state, position and counters. The RunnerTest fixture supplies the
// runner, and its controller owns the state machine that most checks look at. Messages may be
// taken by the current state and still change nothing, so tests check the result as well as the
// return value. Several tests walk through a table on one runner and therefore put state and lane
// back before each case. Times are counted in steps of 1/60 s.
struct LaneCase {
    Position from;
    MsgType swipe;
    bool allowed;
    Position to;
    StateID state;
};

TEST_F(RunnerTest, LaneChangesStopAtTheOuterLanes) {
    const LaneCase cases[] = {
        {Position::Left, MsgType::Left, false, Position::Left, StateID::Rock},
        {Position::Left, MsgType::Right, true, Position::Middle, StateID::MoveRight},
        {Position::Right, MsgType::Right, false, Position::Right, StateID::Rock},
        {Position::Right, MsgType::Left, true, Position::Middle, StateID::MoveLeft},
        {Position::Middle, MsgType::Left, true, Position::Left, StateID::MoveLeft},
        {Position::Middle, MsgType::Up, false, Position::Middle, StateID::Rock},
    };
    for (const auto& c : cases) {
        // The previous case may have left the runner in a lane change, so it starts again from
        // plain running.
        pc->fsm.SetCurrentState(StateID::Rock);
        PlaceOnLane(c.from);
        EXPECT_EQ(pc->TryMove(c.swipe), c.allowed);
        // An allowed TryMove has already shifted the lane, so the runner is put back before the
        // same swipe goes through the state machine. Otherwise Middle to Left would start its
        // second half from Left.
        PlaceOnLane(c.from);
        // Up is no lane swipe, so TryMove refuses it, but sending it would start a jump. Null is
        // sent in its place to keep the expected Rock.
        Send(c.swipe == MsgType::Up ? MsgType::Null : c.swipe);
        EXPECT_EQ(pc->positionStand, c.to);
        EXPECT_EQ(Current(), c.state);
    }
}

TEST_F(RunnerTest, OnASlopeOrInABuildingTheLaneStays) {
    pc->isOnSlope = true;
    // The swipe is accepted and the move is played, but the lane on record must not change.
    EXPECT_TRUE(Send(MsgType::Left));
    EXPECT_EQ(Current(), StateID::MoveLeft);
    EXPECT_EQ(pc->positionStand, Position::Middle);
    StepUntil([&] { return Current() == StateID::Rock; }, 60);
    pc->isOnSlope = false;
    BuildingModeMgr* mgr = engine.CreateObject("BuildingModeMgr")->AddComponent<BuildingModeMgr>();
    mgr->isEnable = true;
    // In a building TryMove still returns true, so its result alone does not say that the lane
    // changed.
    EXPECT_TRUE(pc->TryMove(MsgType::Right));
    EXPECT_EQ(pc->positionStand, Position::Middle);
    mgr->isEnable = false;
    EXPECT_TRUE(pc->TryMove(MsgType::Right));
    EXPECT_EQ(pc->positionStand, Position::Right);
}

TEST_F(RunnerTest, ASecondBumpWithinTenSecondsKills) {
    const std::pair<float, StateID> cases[] = {{9.0f, StateID::Die}, {11.0f, StateID::Rock}};
    for (const auto& [gap, expected] : cases) {
        // The first case ends in Die, so the runner is brought back, and the bump flag is cleared
        // to make the next bump count as a first one.
        pc->Revive();
        pc->isBump = false;
        pc->Bump();
        EXPECT_TRUE(pc->isBump);
        EXPECT_EQ(Current(), StateID::Rock);
        StepSeconds(gap);
        // A bump of the other kind counts as the second: 9 s after the first it kills, 11 s after
        // it the runner goes on.
        pc->BumpForward();
        EXPECT_EQ(Current(), expected) << "gap " << gap;
    }
}

TEST_F(RunnerTest, HitsKillUnlessTheLevelIsWon) {
    eng::GameObject* holder = engine.CreateObject("GameController", nullptr, false);
    GameController* gc = holder->AddComponent<GameController>();
    GameController::instance = gc;
    gc->hasFinishedMission = true;
    EXPECT_TRUE(Send(MsgType::HitOb));
    EXPECT_EQ(Current(), StateID::Rock);
    // Cleared before the second hit, so the won mission no longer protects the runner. The pointer
    // is static and would otherwise also outlive the controller, which goes away with this test's
    // engine.
    GameController::instance = nullptr;
    runner->SendMessage("OnMessage", MsgType::HitOb);
    EXPECT_EQ(Current(), StateID::Die);
    EXPECT_FALSE(Send(MsgType::Left)) << "the dead runner takes no swipes";
}

struct ReviveCase {
    float pointX;
    Position lane;
    float x;
};

TEST_F(RunnerTest, ReviveTakesTheLaneOfTheRevivePoint) {
    // Lanes lie at -1.8, 0 and 1.8. A point at 1.5 leads to the right lane and one at 0.5 to the
    // middle, and the runner stands on the lane's centre, not at the point's own x.
    const ReviveCase cases[] = {{1.5f, Position::Right, 1.8f}, {-1.2f, Position::Left, -1.8f}, {0.5f, Position::Middle, 0.0f}};
    for (const auto& c : cases) {
        Send(MsgType::HitOb);
        ASSERT_EQ(Current(), StateID::Die);
        StepSeconds(0.5f);
        pc->shouldDieChangePos = true;
        // The height of 5 is not taken over: the runner comes back at lastYPos. Only the lane and
        // z follow from the point.
        pc->dieChangePos = {c.pointX, 5.0f, 40.0f};
        pc->Revive();
        EXPECT_EQ(Current(), StateID::Rock);
        EXPECT_EQ(pc->positionStand, c.lane);
        EXPECT_FLOAT_EQ(X(), c.x);
        EXPECT_FLOAT_EQ(Z(), 40.0f);
        EXPECT_FLOAT_EQ(Y(), pc->lastYPos);
        // The point is used once. If the flag stayed set, a later revive would jump back to this
        // old place.
        EXPECT_FALSE(pc->shouldDieChangePos);
    }
    // Without a revive point the runner stays where it fell, snapped onto its lane.
    PlaceOnLane(Position::Left);
    Send(MsgType::HitOb);
    runner->transform().SetPositionAxis(eng::Axis::X, -1.1f);
    float z = Z();
    pc->Revive();
    EXPECT_FLOAT_EQ(X(), -1.8f);
    EXPECT_FLOAT_EQ(Z(), z);
}

TEST_F(RunnerTest, HeadStartIsInvincibleAndItsSphereLingersThreeSeconds) {
    state->GetItem(BoostType::Start500m, nullptr);
    EXPECT_EQ(Current(), StateID::Sprint);
    EXPECT_TRUE(pc->invincible());
    EXPECT_TRUE(pc->invincibleSphere->activeSelf());
    EXPECT_TRUE(state->useOneSpeedUp);
    StepSeconds(1.0f);
    // Hits and swipes are both taken during the sprint but have no effect: no death and no lane
    // change.
    EXPECT_TRUE(Send(MsgType::HitOb));
    EXPECT_TRUE(Send(MsgType::Left));
    EXPECT_EQ(Current(), StateID::Sprint);
    EXPECT_EQ(pc->positionStand, Position::Middle);
    EXPECT_GT(pc->currentSpeed, 50.0f);
    ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock; }, 600));
    // The whole sprint lasts 0.5 + 5 + 0.5 = 6 s; 1 s was stepped beforehand, so about 300 steps
    // should be counted here.
    EXPECT_NEAR(1.0f + steps / 60.0f, 0.5f + 5.0f + 0.5f, 0.1f);
    EXPECT_FALSE(pc->invincible());
    // A second head start 1 s later: the first one's hide still comes 3 s after it ended.
    StepSeconds(1.0f);
    state->GetItem(BoostType::Start500m, nullptr);
    EXPECT_TRUE(pc->invincible());
    // 1 + 1.9 = 2.9 s after the first sprint ended, the sphere still shows. Another 0.2 s makes
    // 3.1 s and hides it, although the second sprint keeps the runner invincible.
    StepSeconds(1.9f);
    EXPECT_TRUE(pc->invincibleSphere->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(pc->invincibleSphere->activeSelf());
    EXPECT_TRUE(pc->invincible());
}

TEST_F(RunnerTest, JumpFiguresFollowGravityAndSpeed) {
    EXPECT_FLOAT_EQ(pc->jumpStartSpeed, 7.4f);
    // Agrees with v * v / (2 * g) at a gravity of 20: 54.76 / 40 = 1.369. The flight takes 2 * 7.4
    // / 20 = 0.74 s, which at a speed of 10 covers 7.4.
    EXPECT_NEAR(pc->JumpHeight(), 1.369f, 1e-3f);
    EXPECT_NEAR(pc->JumpLength(), 7.4f, 1e-4f);
}

// The moves feel right: a quick lane change, a slide under a bar, a jump over a barrier.
TEST_F(RunnerTest, MovesTakeTheirIntendedTimeAndHeight) {
    Send(MsgType::Left);
    ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock; }, 60));
    // The tolerance of 0.034 s is two steps of 1/60 s. The count belongs to the last StepUntil, so
    // each move is timed by itself.
    EXPECT_NEAR(steps / 60.0f, 0.2f, 0.034f);
    EXPECT_NEAR(X(), -1.8f, 0.25f);
    Send(MsgType::Down);
    ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock; }, 120));
    EXPECT_NEAR(steps / 60.0f, 0.8f, 0.034f);
    Send(MsgType::Up);
    float peak = 0.0f;
    // The condition also records the highest point, since it runs as the steps go by; afterwards
    // the runner is down again and the peak could not be read.
    ASSERT_TRUE(StepUntil([&] {
        peak = std::max(peak, Y());
        return Current() == StateID::Rock;
    }, 120));
    EXPECT_GE(peak, 1.2f);
    EXPECT_LE(peak, 1.6f);
    EXPECT_EQ(state->jumpCnt, 1);
    EXPECT_NEAR(Y(), 0.0f, 0.1f);
}

TEST_F(RunnerTest, TricksCountAndLandAheadByTheirLength) {
    float z = Z();
    pc->DoTrick(2);
    EXPECT_EQ(Current(), StateID::SpecialSkill);
    EXPECT_TRUE(Send(MsgType::HitOb)) << "no hit kills during a trick";
    ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock; }, 120));
    EXPECT_EQ(state->trickCnt, 1);
    // Tight on purpose: a single step of running at speed 10 would add 0.17 and fail the check.
    EXPECT_NEAR(Z() - z, 14.241f, 0.01f) << "the runner does not move otherwise during a trick";
}

TEST_F(RunnerTest, ARaisedGameSpeedIsTakenUpWhenRunningAgain) {
    pc->gameSpeed = 15.0f;
    StepSeconds(0.5f);
    // Half a second of plain running does not pick up the new value. It takes a move and the
    // return to running, here through a slide, to raise the target from 10 to 15.
    EXPECT_FLOAT_EQ(pc->targetSpeed, 10.0f);
    Send(MsgType::Down);
    StepUntil([&] { return Current() == StateID::Rock; }, 120);
    EXPECT_FLOAT_EQ(pc->targetSpeed, 15.0f);
}

}  // namespace

namespace {

TEST_F(RunnerTest, FlightPickupIsRefusedDuringAHeadStartButStillScores) {
    engine.CreateObject("FlyModeManager")->AddComponent<FlyModeManager>();
    state->GetItem(BoostType::Start1000m, nullptr);
    eng::LogCapture log;
    state->GetItem(BoostType::FlyMode, nullptr);
    // The missing log line shows that no flight began, while the score and the boost count still
    // include this second pickup.
    EXPECT_FALSE(log.Contains("Fly mode"));
    EXPECT_EQ(state->score(), 2000);
    EXPECT_EQ(state->boostCnt, 2);
    // Ends the head start by hand, clearing both the sprint state and the invincibility, so
    // nothing of it can refuse the next pickup.
    pc->fsm.SetCurrentState(StateID::Rock);
    pc->invincible(false);
    state->GetItem(BoostType::FlyMode, nullptr);
    EXPECT_EQ(pc->fsm.CurrentStateID(), StateID::Fly) << "off the head start, the pickup flies";
}

TEST_F(RunnerTest, DroneFollowsAtGroundHeightAndCountsItsShots) {
    Pet* pet = engine.Find("Pet")->GetComponent<Pet>();
    ASSERT_EQ(pc->pet, pet);
    EXPECT_EQ(pet->numHave, pet->numTotal);
    pet->AddBulletNum(5);
    // Extra shots may go above numTotal; the count is not capped there.
    EXPECT_EQ(pet->numHave, pet->numTotal + 5);
    // Gives the drone time to settle into its place before its height is taken as the reference.
    StepSeconds(3.0f);
    float groundY = pet->transform().position().y;
    EXPECT_NEAR(pet->transform().position().z, Z() + pet->offset.z, 0.01f);
    Send(MsgType::Up);
    // Close to the top of the jump, which comes after 7.4 / 20 = 0.37 s. The check on Y makes sure
    // the runner is really up, or the height test would prove nothing.
    StepSeconds(0.4f);
    ASSERT_GT(Y(), 1.0f);
    EXPECT_NEAR(pet->transform().position().y, groundY, 0.01f) << "jumps do not lift the drone";
    EXPECT_TRUE(Send(MsgType::Click));
    EXPECT_EQ(pet->numHave, pet->numTotal + 5) << "no target ahead: no shot spent";
}

}  // namespace

namespace {

TEST_F(RunnerTest, StateTableHasEveryNamedTransition) {
    using T = Transition;
    using S = StateID;
    // Read as from, transition, to. A new named transition in the controller needs its row here,
    // as the loop checks only what is listed.
    const std::tuple<S, T, S> table[] = {
        {S::StartMove, T::GetOnBoard, S::Rock}, {S::Rock, T::MoveLeft, S::MoveLeft},
        {S::Rock, T::MoveRight, S::MoveRight},  {S::Rock, T::Jump, S::Jump},
        {S::Rock, T::Down, S::Down},            {S::MoveRight, T::FinishMoveRight, S::Rock},
        {S::MoveRight, T::MoveLeft, S::MoveLeft}, {S::MoveLeft, T::FinishMoveLeft, S::Rock},
        {S::MoveLeft, T::MoveRight, S::MoveRight}, {S::Jump, T::FinishJump, S::Rock},
        {S::Jump, T::SecondJump, S::SecondJump}, {S::Down, T::FinishDown, S::Rock},
        {S::Die, T::HitOb, S::Die},              {S::SecondJump, T::FinishJump, S::Rock},
    };
    for (const auto& [from, t, to] : table) {
        ASSERT_NE(pc->fsm.FindState(from), nullptr) << ToString(from);
        EXPECT_EQ(pc->fsm.FindState(from)->GetOutputState(t), to) << ToString(from) << " " << ToString(t);
    }
    // These are registered but have no entry for FinishJump, so that transition cannot lead out of
    // them.
    for (S direct : {S::Sprint, S::SpecialSkill, S::Showing}) {
        ASSERT_NE(pc->fsm.FindState(direct), nullptr);
        EXPECT_EQ(pc->fsm.FindState(direct)->GetOutputState(T::FinishJump), S::NullStateID);
    }
}

}  // namespace
