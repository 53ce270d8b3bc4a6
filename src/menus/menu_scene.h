// Scene 0, the menu: the title and its backdrop, the main menu over the level map, the level
// preview and the small pop-ups, the window manager and the scene's controller.
#pragma once

#include "engine/core/engine.h"

void BuildMenuScene(eng::Engine& e);
// The view kinds of the menu scene's windows, for layouts (idempotent).
void RegisterMainMenuViews();
