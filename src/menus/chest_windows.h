// The chest window, the opening window, the daily mission and the login reward of the menu
// scene: one call makes them under the UI root and fills the window manager's fields.
#pragma once

#include "engine/core/engine.h"

class UIManager;

// Also puts the notification alarm in the scene. Idempotent for the view kinds.
void AddChestWindows(UIManager& ui, eng::Transform& root);
// The layouts' names for the views and slots of these windows.
void RegisterChestViews();
