// The menu's windows that come from the other menu rooms: upgrades and the shop, chests, the
// daily mission and the login reward. Each makes its windows under the UI root and keeps them
// in their UIManager fields; a main-menu button whose field stays empty shows a "coming soon"
// tip instead.
#include "src/menus/menu_windows.h"

#include "src/menus/chest_windows.h"
#include "src/menus/upgrade_windows.h"
#include "src/ui/ui_manager.h"

void AddMenuWindows(UIManager& ui, eng::Transform& root) {
    AddUpgradeWindows(ui, root);
    AddChestWindows(ui, root);
}
