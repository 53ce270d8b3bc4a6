// Developer scene 103: one 3D preview inside a window, for a look and for screenshots.
// RUNNER_PREVIEW picks what it shows: "woman" (default), "man", "board1" to "board10", "uav" or
// "superpower", with ",popup" for a pop-up over the window.
#pragma once

#include "engine/core/engine.h"

void BuildPreviewScene(eng::Engine& e);
