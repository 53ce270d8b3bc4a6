// The runner's action states: buffered gestures during moves, jumps and slides, and the slide
// window that lets a roll-under obstacle pass.
#include "tests/player/runner_fixture.h"

namespace {

// The pose is checked on both sides of its end: still held after 27 frames, left after 33. A swipe
// in between is refused, not buffered.
TEST_F(RunnerTest, StartPoseHoldsHalfASecondWithoutMoving) {
    pc->fsm.SetCurrentState(StateID::StartMove);
    float z = Z();
    EXPECT_FALSE(Send(MsgType::Up));
    StepSeconds(0.45f);
    EXPECT_EQ(Current(), StateID::StartMove);
    EXPECT_FLOAT_EQ(Z(), z);
    StepSeconds(0.1f);
    EXPECT_EQ(Current(), StateID::Rock);
}

TEST_F(RunnerTest, SecondSwipeDuringALaneChangeIsCarriedOutWhenItEndsEarly) {
    // From the right lane there is room for two swipes to the left.
    PlaceOnLane(Position::Right);
    Send(MsgType::Left);
    Step(2);
    EXPECT_TRUE(Send(MsgType::Left));
    EXPECT_EQ(pc->positionStand, Position::Middle) << "buffered, not yet carried out";
    ASSERT_TRUE(StepUntil([&] { return pc->positionStand == Position::Left; }, 60));
    // The 2 frames before the second swipe are not in steps, so they are added to get the length
    // of the first change.
    EXPECT_LT(2 + steps, 11) << "the first change ended early because a swipe was waiting";
    EXPECT_EQ(Current(), StateID::MoveLeft);
    StepSeconds(0.6f);
    EXPECT_EQ(Current(), StateID::Rock);
    EXPECT_NEAR(X(), -1.8f, 0.05f);
}

// Unlike a second swipe in the same direction, the opposite one is not buffered: state and target
// lane change within the same call.
TEST_F(RunnerTest, OppositeSwipeTurnsALaneChangeBackAtOnce) {
    Send(MsgType::Left);
    Step(3);
    EXPECT_TRUE(Send(MsgType::Right));
    EXPECT_EQ(Current(), StateID::MoveRight);
    EXPECT_EQ(pc->positionStand, Position::Middle);
}

// There is one buffer slot: Up replaces the waiting Down, so a jump follows and no slide.
TEST_F(RunnerTest, BuffersDuringALaneChangeAndTheLastOneWins) {
    Send(MsgType::Right);
    Send(MsgType::Down);
    Send(MsgType::Up);
    ASSERT_TRUE(StepUntil([&] { return Current() != StateID::MoveRight; }, 60));
    EXPECT_EQ(Current(), StateID::Jump);
}

TEST_F(RunnerTest, BumpBackDuringALaneChangeReturnsToTheOldLane) {
    Send(MsgType::Left);
    Step(3);
    // Only the target lane goes back. The state stays MoveLeft although the runner now returns to
    // the middle.
    pc->BumpBack();
    EXPECT_EQ(pc->positionStand, Position::Middle);
    EXPECT_TRUE(pc->isBump);
    EXPECT_EQ(Current(), StateID::MoveLeft);
}

// Up during a jump: dropped before half the clip, a new jump after landing from half on.
TEST_F(RunnerTest, EarlyUpIsDroppedLateUpJumpsAgainAfterLanding) {
    const std::pair<float, int> cases[] = {{0.3f, 1}, {0.55f, 2}};
    for (const auto& c : cases) {
        const float at = c.first;  // a plain copy: clang 14 cannot capture structured bindings
        const int jumps = c.second;
        // The counter runs on across the cases, so each one compares with its own starting value.
        int before = state->jumpCnt;
        Send(MsgType::Up);
        // The wait is on the clip's normalised time and not on seconds, since the halfway rule is
        // defined on the clip.
        ASSERT_TRUE(StepUntil([&] { return anim->GetAnimationNTime() >= at; }, 120));
        EXPECT_EQ(Current(), StateID::Jump);
        EXPECT_TRUE(Send(MsgType::Up));
        EXPECT_EQ(Current(), StateID::Jump) << "no second jump in the air";
        // Landing is needed as well as the state, so that a buffered jump has been flown to its
        // end before the count is read.
        ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock && pc->IsOnGround(); }, 240));
        EXPECT_EQ(state->jumpCnt - before, jumps) << "Up at " << at;
    }
}

TEST_F(RunnerTest, DownDuringAJumpSlidesInTheAirAndDropsFast) {
    Send(MsgType::Up);
    StepSeconds(0.3f);
    float y = Y();
    // The runner must be well off the ground, or the drop below would show nothing.
    ASSERT_GT(y, 0.5f);
    EXPECT_TRUE(Send(MsgType::Down));
    EXPECT_EQ(Current(), StateID::Down);
    EXPECT_LT(pc->moveDirection.y, 0.0f);
    EXPECT_EQ(state->jumpCnt, 1) << "leaving the jump by a slide counts the jump";
    Step(1);
    EXPECT_LT(Y(), y);
    ASSERT_TRUE(StepUntil([&] { return pc->IsOnGround(); }, 30));
    // Touching the ground does not end a slide begun in the air.
    EXPECT_EQ(Current(), StateID::Down);
}

TEST_F(RunnerTest, SwipesDuringASlideEndItOrQueueAnother) {
    Send(MsgType::Down);
    Step(5);
    EXPECT_TRUE(Send(MsgType::Down));
    StepSeconds(1.0f);
    EXPECT_EQ(Current(), StateID::Down) << "the buffered slide follows the first";
    ASSERT_TRUE(StepUntil([&] { return Current() != StateID::Down; }, 120));
    // Steps are counted from the end of the 1.0 s. The 5 frames before the second Down are left
    // out, so both slides together last about 1.68 s from the first Down.
    EXPECT_NEAR(1.0f + steps / 60.0f, 1.6f, 0.05f);
    Send(MsgType::Down);
    Step(5);
    EXPECT_TRUE(Send(MsgType::Right));
    EXPECT_EQ(Current(), StateID::MoveRight) << "a swipe ends the slide at once";
    EXPECT_EQ(pc->positionStand, Position::Right);
}

TEST_F(RunnerTest, SecondJumpNeedsItsBoostBit) {
    // Without this bit an Up in the air does not start a second jump, as the early Up test shows.
    state->SetBoost(PlayerState::BoostState::SecondJump, true);
    Send(MsgType::Up);
    StepSeconds(0.2f);
    Send(MsgType::Up);
    EXPECT_EQ(Current(), StateID::SecondJump);
    EXPECT_GE(pc->moveDirection.y, 0.7f * pc->jumpStartSpeed);
    EXPECT_LE(pc->moveDirection.y, 1.4f * pc->jumpStartSpeed);
    // A third Up is accepted as a message, but the runner still lands and runs on within 3 s.
    EXPECT_TRUE(Send(MsgType::Up));
    ASSERT_TRUE(StepUntil([&] { return Current() == StateID::Rock; }, 180));
}

// A roll-under obstacle during the slide: passed while low, fatal at the start and the end.
TEST_F(RunnerTest, RollUnderPassesOnlyWhileLowInTheSlide) {
    const std::pair<float, bool> cases[] = {{0.05f, false}, {0.4f, true}, {0.76f, false}};
    for (const auto& [at, passes] : cases) {
        // The case before may have ended in Die, so each one starts from a revived runner.
        pc->Revive();
        Step(1);
        Send(MsgType::Down);
        StepSeconds(at);
        // The slide must still be running, above all at 0.76 s (46 frames). Otherwise a death
        // would say nothing about the end of the low window.
        ASSERT_EQ(Current(), StateID::Down) << at;
        EXPECT_TRUE(Send(MsgType::HitObRoll));
        EXPECT_EQ(Current(), passes ? StateID::Down : StateID::Die) << "hit at " << at;
    }
}

TEST_F(RunnerTest, DeathPoseFallsStraightDownAndAnswersOnlyRestart) {
    // The hit comes in mid-air so that the death pose has a height to fall from.
    Send(MsgType::Up);
    StepSeconds(0.3f);
    GlobalData::fallBackWard = false;
    Send(MsgType::HitOb);
    EXPECT_EQ(anim->CurrentClipName(), "Fail_f");
    // Taken after the hit; from here the runner may lose height but not move forward.
    float z = Z();
    ASSERT_TRUE(StepUntil([&] { return pc->IsOnGround(); }, 120));
    EXPECT_FLOAT_EQ(Z(), z);
    EXPECT_FALSE(Send(MsgType::Restart));
    EXPECT_FALSE(Send(MsgType::HitOb));
}

TEST_F(RunnerTest, ResultPoseLeavesALaneChangeAndIgnoresEverything) {
    Send(MsgType::Left);
    Step(2);
    // The transition is asked for directly, in the middle of a lane change, to show that the state
    // need not end first.
    pc->DoTransition(StateID::Showing);
    EXPECT_EQ(Current(), StateID::Showing);
    EXPECT_TRUE(pc->failCamera->activeSelf());
    EXPECT_FALSE(pc->successCamera->activeSelf());
    // The message is taken, since the result is true, but it has no effect on the state.
    EXPECT_TRUE(Send(MsgType::HitOb));
    EXPECT_EQ(Current(), StateID::Showing);
}

}  // namespace
