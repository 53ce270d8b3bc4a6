// The sound manager: the 30 % rule of the shared sources, the coin voices and the pitch along
// a coin run, the switches from the record and what Low quality leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/app_paths.h"
#include "run_test_support.h"
#include "src/audio/audio_manager.h"
#include "src/run/quality_manager.h"

namespace {

// Clips of known lengths at 100 Hz keep the sample counts readable.
void RegisterClip(const std::string& name, float seconds) {
    // A clip holds one sample per 0.01 s, so 0.4 s makes 40 samples. Registering a name again
    // replaces the earlier clip, which the test with six coins relies on.
    eng::AudioClip::Register("AudioClip/" + name,
                             std::make_shared<eng::AudioClip>(
                                 name, std::vector<float>(static_cast<size_t>(seconds * 100.0f), 0.1f), 100));
}

// A test that needs special record values sets them before Make, because the manager takes its
// switches and clips in its first step.
class AudioTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The override outlives a single test, so the old value is kept here and put back in
        // TearDown.
        oldQuality_ = eng::Application::qualityOverride();
        for (const char* n : {"JumpDown", "JumpUp", "MoveRound", "BlastTarget", "Blast", "Shoot", "GetBoost",
                              "Elevator", "OpenBox", "GetBoxItem", "ManCollider", "WomanCollider", "buy", "LevelUp",
                              "Star0", "Star1", "Star2", "Music"})
            RegisterClip(n, 0.5f);
        // Thirty percent of this click is 0.12 s, the limit that the restart test steps across.
        RegisterClip("ButtonClick", 0.4f);
        RegisterClip("GetCoin", 0.1f);
    }
    void TearDown() override {
        eng::Application::SetQualityOverride(oldQuality_);
        QualityManager::Reset();
        RunTest::TearDown();
    }
    AudioManager* Make(const char* quality) {
        // The quality has to be in place before the manager starts: it decides which clips are
        // loaded and whether the separate coin voices exist.
        eng::Application::SetQualityOverride(quality);
        QualityManager::Reset();
        AudioManager* am = AudioManager::AddToScene(engine, true);
        engine.Step();  // Start: switches and clips
        return am;
    }
    // The count covers sounds begun since the last engine step, so a test must ask before it steps
    // on.
    int StartedNow(AudioManager* am) {
        const AudioManager::Started* s = nullptr;
        return am->StartedThisFrame(s);
    }
    float PitchNow(AudioManager* am) {
        const AudioManager::Started* s = nullptr;
        // With nothing started the result is -1, so a missing coin fails the pitch check instead
        // of reading an entry that is not there.
        return am->StartedThisFrame(s) > 0 ? s[0].pitch : -1.0f;
    }
    // The mixer runs at the clips' own 100 Hz, so one frame of 1/60 s moves a source on by about
    // 1.67 samples.
    eng::AudioMixer mixer{engine, 100};

private:
    std::string oldQuality_;
};

TEST_F(AudioTest, SameEffectIsNotRestartedInItsFirstThirtyPercent) {
    AudioManager* am = Make("medium");
    am->ButtonClick();
    EXPECT_EQ(StartedNow(am), 1);
    StepSeconds(0.05f);
    am->ButtonClick();  // 0.05 s of a 0.4 s click: under 30 %
    EXPECT_EQ(StartedNow(am), 0);
    // Three frames are about 5 samples. A restart would have set the position back to 0, so the
    // refused click left the first one running.
    EXPECT_GE(am->sound->samplesPlayed(), 4u);
    StepSeconds(0.2f);
    // Now 0.25 s of the click have played, more than its 0.12 s limit.
    am->ButtonClick();
    EXPECT_EQ(StartedNow(am), 1);
    EXPECT_EQ(am->sound->samplesPlayed(), 0u);  // from the start again
}

TEST_F(AudioTest, ANewEffectCutsTheOnePlaying) {
    AudioManager* am = Make("medium");
    am->ButtonClick();
    engine.Step();
    am->PlayShoot();
    EXPECT_EQ(am->sound->clip, am->shoot);
    EXPECT_TRUE(am->sound->isPlaying());
    EXPECT_FLOAT_EQ(am->sound->volume, 0.8f);
    // The landing goes to the movement source and leaves the shot alone.
    am->PlayJumpDown();
    EXPECT_EQ(am->sound->clip, am->shoot);
    EXPECT_EQ(am->moveSound->clip, am->jumpDown);
}

TEST_F(AudioTest, CoinPitchRisesAlongARunAndStartsAgainAfterAPause) {
    AudioManager* am = Make("high");
    ASSERT_EQ(am->audioList.size(), 5u);
    StepSeconds(0.5f);  // past the spacing after the scene's start
    std::vector<float> pitches;
    for (int i = 0; i < 10; ++i) {
        am->PlayGetCoin({});
        pitches.push_back(PitchNow(am));
        Steps(3);  // 0.05 s apart, well inside the coin spacing; the 0.1 s clip frees its voice
    }
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    for (int i = 1; i < 10; ++i) {
        // The curve is read at the coin's place in the run divided by 64 and its value counts in
        // octaves. The fifth coin reads it at 4/64 = 0.0625; a value of 1 would double the pitch.
        EXPECT_NEAR(pitches[static_cast<size_t>(i)], std::exp2(am->compressCurve.Evaluate(i / 64.0f)), 1e-5f) << i;
        EXPECT_GT(pitches[static_cast<size_t>(i)], pitches[static_cast<size_t>(i - 1)]);
    }
    EXPECT_EQ(am->CoinSequenceID, 9);
    // This pause is longer than the coin spacing, so the next coin opens a new run with number 0
    // and plain pitch.
    StepSeconds(0.5f);
    am->PlayGetCoin({});
    EXPECT_FLOAT_EQ(PitchNow(am), 1.0f);
    EXPECT_EQ(am->CoinSequenceID, 0);
}

TEST_F(AudioTest, SixthCoinWithinTheClipFindsNoVoice) {
    // The longer clip must be registered before Make, since the manager picks up its clips when it
    // starts.
    RegisterClip("GetCoin", 1.0f);
    AudioManager* am = Make("high");
    int sounded = 0;
    for (int i = 0; i < 6; ++i) {
        am->PlayGetCoin({});
        am->PlayGetCoin({});  // a second coin in the same frame is the same sound
        sounded += StartedNow(am);
        engine.Step();
    }
    // Six frames take 0.1 s, so the five voices are still busy with their 1 s clips when the sixth
    // coin comes. The doubled calls add nothing, or the voices would run out after three frames.
    EXPECT_EQ(sounded, 5);
    StepSeconds(1.1f);
    am->PlayGetCoin({});
    EXPECT_EQ(StartedNow(am), 1);
}

TEST_F(AudioTest, LowerQualitiesUseTheCoinSourceWithTheThirtyPercentRule) {
    AudioManager* am = Make("medium");
    EXPECT_TRUE(am->audioList.empty());
    am->PlayGetCoin({});
    EXPECT_TRUE(am->coinSound->isPlaying());
    engine.Step();
    am->PlayGetCoin({});  // one frame into a 0.1 s clip
    // One frame is 0.017 s and the limit for this clip is 0.03 s. Two more frames make 0.05 s, and
    // the coin may start again.
    EXPECT_EQ(StartedNow(am), 0);
    Steps(2);
    am->PlayGetCoin({});
    EXPECT_EQ(StartedNow(am), 1);
}

TEST_F(AudioTest, SwitchesComeFromTheRecord) {
    struct Case {
        bool sound, music;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        Record().isSoundOn = c.sound;
        Record().isMusicOn = c.music;
        AudioManager* am = Make("high");
        EXPECT_EQ(am->music->activeSelf(), c.music);
        EXPECT_EQ(am->music->GetComponent<eng::AudioSource>()->isPlaying(), c.music);
        am->PlayShoot();
        am->PlayGetCoin({});
        // With sound on, the shot and the coin count one each; the music switch has no part in
        // this.
        EXPECT_EQ(StartedNow(am), c.sound ? 2 : 0) << c.sound << c.music;
        am->SetMusic(!c.music);
        EXPECT_EQ(am->music->activeSelf(), !c.music);
        // The old manager must be gone before the next case, or the new one would find the
        // instance taken and stay inert.
        eng::GameObject::Destroy(&am->gameObject());
        engine.Step();
        EXPECT_EQ(AudioManager::instance, nullptr);
    }
}

TEST_F(AudioTest, LowQualityKeepsOnlyTheClipsTheSceneAssigned) {
    AudioManager* am = Make("low");
    // Clips left out at this quality stay null, and the calls that would play them do nothing.
    EXPECT_EQ(am->shoot, nullptr);
    EXPECT_EQ(am->collider, nullptr);
    am->PlayShoot();
    am->Collider();
    EXPECT_EQ(StartedNow(am), 0);
    am->ButtonClick();
    EXPECT_EQ(StartedNow(am), 1);
    // The step clears the count, so the coin below is counted without the click.
    engine.Step();
    am->PlayGetCoin({});
    EXPECT_EQ(StartedNow(am), 1);
}

TEST_F(AudioTest, CrashSoundFollowsTheCharacter) {
    for (int character : {0, 1}) {
        Record().currentCharacter = character;
        AudioManager* am = Make("medium");
        ASSERT_NE(am->collider, nullptr);
        EXPECT_EQ(am->collider->name(), character == 1 ? "ManCollider" : "WomanCollider");
        eng::GameObject::Destroy(&am->gameObject());
        engine.Step();
    }
}

TEST_F(AudioTest, ASecondManagerLogsAndStaysInert) {
    AudioManager* first = Make("medium");
    AudioManager* second = Make("medium");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Too many AudioManager!"));
    EXPECT_EQ(AudioManager::instance, first);
    // Medium quality does load the shot for a working manager, so null here shows that the second
    // one stopped before loading its clips.
    EXPECT_EQ(second->shoot, nullptr);
}

TEST_F(AudioTest, DelayedPurchaseSoundComesLater) {
    eng::Application::SetQualityOverride("medium");
    QualityManager::Reset();
    AudioManager* am = AudioManager::AddToScene(engine, false);
    engine.Step();
    am->PlayBuy(true);
    EXPECT_EQ(StartedNow(am), 0);
    StepSeconds(0.1f);
    EXPECT_FALSE(am->sound->isPlaying());
    // The sound begins somewhere between 0.1 s and 0.25 s after the call, and the 0.5 s clip is
    // still playing at this point.
    StepSeconds(0.15f);
    EXPECT_EQ(am->sound->clip, am->buy);
    EXPECT_TRUE(am->sound->isPlaying());
}

}  // namespace
