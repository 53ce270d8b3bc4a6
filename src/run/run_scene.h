// Scene 1, the run: the scene controller, the runner, the ground, the follow camera, the
// run's managers and windows, and the run controller.
#pragma once

#include "engine/core/engine.h"

// Builds the run scene into the engine's current scene.
void BuildRunScene(eng::Engine& e);

class UIManager;

// The window manager with the run's windows and the screen fade.
UIManager* BuildRunUI(eng::Engine& e);
// Sound, scene effects and the item spawner.
void BuildRunManagers(eng::Engine& e);
// The long flat ground the run stands on until the track lays its own blocks.
eng::GameObject* BuildFlatGround(eng::Engine& e, float length);
