// Builds without the desktop backend answer that there is none.
#include "engine/platform/platform.h"

namespace eng {
std::unique_ptr<Platform> MakeDesktopPlatform(Engine&, InputSystem&, AudioMixer&) { return nullptr; }
}  // namespace eng
