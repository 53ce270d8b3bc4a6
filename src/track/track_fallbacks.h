// The building and flight sequences are not in the game yet: until they are, the tall
// building and flight segments are laid as street, and flying levels run on the street.
#pragma once

namespace track_fallbacks {
constexpr bool kBuildingModeReady = false;
constexpr bool kFlyModeReady = false;
}  // namespace track_fallbacks
