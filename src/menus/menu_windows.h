// The menu scene's windows, made under the UI root and kept in the window manager.
#pragma once

#include "engine/core/engine.h"

class UIManager;

// The windows of the main menu's hub that come with their own work; later windows register
// here, one line each.
void AddMenuWindows(UIManager& ui, eng::Transform& root);
