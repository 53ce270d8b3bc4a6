// The desktop backend's outputs besides the window: the audio device, topped up from the mixer on
// the main thread, and PNG screenshots through stb_image_write (compiled static here, so another
// part of the program may have its own copy without clashing symbols).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/platform/desktop_io.h"

namespace eng {
namespace {
// The sound libraries under SDL (ALSA above all) write their own complaints to stderr when a
// machine has no sound card; the game says it once itself, so they are muted while opening.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

bool DesktopAudio::Open(int rate, std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // queue mode: SDL_QueueAudio from the main thread
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = rate;
    buffer_.reserve(static_cast<size_t>(rate * kMaxQueueSeconds));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DesktopAudio::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void DesktopAudio::Pump(AudioMixer& mixer, double frameSeconds) {
    if (device_ == 0) return;
    auto queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
    double ahead = std::clamp(2.0 * frameSeconds, kQueueSeconds, kMaxQueueSeconds);
    int want = static_cast<int>(rate_ * ahead) - queued;
    if (want <= 0) return;
    buffer_.resize(static_cast<size_t>(want));
    mixer.Mix(buffer_.data(), want);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (path.empty() || width <= 0 || height <= 0) return false;
    if (rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
    // A light deflate and one row filter for every row ("up": flat-shaded frames repeat their
    // rows): trying all five filters per row took longer than drawing the frame, and the file
    // comes out no bigger.
    stbi_write_png_compression_level = 2;
    stbi_write_force_png_filter = 2;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace eng
