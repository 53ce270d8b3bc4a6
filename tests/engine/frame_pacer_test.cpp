// The frame cap of play in a window: a swap that returns at once waits out the display's frame,
// a swap that blocked (working vsync) and a slow frame wait for nothing.
#include <gtest/gtest.h>

#include "engine/platform/frame_pacer.h"

using eng::FramePacer;

TEST(FramePacer, ASwapThatReturnsAtOnceWaitsOutTheFrame) {
    FramePacer p(60.0);
    EXPECT_DOUBLE_EQ(p.WaitAfterSwap(10.0, 0.0), 0.0);  // the first frame has nothing to measure from
    // 2 ms of work and an instant swap: the rest of the 16.7 ms frame is waited out, so a
    // run of such frames comes out at 60 a second, not hundreds.
    double t = 10.0;
    for (int i = 0; i < 60; ++i) {
        t += 0.002;
        t += p.WaitAfterSwap(t, 0.0);
    }
    EXPECT_NEAR(t - 10.0, 1.0, 1e-9);
}

TEST(FramePacer, ABlockingSwapOrASlowFrameWaitsForNothing) {
    struct Case {
        double hz, work, swap;
        double wait;
    };
    const Case cases[] = {
        {60.0, 0.001, 0.0150, 0.0},                  // the display paced the swap: vsync works
        {60.0, 0.020, 0.0, 0.0},                     // a frame longer than the display's: no extra wait
        {144.0, 0.002, 0.0, 1.0 / 144.0 - 0.002},    // the display's own rate
        {0.0, 0.004, 0.0, 1.0 / 60.0 - 0.004},       // rate unknown: 60 Hz
    };
    for (const Case& c : cases) {
        FramePacer p(c.hz);
        p.WaitAfterSwap(1.0, 0.0);
        EXPECT_NEAR(p.WaitAfterSwap(1.0 + c.work + c.swap, c.swap), c.wait, 1e-12) << c.hz << " Hz, " << c.work << " s";
    }
}
