// Scene 1, the run: the scene controller, the runner, the track (sequencer, spawner, block
// placer), the follow camera, the run's managers and windows, and the run controller.
#pragma once

#include "engine/core/engine.h"

// Builds the run scene into the engine's current scene.
void BuildRunScene(eng::Engine& e);

class UIManager;

// The window manager with the run's windows and the screen fade.
UIManager* BuildRunUI(eng::Engine& e);
// Sound, scene effects, the pattern library, the item spawner, the block placer and the
// track sequencer.
void BuildRunManagers(eng::Engine& e);
