// The benchmark report's sums: quantiles by nearest rank, the rate from the measured time, and
// a JSON line that scripts can read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/frame_report.h"

using namespace eng;

// NearestRank expects sorted input and returns a real sample, never a value between two.
TEST(FrameReport, NearestRankPicksTheSampleAtOrAboveTheQuantile) {
    const std::vector<double> sorted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The rank is q times the count, rounded up and kept within 1 to 10: 0.51 gives 5.1, so the
    // sixth sample, and 0.95 gives 9.5, so the tenth. Quantiles below 0 or above 1 end at the
    // first or last sample.
    struct Case {
        double q, want;
    } cases[] = {{0.0, 1}, {0.1, 1}, {0.5, 5}, {0.51, 6}, {0.95, 10}, {0.99, 10}, {1.0, 10}, {2.0, 10}, {-1.0, 1}};
    for (const Case& c : cases) EXPECT_EQ(NearestRank(sorted, c.q), c.want) << "q " << c.q;
    // With no samples the answer is 0, so an empty run needs no special handling by the caller.
    EXPECT_EQ(NearestRank({}, 0.5), 0.0);
    EXPECT_EQ(NearestRank({7.0}, 0.99), 7.0);
}

TEST(FrameReport, RateComesFromTheMeasuredTimeAndSpreadFromTheFrames) {
    FrameTotals t;
    // 98 quick frames and two slow ones, given out of order: the spread must sort them.
    for (int i = 0; i < 98; ++i) t.frameSeconds.push_back(0.010);
    t.frameSeconds.insert(t.frameSeconds.begin() + 3, 0.050);
    t.frameSeconds.push_back(0.030);
    // These counters are totals for the whole run; the report divides them by the 100 frames, so
    // 1000 draw calls become 10.
    t.drawCalls = 1000;
    t.triangles = 100 * 60000ull;
    t.instances = 150000;
    t.bytesUploaded = 100 * 4096ull;
    // The frames add up to 1.06 s, but 2.0 s were measured, and 100 / 2.0 gives the 50 frames per
    // second expected below.
    FrameReport r = SummariseFrames(t, 2.0, 540, 960);
    EXPECT_EQ(r.frames, 100u);
    EXPECT_DOUBLE_EQ(r.fps, 50.0);  // frames over the wall time given, not over the frames' sum
    EXPECT_DOUBLE_EQ(r.medianMs, 10.0);
    EXPECT_DOUBLE_EQ(r.p95Ms, 10.0);
    // Rank 99 of 100 is the 30 ms frame, second slowest after the 50 ms one; rank 95 still falls
    // among the quick frames.
    EXPECT_DOUBLE_EQ(r.p99Ms, 30.0);
    EXPECT_DOUBLE_EQ(r.drawCalls, 10.0);
    EXPECT_DOUBLE_EQ(r.triangles, 60000.0);
    EXPECT_DOUBLE_EQ(r.instances, 1500.0);
    EXPECT_DOUBLE_EQ(r.bytesUploaded, 4096.0);

    // No frames and no time must give zeros and not a division by zero.
    FrameReport none = SummariseFrames(FrameTotals{}, 0.0, 1, 1);
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.fps, 0.0);
}

TEST(FrameReport, JsonCarriesEveryFigureAndTextNamesThem) {
    FrameReport r;
    r.frames = 599;
    r.seconds = 9.9837;
    r.fps = 60.0;
    r.medianMs = 16.5;
    r.p95Ms = 18.25;
    r.p99Ms = 21.0;
    r.drawCalls = 10;
    r.triangles = 59681;
    r.instances = 1492.5;
    r.bytesUploaded = 2048;
    r.width = 540;
    r.height = 960;
    // The second argument chooses the form: true for the JSON line, false for the text read by
    // people.
    auto j = nlohmann::json::parse(FormatFrameReport(r, true));
    EXPECT_EQ(j["frames"], 599);
    EXPECT_DOUBLE_EQ(j["fps"].get<double>(), 60.0);
    EXPECT_DOUBLE_EQ(j["frameMsMedian"].get<double>(), 16.5);
    EXPECT_DOUBLE_EQ(j["frameMsP95"].get<double>(), 18.25);
    EXPECT_DOUBLE_EQ(j["frameMsP99"].get<double>(), 21.0);
    EXPECT_EQ(j["triangles"], 59681);
    EXPECT_DOUBLE_EQ(j["instances"].get<double>(), 1492.5);
    EXPECT_EQ(j["bytesUploaded"], 2048);
    EXPECT_EQ(j["width"], 540);
    EXPECT_EQ(j["height"], 960);
    std::string text = FormatFrameReport(r, false);
    // The text rounds to fixed decimals, so 16.5 must appear as "16.50".
    for (const char* part : {"599 frames", "60.0 frames per second", "median 16.50 ms", "p95 18.25 ms",
                             "p99 21.00 ms", "59681 triangles", "2048 bytes uploaded", "540 x 960"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}
