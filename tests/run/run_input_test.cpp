// Touch analysis: the swipe threshold, gesture classification, one message per touch, and
// the accelerometer's tilt.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "run_test_support.h"

namespace {
using eng::InputEvent;
using eng::TouchPhase;

// Feeds touch events to a controller and checks which swipe, click or nothing it reads from them.
// An event goes into the input queue, a frame step turns it into a touch phase, and GetTouchInput
// is read after that step. The order matters: a began phase that passes unread leaves the rest of
// that touch without a message. The threshold and classification cases skip the queue and call the
// controller directly. The tilt cases need no fixture, because they call a static function.
class InputTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Kept inactive: only the touch analysis runs, not the run itself.
        eng::GameObject* go = engine.CreateObject("GameController", nullptr, false);
        gc = go->AddComponent<GameController>();
        // 160 dpi gives a threshold of 20 pixels, and the distances in the tests are picked around
        // that number.
        gc->SetupThreshold(160.0f);
    }
    // Applies one event in a new frame and returns the controller's reading of it.
    MsgType Feed(InputEvent::Kind kind, float x, float y) {
        // Pushed before the step so that this frame carries the event. One event per frame gives
        // each phase its own reading.
        input.Push({kind, 0, x, y, 0});
        engine.Step();
        return gc->GetTouchInput();
    }
    // Steps without an event, so a finger that is down reads as stationary.
    MsgType Idle() {
        engine.Step();
        return gc->GetTouchInput();
    }
    GameController* gc = nullptr;
};

TEST_F(InputTest, ThresholdIsAnEighthOfAnInch) {
    // The threshold is dpi / 8, so 320 gives 40. Below 10 the dpi counts as 160: 9.9 gives 20,
    // while 10 is still taken as it is and gives 1.25.
    struct Case {
        float dpi, threshold;
    } cases[] = {{160, 20}, {0, 20}, {9.9f, 20}, {10, 1.25f}, {320, 40}, {480, 60}};
    for (const Case& c : cases) {
        gc->SetupThreshold(c.dpi);
        EXPECT_FLOAT_EQ(gc->MoveThreshod, c.threshold) << "dpi " << c.dpi;
        EXPECT_GE(gc->dpi, 10.0f);
    }
}

TEST_F(InputTest, ClassifiesTravelByPhase) {
    // The results fit a travel of |dx| + |dy|: {15, 6} counts as 21 and passes 20, though the
    // straight line is only about 16. {12, 12} counts as 24 but has no clear direction, so it
    // waits for the release.
    struct Case {
        float dx, dy;
        TouchPhase phase;
        MsgType expected;
    } cases[] = {
        {5, 5, TouchPhase::Ended, MsgType::Click},       // a tap
        {5, 5, TouchPhase::Moved, MsgType::Null},        // still too short
        {19, 0, TouchPhase::Canceled, MsgType::Null},    // cancelled short: nothing
        {25, 3, TouchPhase::Canceled, MsgType::Right},   // cancelled far enough: a direction
        {20, 0, TouchPhase::Moved, MsgType::Right},      // exactly the threshold
        {-21, 4, TouchPhase::Moved, MsgType::Left},
        {3, 22, TouchPhase::Moved, MsgType::Up},
        {3, -22, TouchPhase::Moved, MsgType::Down},
        {25, 25, TouchPhase::Moved, MsgType::Up},        // equal travel: vertical wins
        {-25, -25, TouchPhase::Moved, MsgType::Down},
        {12, 12, TouchPhase::Moved, MsgType::Null},      // short diagonal: wait
        {12, 12, TouchPhase::Ended, MsgType::Up},        // released: called anyway
        {12, 25, TouchPhase::Moved, MsgType::Up},
        {15, 6, TouchPhase::Moved, MsgType::Right},      // share 0.71: not diagonal
    };
    for (const Case& c : cases) {
        // Start and end are written straight into the gesture, so each case depends on its
        // distance and phase alone.
        gc->gesture = GameController::Gesture{{100, 100, 0}, {100 + c.dx, 100 + c.dy, 0}};
        EXPECT_EQ(gc->AnalyzeGesture(c.phase), c.expected) << c.dx << "," << c.dy << " " << eng::ToString(c.phase);
    }
}

TEST_F(InputTest, SwipeFiresWhilePassingTheThresholdAndOnlyOnce) {
    EXPECT_EQ(Feed(InputEvent::Kind::Down, 300, 600), MsgType::Null);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 310, 600), MsgType::Null);
    // Travel is now 21, past the threshold of 20. The touch has then sent its message, so the move
    // to 330 and the lift add none, not even a click.
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 321, 600), MsgType::Right);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 330, 600), MsgType::Null);
    EXPECT_EQ(Idle(), MsgType::Null);  // stationary
    EXPECT_EQ(Feed(InputEvent::Kind::Up, 330, 600), MsgType::Null);
}

TEST_F(InputTest, TapAndDiagonalWait) {
    Feed(InputEvent::Kind::Down, 300, 600);
    EXPECT_EQ(Feed(InputEvent::Kind::Up, 305, 603), MsgType::Click);

    Feed(InputEvent::Kind::Down, 300, 600);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 312, 612), MsgType::Null);
    // The same touch goes on from {12, 12} to {12, 25}, where the vertical share is large enough
    // to decide.
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 312, 625), MsgType::Up);
}

TEST_F(InputTest, ZeroDpiScreenUsesTwentyPixels) {
    input.SetScreen(720, 1280, 0.0f);
    gc->SetupThreshold(eng::Screen::dpi());
    Feed(InputEvent::Kind::Down, 300, 600);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 300, 619), MsgType::Null);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 300, 621), MsgType::Up);
}

TEST_F(InputTest, FingerDownBeforeReadingGivesNothingUntilPutDownAgain) {
    input.Push({InputEvent::Kind::Down, 0, 300, 600, 0});
    engine.Step();  // the began phase passes unread
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 400, 600), MsgType::Null);
    EXPECT_EQ(Feed(InputEvent::Kind::Up, 400, 600), MsgType::Null);
    Feed(InputEvent::Kind::Down, 300, 600);
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 260, 600), MsgType::Left);
}

TEST_F(InputTest, NewTouchReplacesAnUnfinishedGesture) {
    Feed(InputEvent::Kind::Down, 300, 600);
    Feed(InputEvent::Kind::Move, 310, 600);
    // The event's own position is 0, 0. Measured to there the travel would be a long swipe down,
    // so the reading of nothing shows that the last move's position counts.
    input.Push({InputEvent::Kind::Cancel, 0, 0, 0, 0});
    EXPECT_EQ(Idle(), MsgType::Null);  // cancelled after 10 pixels: nothing, gesture kept
    Feed(InputEvent::Kind::Down, 500, 600);
    // Measured from the old start at 300 this would be 205 pixels and a swipe to the right.
    EXPECT_EQ(Feed(InputEvent::Kind::Move, 505, 600), MsgType::Null);  // measured from 500
}

TEST(AccelerometerTest, SignedSquareOfTheLateralTilt) {
    // The force is the sign of x times x squared times 30, held within -1 and 1. For x = 0.1 that
    // is 0.3, for x = -0.5 it is -7.5 and becomes -1.
    struct Case {
        eng::Vec3 acc;
        float force;
    } cases[] = {
        {{0, 0, -1}, 0.0f},
        {{0.1f, 0, -std::sqrt(0.99f)}, 0.3f},
        {{-0.5f, 0, -std::sqrt(0.75f)}, -1.0f},
        {{0.2f, 0, -0.9798f}, 1.0f},
        {{0.05f, 0, 0}, 1.0f},  // normalised first: x = 1
        {{0, 0, 0}, 0.0f},      // no reading
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GameController::AccelerometerForce(c.acc, 30.0f), c.force, 1e-3f) << c.acc.x;
}
}  // namespace
