// The desktop backend's outputs besides the window: the audio device fed from the mixer on
// the main thread, and PNG files for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioMixer;

// An SDL audio device in queue mode: no callback thread, the main thread tops it up.
class DesktopAudio {
public:
    // Audio queued ahead of the device, in seconds: at least this, and two frames when the
    // frames are slower, so a slow machine stutters in pictures but not in sound.
    static constexpr double kQueueSeconds = 0.05;
    static constexpr double kMaxQueueSeconds = 0.25;

    ~DesktopAudio() { Close(); }
    // Opens mono float output at `rate`; false (with the reason) when there is no device.
    bool Open(int rate, std::string& error);
    void Close();
    bool isOpen() const { return device_ != 0; }
    // Mixes and queues what the device needs to stay ahead; `frameSeconds` is the last frame's.
    void Pump(AudioMixer& mixer, double frameSeconds);

private:
    uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<float> buffer_;
};

// Writes RGB rows (from the top) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace eng
