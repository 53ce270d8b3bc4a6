// Caps the frame rate at the display's when the swap does not wait for it (no working vsync on
// a virtual display or some drivers): the game would otherwise spin at hundreds of frames a
// second and keep every core busy. A swap that blocked is the display pacing us: no wait then.
//
//   FramePacer pacer(refreshHz);            // 0 or less: 60 Hz
//   double swapStart = now(); Swap(); double end = now();
//   Sleep(pacer.WaitAfterSwap(end, end - swapStart));
#pragma once

#include <algorithm>

namespace eng {

class FramePacer {
public:
    explicit FramePacer(double refreshHz = 60.0) : period_(1.0 / (refreshHz > 0.0 ? refreshHz : 60.0)) {}

    double period() const { return period_; }

    // Seconds to wait now, at `now` (seconds) right after a swap that took `swapSeconds`.
    // The frame then counts as ended at now + the wait.
    double WaitAfterSwap(double now, double swapSeconds) {
        double wait = 0.0;
        if (hasLast_ && swapSeconds < period_ * 0.25) {
            double elapsed = now - lastEnd_;
            if (elapsed >= 0.0 && elapsed < period_) wait = period_ - elapsed;
        }
        lastEnd_ = now + wait;
        hasLast_ = true;
        return wait;
    }

private:
    double period_;
    double lastEnd_ = 0.0;
    bool hasLast_ = false;
};

}  // namespace eng
