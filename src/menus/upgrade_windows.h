// The upgrade group (boards, drone, super power, characters) and the shop, made for a scene in
// one call: the menu scene calls it where its windows are made.
//
//   AddUpgradeWindows(*ui, uiRoot->transform());   // ui->skateWin ... ui->shopWin are set
#pragma once

#include <string_view>

#include "engine/core/engine.h"

class UIManager;
class WindowBase;

// Creates the five windows under `root` (once: windows already in their fields stay), sets the
// manager's fields and points the tab bar's signs at the windows' checks.
void AddUpgradeWindows(UIManager& ui, eng::Transform& root);

// For the window gallery: the window `name` ("SkateWin", "UAVWin", "SuperPowerWin",
// "CharacterWin", "ShopWin") with what it needs around it (the 3D preview loader, a dialog
// window) and a sample record with some pieces; `arg` picks the board or character shown, or
// where the shop opens ("top", "chests", "boosts"). Null for an unknown name.
WindowBase* OpenUpgradeGalleryWindow(UIManager& ui, eng::Transform& root, std::string_view name, std::string_view arg);
