// Native builds: no browser to hand frames back to, and no web backend.
#include "engine/platform/platform.h"

namespace eng {
std::unique_ptr<Platform> MakeWebPlatform(Engine&, InputSystem&, AudioMixer&) { return nullptr; }
void AwaitNextFrame() noexcept {}
bool CanStartThreads() { return true; }
}  // namespace eng
