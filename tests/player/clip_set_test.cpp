// The two clip sets and the jump curve as shipped, and the checks on a clip set file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/player/jump_curve.h"
#include "src/player/player_animation_data.h"

namespace {

// Reads the animation JSON through the same loaders the game code offers and checks relations
// between its numbers, so a data edit can fail here without any code change. Clip sets go through
// PlayerAnimationData, from a path or from text, and the jump curve goes from text into JumpCurve.
// The good files are tested for usable frames and lengths. Then small faults are put into a good
// set, or bad keys into a curve, to see that loading stops and gives its reason or keeps the old
// keys.
TEST(ClipSet, BothShippedSetsHaveEveryClipAndUsableFrames) {
    for (const char* path : {"anim/skateboard.json", "anim/hoverboard.json"}) {
        auto d = PlayerAnimationData::Load(path);
        ASSERT_TRUE(d) << path;
        EXPECT_GE(d->jump.size(), 2u);
        EXPECT_EQ(d->trickAnimation.size(), 4u);
        EXPECT_EQ(d->failForward.name, "Fail_f") << "the result pose samples this clip by name";
        EXPECT_EQ(d->AllClips().size(), 23u + d->jump.size() + 4u) << path;
        for (const ClipRef* c : d->AllClips()) EXPECT_GT(c->length, 0.0f) << c->name;
        const JumpData& j = d->jumpData;
        EXPECT_LT(j.startUpFrame, j.topMostFrame);
        EXPECT_LT(j.topMostFrame, j.totalFrames);
        const DownData& s = d->squatData;
        // Turns a frame number into seconds: 22 of 33 frames in a 1.1 s clip gives 0.73 s, which
        // passes because it is below 1.1 - 0.3 = 0.8 s.
        float low = static_cast<float>(s.downEndFrame) / static_cast<float>(s.totalFrames) * d->squat.length;
        EXPECT_LT(low, d->squat.length - 0.3f) << "the runner rises before the slide ends";
        EXPECT_FLOAT_EQ(d->moveLeft.length, d->moveRight.length);
    }
}

TEST(ClipSet, JumpCurveRisesAndIsBackToZeroBeforeLanding) {
    std::string text;
    ASSERT_TRUE(eng::Resources::LoadText("anim/jump_helper_curve.json", text));
    JumpCurve curve;
    ASSERT_TRUE(curve.FromJson(text));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_GT(curve.Evaluate(0.45f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), 0.0f);
    // Far past 0.8 the curve must stay at zero, so a long fall gets no extra height from it.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 0.0f);
}

TEST(ClipSet, CurveInterpolatesAndRefusesBadKeys) {
    JumpCurve c;
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.0f);
    ASSERT_TRUE(c.FromJson("[[0, 1], [1, 3]]"));
    // A quarter of the way from 1 to 3 is 1 + 0.25 * 2 = 1.5. Before the first key, the first
    // value holds.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 1.0f);
    // In order: no list at all, times running backwards, a key without a value, a value that is no
    // number, and text that is not JSON.
    for (const char* bad : {"{}", "[[1, 0], [0, 1]]", "[[0]]", "[[0, \"a\"]]", "nope"}) {
        EXPECT_FALSE(c.FromJson(bad)) << bad;
        EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1.5f) << "a refused text changes nothing";
    }
}

// A broken clip set is refused with a reason instead of half-loaded.
TEST(ClipSet, BrokenSetsAreRefusedWithAReason) {
    std::string text;
    ASSERT_TRUE(eng::Resources::LoadText("anim/skateboard.json", text));
    const nlohmann::json good = nlohmann::json::parse(text);
    struct Case {
        const char* why;
        void (*edit)(nlohmann::json&);
    };
    const Case cases[] = {
        {"missing clip squat", [](nlohmann::json& j) { j.erase("squat"); }},
        {"positive length", [](nlohmann::json& j) { j["win"]["length"] = 0; }},
        {"jump must be a list", [](nlohmann::json& j) { j["jump"] = nlohmann::json::array(); }},
        {"four clips", [](nlohmann::json& j) { j["trickAnimation"].erase(0); }},
        {"totalFrames", [](nlohmann::json& j) { j["squatData"]["totalFrames"] = 0; }},
        {"whole number", [](nlohmann::json& j) { j["jumpData"]["startUpFrame"] = -2; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the faults apart, so the reason found belongs to this
        // edit alone.
        nlohmann::json j = good;
        c.edit(j);
        std::string why;
        EXPECT_FALSE(PlayerAnimationData::FromJson(j.dump(), &why)) << c.why;
        // Only a part of the message is compared, so the wording around it may change freely.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(PlayerAnimationData::FromJson("[1, 2", &why));
    EXPECT_EQ(why, "not a JSON object");
}

}  // namespace
