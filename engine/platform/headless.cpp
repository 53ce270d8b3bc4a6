// The headless backend: fixed frame time, no window, silent audio. With the benchmark flag it
// reports the time of a frame's logic (there is nothing to draw), for comparing builds.
#include <chrono>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace eng {
namespace {
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) : engine_(e), input_(input), mixer_(mixer) {}
    ~HeadlessPlatform() override {
        engine_.RemoveSystem(this);
        if (benchmark_ && frames_ > 0) {
            std::printf("benchmark: %llu frames headless, logic %.3f ms per frame\n",
                        static_cast<unsigned long long>(frames_), 1000.0 * busy_ / static_cast<double>(frames_));
            std::fflush(stdout);
        }
    }

    bool Open(const PlatformConfig& cfg, std::string&) override {
        input_.SetScreen(cfg.width, cfg.height, cfg.dpi);
        mixer_.SetAdvanceWithFrames(true);  // playback counters move with the game's frames
        engine_.SetFixedStep(true, engine_.config().fixedDelta);
        engine_.AddSystem(this);
        benchmark_ = cfg.benchmark;
        return true;
    }
    bool fixedStep() const override { return true; }
    const char* name() const override { return "headless"; }
    // Between the platform's two calls lies the whole frame but the input poll; the first
    // frame (scene building) is left out.
    void BeginFrame() override {
        if (benchmark_) began_ = NowSeconds();
    }
    void EndFrame() override {
        if (!benchmark_ || began_ < 0.0) return;
        if (++seen_ > 1) {
            busy_ += NowSeconds() - began_;
            ++frames_;
        }
    }

private:
    Engine& engine_;
    InputSystem& input_;
    AudioMixer& mixer_;
    bool benchmark_ = false;
    double began_ = -1.0, busy_ = 0.0;
    uint64_t seen_ = 0, frames_ = 0;
};
}  // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) {
    return std::make_unique<HeadlessPlatform>(e, input, mixer);
}

}  // namespace eng
