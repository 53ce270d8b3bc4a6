// The web backend's sound: Emscripten's built-in OpenAL (Web Audio underneath) fed from the
// mixer on the main thread, a few short buffers queued ahead. The browser lets the sound start
// only after a tap; OpenAL resumes it on the first one by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioMixer;

class WebAudio {
public:
    // Queued ahead of the speaker: at least this, and two frames when the frames are slower.
    static constexpr double kQueueSeconds = 0.06;
    static constexpr double kMaxQueueSeconds = 0.25;
    static constexpr int kBuffers = 12;

    ~WebAudio() { Close(); }
    // Opens mono output at `rate`; false with the reason when the browser has no audio.
    bool Open(int rate, std::string& error);
    void Close();
    bool isOpen() const { return context_ != nullptr; }
    // Mixes and queues what the speaker needs to stay ahead; `frameSeconds` is the last frame's.
    void Pump(AudioMixer& mixer, double frameSeconds);

private:
    void* device_ = nullptr;
    void* context_ = nullptr;
    unsigned source_ = 0;
    std::vector<unsigned> all_;
    std::vector<unsigned> free_;     // buffers not queued
    std::vector<int> queuedSizes_;   // samples in each queued buffer, oldest first
    int rate_ = 44100;
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
};

}  // namespace eng
