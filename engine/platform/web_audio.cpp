// Mixer output through Emscripten's OpenAL: one streaming source, buffers recycled as played.
#include "engine/platform/web_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"

namespace eng {

// The members are set only once both device and context exist, so a failed call leaves isOpen
// false and Pump and Close do nothing.
bool WebAudio::Open(int rate, std::string& error) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        error = "no audio device";
        return false;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "no audio context";
        return false;
    }
    device_ = dev;
    context_ = ctx;
    rate_ = rate;
    alGenSources(1, &source_);
    free_.resize(kBuffers);
    alGenBuffers(kBuffers, free_.data());
    // free_ shrinks as buffers are queued, so all_ keeps every name for Close to delete.
    all_ = free_;
    // Room for the longest queue Pump can ask for, 11025 samples at 44100 Hz, so mixing does not
    // allocate during play.
    mix_.reserve(static_cast<size_t>(rate * kMaxQueueSeconds));
    pcm_.reserve(mix_.capacity());
    return true;
}

void WebAudio::Close() {
    if (!context_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(all_.size()), all_.data());  // detached from the source above
    all_.clear();
    free_.clear();
    queuedSizes_.clear();
    // The context is released before it is destroyed, and the device is closed last because the
    // context belongs to it.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
}

void WebAudio::Pump(AudioMixer& mixer, double frameSeconds) {
    if (!context_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queuedSizes_.empty()) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
        // OpenAL hands buffers back oldest first, so the front size belongs to the one just
        // unqueued.
        queuedSizes_.erase(queuedSizes_.begin());
    }
    int queued = 0;
    for (int n : queuedSizes_) queued += n;
    // At 60 frames per second two frames are 0.033 s, so the 0.06 s minimum holds; a 0.05 s frame
    // asks for 0.1 s, and a long stall is capped at 0.25 s.
    double ahead = std::clamp(2.0 * frameSeconds, kQueueSeconds, kMaxQueueSeconds);
    int want = static_cast<int>(rate_ * ahead) - queued;
    // With enough queued or no free buffer, nothing is mixed, so the mixer does not advance past
    // sound that could not be queued.
    if (want <= 0 || free_.empty()) return;
    mix_.resize(static_cast<size_t>(want));
    mixer.Mix(mix_.data(), want);
    pcm_.resize(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_MONO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), rate_);
    alSourceQueueBuffers(source_, 1, &b);
    // Recorded in the order of queueing, which the unqueue loop above relies on.
    queuedSizes_.push_back(want);
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);  // first buffer, or it ran dry
}

}  // namespace eng
