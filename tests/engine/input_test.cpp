// Touch phases from raw events, scripted input files and recording.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"

using namespace eng;
using K = InputEvent::Kind;

TEST(Input, PhasesFollowTheFinger) {
    Engine e;
    InputSystem in(e);
    std::vector<TouchPhase> phases;
    // Plays one frame: pushes the events, steps once and notes the first touch's phase. Canceled
    // stands for no touch at all, which none of these four frames expects.
    auto frame = [&](std::initializer_list<InputEvent> evs) {
        for (auto& ev : evs) in.Push(ev);
        e.Step();
        phases.push_back(Input::touchCount() ? Input::GetTouch(0).phase : TouchPhase::Canceled);
    };
    frame({{K::Down, 0, 100, 200, 0}});
    frame({});
    frame({{K::Move, 0, 130, 200, 0}});
    frame({{K::Up, 0, 140, 200, 0}});
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                               TouchPhase::Ended}));
    // In the frame of its release the touch is still listed, at the position where the finger was
    // lifted.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 140);
    e.Step();
    EXPECT_EQ(Input::touchCount(), 0);  // an ended touch leaves the list the next frame
    in.Push({K::Back});
    // The three numbers after the finger change meaning with the kind: a position for touches, the
    // axes for Accel, and width, height and dpi for Screen.
    in.Push({K::Accel, 0, 0.1f, 0, -1});
    in.Push({K::Screen, 0, 1080, 1920, 0});
    e.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.1f);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_FLOAT_EQ(Screen::dpi(), 0.0f);
    // The back key holds for a single step, so one more step without the event must clear it.
    e.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
}

TEST(InputScript, ReplaysTimedEventsAndShorthands) {
    Engine e;
    InputSystem in(e);
    InputScript s;
    std::string err;
    // Comments and blank lines are skipped, and lines need not be in frame order: the one for
    // frame 2 comes last. The size passed in is the screen that shorthands such as swipe are laid
    // out on.
    ASSERT_TRUE(s.Parse("# swipe then tap\n3 swipe right\n\n10 tap\n2 accel 0.5 0 -1\n", err, 720, 1280)) << err;
    // Once attached, the script supplies its events as the engine steps; the loop below pushes
    // nothing itself.
    s.Attach(in, e);
    std::vector<std::pair<uint64_t, TouchPhase>> seen;
    for (int i = 0; i < 14; ++i) {
        e.Step();
        if (Input::touchCount()) seen.push_back({e.time().frameCount, Input::GetTouch(0).phase});
    }
    // The checks below index up to seen[6], so a shorter list has to stop the test here.
    ASSERT_GE(seen.size(), 7u);
    EXPECT_EQ(seen[0], (std::pair<uint64_t, TouchPhase>{3, TouchPhase::Began}));
    EXPECT_EQ(seen[1].second, TouchPhase::Moved);
    // Frames without a touch are not noted. The swipe fills entries 0 to 4, frames 3 to 7, and the
    // tap fills entries 5 and 6, frames 10 and 11.
    EXPECT_EQ(seen[4], (std::pair<uint64_t, TouchPhase>{7, TouchPhase::Ended}));
    EXPECT_EQ(seen[5], (std::pair<uint64_t, TouchPhase>{10, TouchPhase::Began}));
    EXPECT_EQ(seen[6], (std::pair<uint64_t, TouchPhase>{11, TouchPhase::Ended}));
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
}

// A recording of a session on the real clock gives each frame's length; replayed on a fixed
// clock, the frames run exactly as long (the clock's times add up to the same doubles), and a
// frame without a length runs as the clock would have it.
TEST(InputScript, FrameLengthsSetTheClockOfTheirFrames) {
    Engine e;
    InputSystem in(e);
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse("1 dt 0.02\n2 dt 0.033333333333333333\n4 dt 0.1\n", err)) << err;
    s.Attach(in, e);
    // The script gives frame 3 no length, so the third entry is the engine's fixed step.
    const double expect[] = {0.02, 0.033333333333333333, e.config().fixedDelta, 0.1};
    double realtime = 0.0;
    for (double len : expect) {
        e.Step();
        // The lengths are added one by one in the order the clock adds them, so rounding builds up
        // in the same way on both sides.
        realtime += len;
        EXPECT_DOUBLE_EQ(e.lastRealDelta(), len) << e.time().frameCount;
        EXPECT_DOUBLE_EQ(e.time().realtime, realtime) << e.time().frameCount;
    }
}

TEST(InputScript, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"x down 0 1 2", "line 1: bad frame number"},
        {"1 down 0 1", "takes 3 number"},
        {"1\n2 hop", "line 1: missing event"},
        {"5 hop", "unknown event 'hop'"},
        {"1 swipe sideways", "unknown swipe direction"},
        {"1 down 0 1 nan", "bad number"},
        {"1 down 12 1 2", "finger"},
        {"1 screen 0 100 160", "screen size"},
        {"0 tap", "bad frame number"},
        {"3 dt 0", "dt takes a frame length"},
        {"3 dt 2.5", "dt takes a frame length"},
        {"3 dt fast", "dt takes a frame length"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.text << " -> " << err;
        // A failed parse leaves no events behind, so a faulty script cannot be half played.
        EXPECT_TRUE(s.events().empty());
    }
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.Load("/no/such/input.txt", err));
    EXPECT_NE(err.find("/no/such/input.txt"), std::string::npos);
    // A folder is not an empty script.
    std::string folder = testing::TempDir();
    // On Linux a folder can be opened for reading and the error comes with the first read, so a
    // successful open is not enough to accept it.
    EXPECT_FALSE(s.Load(folder, err));
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
}

TEST(InputScript, ByteOrderMarkAtTheStartIsSkipped) {
    InputScript s;
    std::string err;
    // The literal is split because a hex escape takes as many hex digits as follow: without the
    // split, the 4 would become part of \\xBF.
    ASSERT_TRUE(s.Parse("\xEF\xBB\xBF" "4 back\n6 back\n", err)) << err;
    ASSERT_EQ(s.events().size(), 2u);
    EXPECT_EQ(s.events()[0].frame, 4u);
    // On the second line the mark counts as part of the frame number, which then fails to parse.
    EXPECT_FALSE(s.Parse("4 back\n\xEF\xBB\xBF" "6 back\n", err));  // only at the very start
    EXPECT_NE(err.find("line 2: bad frame number"), std::string::npos) << err;
}

TEST(InputRecorder, RecordedLinesParseBackToTheSameEvents) {
    // Halves and quarters are exact in binary and short in decimal, so they can come back from
    // text unchanged.
    const InputEvent evs[] = {{K::Down, 0, 360, 640.5f, 0}, {K::Move, 0, 400, 640.5f, 0}, {K::Up, 0, 410, 641, 0},
                              {K::Cancel, 2}, {K::Back}, {K::Accel, 0, 0.25f, -0.5f, -1}, {K::Screen, 0, 540, 960, 160},
                              {K::Pause}, {K::Resume}, {K::Quit}};
    std::string text;
    uint64_t frame = 1;
    // Format supplies its own line ending, so the joined lines form a whole script. Each event
    // gets its own frame, counted from 1.
    for (const InputEvent& ev : evs) text += InputRecorder::Format(frame++, ev);
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse(text, err)) << err;
    // Sizes are compared first because the loop below indexes both lists together.
    ASSERT_EQ(s.events().size(), std::size(evs));
    for (size_t i = 0; i < std::size(evs); ++i) {
        const InputEvent& a = evs[i];
        const InputEvent& b = s.events()[i].ev;
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.finger, b.finger);
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        // Event i was written for frame i + 1, so this checks the order as well as the frame
        // numbers.
        EXPECT_EQ(s.events()[i].frame, i + 1);
    }
}
