// The mixer: voices sum and clamp, pitch changes the playback rate, one-shot clips end.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "engine/audio/audio.h"

using namespace eng;

namespace {

// Each sample holds the same value, so the expected mix doesn't depend on the playback position.
// At the default rate of 100, equal to the mixer's, pitch 1 uses one clip sample per output
// sample.
std::shared_ptr<AudioClip> Constant(float v, int n, int rate = 100) {
    return std::make_shared<AudioClip>("c", std::vector<float>(static_cast<size_t>(n), v), rate);
}

// Sample i holds i / n, so a mixed value shows which clip sample it came from: in Ramp(40), sample
// 20 is 0.5 and the last one is 0.975.
std::shared_ptr<AudioClip> Ramp(int n, int rate = 100) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n);
    return std::make_shared<AudioClip>("ramp", std::move(s), rate);
}

struct MixerFixture : ::testing::Test {
    Engine e;
    AudioMixer mixer{e, 100};  // 100 Hz keeps the numbers readable
    // Each call makes a new object, so several voices can play at once. The settings are in place
    // before Play.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, float volume = 1.0f, float pitch = 1.0f) {
        auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->volume = volume;
        s->pitch = pitch;
        s->Play();
        return s;
    }
    // Mixing moves the voices forward, so a second call goes on where the first one stopped.
    std::vector<float> Mix(int n) {
        std::vector<float> out(static_cast<size_t>(n));
        mixer.Mix(out.data(), n);
        return out;
    }
};

}  // namespace

TEST_F(MixerFixture, VoicesSumAndTheSumIsClamped) {
    struct Case {
        float a, volA, b, volB, expected;
    };
    // The second case shows volume applied before the sum: 0.5 * 0.5 + 0.2 = 0.45. The last two
    // sum to 1.5 and -1.5 and are clamped to 1 and -1.
    for (const Case& c : {Case{0.25f, 1.0f, 0.5f, 1.0f, 0.75f}, Case{0.5f, 0.5f, 0.2f, 1.0f, 0.45f},
                          Case{0.8f, 1.0f, 0.7f, 1.0f, 1.0f}, Case{-0.9f, 1.0f, -0.6f, 1.0f, -1.0f}}) {
        AudioSource* a = Source(Constant(c.a, 50), c.volA);
        AudioSource* b = Source(Constant(c.b, 50), c.volB);
        for (float v : Mix(10)) EXPECT_FLOAT_EQ(v, c.expected) << c.a << " + " << c.b;
        a->Stop();
        b->Stop();
        Mix(1);
    }
}

TEST_F(MixerFixture, PitchTwoPlaysTwiceAsFast) {
    AudioSource* normal = Source(Ramp(40));
    std::vector<float> one = Mix(10);
    EXPECT_EQ(normal->samplesPlayed(), 10u);
    EXPECT_EQ(normal->timeSamples(), 10);
    normal->Stop();
    AudioSource* fast = Source(Ramp(40), 1.0f, 2.0f);
    std::vector<float> two = Mix(10);
    EXPECT_EQ(fast->timeSamples(), 20);  // twenty clip samples in ten output samples
    // At i = 3 both sides read clip sample 6, which is 6 / 40 = 0.15. The loop ends at 5 because
    // `one` holds only ten samples.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(two[static_cast<size_t>(i)], one[static_cast<size_t>(2 * i)]);
    Mix(10);
    for (float v : Mix(5)) EXPECT_FLOAT_EQ(v, 0.0f);  // the 40-sample clip lasted 20 output samples
    EXPECT_FALSE(fast->isPlaying());
}

TEST_F(MixerFixture, NonLoopingClipStopsAndLoopingOneWraps) {
    AudioSource* once = Source(Constant(0.5f, 30));
    std::vector<float> out = Mix(50);
    EXPECT_FLOAT_EQ(out[29], 0.5f);
    EXPECT_FLOAT_EQ(out[30], 0.0f);  // silence after the end
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(mixer.voices(), 0u);
    AudioSource* looped = Source(Constant(0.5f, 30));
    looped->loop = true;
    // Three full passes use 90 output samples, so out[99] is clip sample 9 of the fourth pass.
    out = Mix(100);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_TRUE(looped->isPlaying());
    // Headless frames advance the same counters without a buffer.
    looped->Stop();
    // Sixty frames make one second, or 100 samples. A frame is worth about 1.67 samples, hence the
    // tolerance of 2. The clip lasts ten seconds and can't end early.
    AudioSource* counted = Source(Constant(0.1f, 1000));
    for (int i = 0; i < 60; ++i) e.Step();
    EXPECT_NEAR(static_cast<double>(counted->samplesPlayed()), 100.0, 2.0);
}

TEST_F(MixerFixture, HeadlessAdvanceKeepsWhatItMixesUpToTheLimitAndWritesAWav) {
    mixer.CaptureSeconds(0.5f);  // 50 samples at 100 Hz
    Source(Constant(0.25f, 1000));
    for (int i = 0; i < 60; ++i) e.Step();  // one second of frames
    ASSERT_EQ(mixer.captured().size(), 50u);
    for (float v : mixer.captured()) EXPECT_FLOAT_EQ(v, 0.25f);

    std::string path = ::testing::TempDir() + "/mix.wav";
    ASSERT_TRUE(WriteWav(path, mixer.captured(), mixer.outputRate()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 44 header bytes plus the first two 16-bit samples.
    unsigned char h[48] = {};
    ASSERT_EQ(std::fread(h, 1, sizeof h, f), sizeof h);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 8), 8), "WAVEfmt ");
    EXPECT_EQ(h[24] | (h[25] << 8), 100);       // rate
    EXPECT_EQ(h[40] | (h[41] << 8), 100);       // 50 samples of 2 bytes
    // The low byte comes first: 8192 is 0x2000, stored as 0x00, 0x20.
    EXPECT_EQ(static_cast<int16_t>(h[44] | (h[45] << 8)), 8192);  // 0.25 of full scale
    EXPECT_FALSE(WriteWav("/nonexistent-folder/x.wav", mixer.captured(), 100));
}
