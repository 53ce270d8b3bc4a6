// Audio: clips (mono float samples at a frequency), sources that play one clip with volume
// and pitch, and the mixer that sums playing voices. Headless runs advance the same counters
// without a device; the desktop platform pulls mixed samples for its device.
//
//   auto clip = eng::AudioClip::Load("AudioClip/Coin");      // by resource path
//   auto* src = go->AddComponent<eng::AudioSource>();
//   src->clip = clip; src->pitch = 1.2f; src->Play();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int frequency)
        : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency) {}
    // The clip registered at a resource path ("AudioClip/Coin"); null, logged, when absent.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static void Register(const std::string& path, std::shared_ptr<AudioClip> clip);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int samples() const { return static_cast<int>(samples_.size()); }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_.size()) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
};

class AudioMixer;

// Plays one clip at a time on its object.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

    // Starts the clip from the beginning.
    void Play();
    // Plays a clip once on top of whatever plays, with a volume scale.
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);
    void Stop();
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    // Playback position of the main clip in samples, and how many samples it has played.
    int timeSamples() const { return static_cast<int>(position_); }
    float time() const;
    uint64_t samplesPlayed() const { return played_; }

private:
    friend class AudioMixer;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double position;
        float volume;
    };
    double position_ = 0.0;
    uint64_t played_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<OneShot> shots_;
};

// Sums every playing source into an output buffer; one per engine.
class AudioMixer final : public System {
public:
    explicit AudioMixer(Engine& e, int outputRate = 44100);
    ~AudioMixer() override;
    static AudioMixer* Current();

    // Mixes `frames` mono samples into `out` (null: advance counters only). Voices are
    // resampled by clip rate and pitch with linear interpolation; the sum is clamped.
    void Mix(float* out, int frames);
    // Headless: advance by the frame's real time (the platform sets this off on the desktop).
    void AfterLate() override;
    void SetAdvanceWithFrames(bool on) { advanceWithFrames_ = on; }
    // Keeps up to `seconds` of what the headless advance mixes (a developer's listening copy);
    // 0 stops keeping. The room is reserved at once, so frames still do not allocate.
    void CaptureSeconds(float seconds);
    const std::vector<float>& captured() const { return captured_; }

    int outputRate() const { return rate_; }
    float masterVolume = 1.0f;
    size_t voices() const { return sources_.size(); }

private:
    friend class AudioSource;
    void Add(AudioSource* s);
    void Remove(AudioSource* s);

    Engine& engine_;
    int rate_;
    bool advanceWithFrames_ = true;
    double pendingFrames_ = 0.0;
    std::vector<AudioSource*> sources_;
    std::vector<float> captured_;
    std::vector<float> block_;
    size_t captureLimit_ = 0;
};

// Writes mono float samples as a 16-bit PCM WAV file; false when it cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace eng
