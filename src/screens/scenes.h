// Registers the game's scenes by number with the engine: 0 menu, 1 run, 2 loading, and the
// developer scenes (100 the busy street used by the renderer benchmark,
// 101 the gallery of track models).
#pragma once

#include "engine/core/engine.h"

void RegisterGameScenes(eng::Engine& e);
