// What a benchmark run prints: frame rate and frame-time spread over finished frames, and what
// each frame sent the driver. Kept apart from the backend so the sums are testable without GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct FrameReport {
    uint64_t frames = 0;
    double seconds = 0.0;  // from the end of the first frame to the end of the last, all drawn
    double fps = 0.0;      // frames / seconds
    double medianMs = 0.0, p95Ms = 0.0, p99Ms = 0.0;
    double drawCalls = 0.0, triangles = 0.0, instances = 0.0, bytesUploaded = 0.0;  // per frame
    int width = 0, height = 0;
};

// Running sums of a benchmark; `frameSeconds` holds one entry per counted frame.
struct FrameTotals {
    std::vector<double> frameSeconds;
    uint64_t drawCalls = 0, triangles = 0, instances = 0, bytesUploaded = 0;
};

// The q-th quantile (0..1) by nearest rank; `sorted` ascending. 0 when empty.
double NearestRank(const std::vector<double>& sorted, double q);
// Sums up a run that took `seconds` of wall time (the frames' own times need not add up to it
// exactly: the clock is read once more at the end, after the last frame was finished).
FrameReport SummariseFrames(const FrameTotals& totals, double seconds, int width, int height);
// One line for people ("benchmark: ...") or one JSON object.
std::string FormatFrameReport(const FrameReport& r, bool json);

}  // namespace eng
