// Developer scene 102, the model gallery: every track item and block model laid out on a
// street in front of the camera. RUNNER_GALLERY_SPOT picks one of its camera spots.
#pragma once

#include "engine/core/engine.h"

void BuildModelGalleryScene(eng::Engine& e);
