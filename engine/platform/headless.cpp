// The headless backend: fixed frame time, no window, silent audio.
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace eng {
namespace {
class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) : engine_(e), input_(input), mixer_(mixer) {}
    ~HeadlessPlatform() override { engine_.RemoveSystem(this); }

    bool Open(const PlatformConfig& cfg, std::string&) override {
        input_.SetScreen(cfg.width, cfg.height, cfg.dpi);
        mixer_.SetAdvanceWithFrames(true);  // playback counters move with the game's frames
        engine_.SetFixedStep(true, engine_.config().fixedDelta);
        engine_.AddSystem(this);
        return true;
    }
    bool fixedStep() const override { return true; }
    const char* name() const override { return "headless"; }

private:
    Engine& engine_;
    InputSystem& input_;
    AudioMixer& mixer_;
};
}  // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) {
    return std::make_unique<HeadlessPlatform>(e, input, mixer);
}

}  // namespace eng
