// The run's picture: the look scene 1 applies when it starts.
#pragma once

#include <memory>

#include "engine/render/render.h"

// The run camera's far clip: the spawner, the block placer and the pool sizes work from it,
// and the fog ends before it so nothing pops into view.
inline constexpr float kRunFarClip = 160.0f;

// The run's look: curved world on, fog that closes before the far clip, shadows at 0.7.
eng::SceneLook RunLook();
