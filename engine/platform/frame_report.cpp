/*
 * Turns the running sums of a benchmark into one printable result. SummariseFrames sorts a copy of
 * the frame times, reads the median and the two upper percentiles from it through NearestRank, and
 * divides the other sums by the frame count. FormatFrameReport then writes the finished report as
 * text or JSON and computes nothing itself.
 */
#include "engine/platform/frame_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

double NearestRank(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    q = std::clamp(q, 0.0, 1.0);
    // The rank counts from 1: of 10 values, q 0.95 gives ceil(9.5) = 10, the largest, and q 0.5
    // gives the fifth. A q of 0 gives rank 0, which the clamp below raises to 1 so that the index
    // cannot go below zero.
    auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

FrameReport SummariseFrames(const FrameTotals& t, double seconds, int width, int height) {
    FrameReport r;
    r.frames = t.frameSeconds.size();
    r.seconds = seconds;
    r.width = width;
    r.height = height;
    // Without frames there is nothing to average: returning here keeps the divisions by n below
    // from dividing by zero.
    if (r.frames == 0) return r;
    r.fps = seconds > 0.0 ? static_cast<double>(r.frames) / seconds : 0.0;
    std::vector<double> sorted = t.frameSeconds;
    std::sort(sorted.begin(), sorted.end());
    r.medianMs = NearestRank(sorted, 0.5) * 1000.0;
    r.p95Ms = NearestRank(sorted, 0.95) * 1000.0;
    r.p99Ms = NearestRank(sorted, 0.99) * 1000.0;
    const double n = static_cast<double>(r.frames);
    r.drawCalls = static_cast<double>(t.drawCalls) / n;
    r.triangles = static_cast<double>(t.triangles) / n;
    r.instances = static_cast<double>(t.instances) / n;
    r.bytesUploaded = static_cast<double>(t.bytesUploaded) / n;
    return r;
}

std::string FormatFrameReport(const FrameReport& r, bool json) {
    char buf[512];
    if (json)
        std::snprintf(buf, sizeof buf,
                      "{\"frames\": %llu, \"seconds\": %.4f, \"fps\": %.2f, \"frameMsMedian\": %.3f, "
                      "\"frameMsP95\": %.3f, \"frameMsP99\": %.3f, \"drawCalls\": %.1f, \"triangles\": %.0f, "
                      "\"instances\": %.1f, \"bytesUploaded\": %.0f, \"width\": %d, \"height\": %d}",
                      static_cast<unsigned long long>(r.frames), r.seconds, r.fps, r.medianMs, r.p95Ms, r.p99Ms,
                      r.drawCalls, r.triangles, r.instances, r.bytesUploaded, r.width, r.height);
    else
        std::snprintf(buf, sizeof buf,
                      "benchmark: %llu frames in %.2f s, %.1f frames per second; frame time median %.2f ms, "
                      "p95 %.2f ms, p99 %.2f ms; per frame %.1f draw calls, %.0f triangles, %.1f instances, "
                      "%.0f bytes uploaded (%d x %d)",
                      static_cast<unsigned long long>(r.frames), r.seconds, r.fps, r.medianMs, r.p95Ms, r.p99Ms,
                      r.drawCalls, r.triangles, r.instances, r.bytesUploaded, r.width, r.height);
    return buf;
}

}  // namespace eng
