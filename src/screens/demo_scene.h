// The demonstration street (scene 0 until the menus exist) and the busy street the renderer
// benchmark draws (developer scene 100).
#pragma once

#include "engine/core/engine.h"

// A sunny three-lane street with buildings, coins, a barrier, a stand-in runner, a label, a
// button that counts clicks, and a tween.
void BuildDemoScene(eng::Engine& e);
// The demonstration street without its interface (a backdrop for menu windows).
void BuildDemoStreet(eng::Engine& e);
// The same street, busy: 60 buildings, 200 coins and 20 vehicles in view of the camera.
void BuildStreetBenchScene(eng::Engine& e);
// The street's sky, fog, ambient light, curved world and sun, for a view `far` deep.
void SetUpDemoLook(float far);
