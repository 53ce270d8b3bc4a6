// Clip registry, sources and the mixer.
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/instances.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace eng {
namespace {
// Turns playing sources into mono output samples, and writes such samples to WAV files. Starting a
// clip or a one-shot enlists the source with the current mixer; Mix then walks that list, advances
// each active voice, adds it to the buffer when there is one, and drops sources with no voice
// left. AfterLate drives Mix from frame time unless that is switched off. The list holds raw
// pointers, so a source must take itself out when it is destroyed.
AudioMixer* Top() { return Instances<AudioMixer>::Current(); }

// Adds one voice into `out` (or only advances), returning false when a non-looping clip ended.
bool MixVoice(const AudioClip& clip, double& pos, uint64_t& played, float gain, float step, bool loop, float* out,
              int frames) {
    const auto& d = clip.data();
    const double n = static_cast<double>(d.size());
    if (n == 0) return false;
    for (int i = 0; i < frames; ++i) {
        if (pos >= n) {
            if (!loop) return false;
            // Keeps the fraction past the end, so a loop stays in time when its length is no
            // multiple of the step: with n 100, position 100.6 becomes 0.6.
            pos = std::fmod(pos, n);
        }
        if (out) {
            size_t i0 = static_cast<size_t>(pos);
            // The last sample blends towards the first in a loop and holds its own value
            // otherwise, which keeps the read in range.
            size_t i1 = i0 + 1 < d.size() ? i0 + 1 : (loop ? 0 : i0);
            float f = static_cast<float>(pos - static_cast<double>(i0));
            out[i] += (d[i0] + (d[i1] - d[i0]) * f) * gain;
        }
        pos += step;
        ++played;
    }
    return loop || pos < n;  // a clip that ran out exactly at the buffer's end is over too
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    auto c = AssetRegistry<AudioClip>::Get().Find(path);
    if (!c) Log::Error("Resources.Load: no resource at path \"{}\"", path);
    return c;
}

void AudioClip::Register(const std::string& path, std::shared_ptr<AudioClip> clip) {
    AssetRegistry<AudioClip>::Get().Register(path, std::move(clip));
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
    if (AudioMixer* m = Top()) m->Remove(this);
}

void AudioSource::Play() {
    if (!clip) return;
    position_ = 0.0;
    played_ = 0;  // counts the play just started
    playing_ = true;
    paused_ = false;
    if (AudioMixer* m = Top()) m->Add(this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    if (shots_.size() >= 8) shots_.erase(shots_.begin());  // a burst of coins must not pile up
    shots_.push_back({std::move(c), 0.0, volumeScale});
    if (AudioMixer* m = Top()) m->Add(this);
}

// The source stays in the mixer's list; the next Mix finds no voice in it and drops it.
void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    shots_.clear();
}

float AudioSource::time() const {
    return clip && clip->frequency() > 0 ? static_cast<float>(position_ / clip->frequency()) : 0.0f;
}

AudioMixer::AudioMixer(Engine& e, int outputRate) : engine_(e), rate_(outputRate) {
    sources_.reserve(64);
    engine_.AddSystem(this);
    Instances<AudioMixer>::Add(this);
}

AudioMixer::~AudioMixer() {
    engine_.RemoveSystem(this);
    Instances<AudioMixer>::Remove(this);
}

AudioMixer* AudioMixer::Current() { return Top(); }

// Listed twice, a source would be mixed and advanced twice per buffer.
void AudioMixer::Add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioMixer::Remove(AudioSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }

void AudioMixer::Mix(float* out, int frames) {
    if (out) std::fill(out, out + frames, 0.0f);
    for (size_t i = 0; i < sources_.size();) {
        AudioSource* s = sources_[i];
        bool active = s->isActiveAndEnabled();
        // A muted voice still runs through the mix at gain 0, so its position keeps moving and
        // unmuting joins it midway.
        float gain = s->mute ? 0.0f : s->volume * masterVolume;
        if (active && s->playing_ && !s->paused_ && s->clip) {
            // Clip samples per output frame: a 22050 Hz clip at pitch 1.2 on a 44100 Hz output
            // gives 0.6. A negative pitch becomes step 0 in the call, and the position stands
            // still.
            float step = s->pitch * static_cast<float>(s->clip->frequency()) / static_cast<float>(rate_);
            if (!MixVoice(*s->clip, s->position_, s->played_, gain, std::max(0.0f, step), s->loop, out, frames)) {
                s->playing_ = false;
                s->position_ = 0.0;
            }
        }
        // One-shots follow the source's pitch, volume and mute but not its pause. When one ends it
        // is erased and k stays, as the next has moved into its slot.
        for (size_t k = 0; active && k < s->shots_.size();) {
            auto& sh = s->shots_[k];
            float step = s->pitch * static_cast<float>(sh.clip->frequency()) / static_cast<float>(rate_);
            uint64_t dummy = 0;
            if (MixVoice(*sh.clip, sh.position, dummy, gain * sh.volume, std::max(0.0f, step), false, out, frames))
                ++k;
            else
                s->shots_.erase(s->shots_.begin() + static_cast<long>(k));
        }
        // A paused source still has playing_ set, so it keeps its place in the list.
        if (!s->playing_ && s->shots_.empty())
            sources_.erase(sources_.begin() + static_cast<long>(i));
        else
            ++i;
    }
    // Clamping waits for the full sum: 0.8 + 0.8 - 0.9 gives 0.7, where clamping after each voice
    // would give 0.1.
    if (out)
        for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::AfterLate() {
    if (!advanceWithFrames_) return;
    pendingFrames_ += engine_.time().unscaledDeltaTime * rate_;
    // Whole samples are mixed now and the fraction is carried over: at 44100 Hz a 1/64 s frame is
    // 689.0625 samples, so 689 are mixed and the sixteenth such frame yields 690.
    int n = static_cast<int>(pendingFrames_);
    pendingFrames_ -= n;
    if (n <= 0) return;
    if (captured_.size() >= captureLimit_) {
        Mix(nullptr, n);
        return;
    }
    block_.resize(static_cast<size_t>(n));  // grows once to a frame's worth, then reused
    Mix(block_.data(), n);
    // Only the room left is filled: with a limit of 1000 and 800 held, a block of 689 adds 200.
    size_t keep = std::min(block_.size(), captureLimit_ - captured_.size());
    captured_.insert(captured_.end(), block_.begin(), block_.begin() + static_cast<long>(keep));
}

void AudioMixer::CaptureSeconds(float seconds) {
    captureLimit_ = seconds > 0.0f ? static_cast<size_t>(seconds * static_cast<float>(rate_)) : 0;
    captured_.clear();
    captured_.reserve(captureLimit_);
    block_.reserve(static_cast<size_t>(rate_ / 10));
}

namespace {
void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xffff));
    Put16(f, static_cast<uint16_t>(v >> 16));
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // 36 counts the bytes between this field and the samples: 4 for WAVE, 24 for the fmt chunk, 8
    // for the data header. 1000 samples give 2036.
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate * 2));
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    for (float s : samples) {
        // Scaling by 32767 keeps both ends within int16_t: -1 becomes -32767.
        auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put16(f, static_cast<uint16_t>(v));
    }
    return std::fclose(f) == 0;
}

}  // namespace eng
