// Registers the game's scenes by number with the engine: 0 menu, 1 run, 2 loading, and the
// developer scenes (100 the busy street used by the renderer benchmark, 101 the window
// gallery, 102 the gallery of track models, 103 a 3D preview in a window).
#pragma once

#include <string>

#include "engine/core/engine.h"

// The window gallery's scene: it keeps its record out of the player's folders.
inline constexpr int kWindowGalleryScene = 101;

void RegisterGameScenes(eng::Engine& e);
// The window chain the gallery opens ("MainStub>SettingWin>DialogWin:NoCoin"); false with a
// one-line error when a name is unknown or the build has no gallery.
bool SetGalleryWindow(const std::string& chain, std::string& error);
