// Builds the run scene's runner: tag "Player", its capsule, magnet volume, invincible sphere,
// coin target, result cameras, its controller, statistics and animation, and the drone.
#pragma once

#include "engine/core/engine.h"

// Creates the runner at the origin with both clip sets read from content/anim/, and its drone.
eng::GameObject* BuildRunner(eng::Engine& engine);
// The drone alone, a root object named "Pet" so the runner finds it.
eng::GameObject* BuildPet(eng::Engine& engine);
