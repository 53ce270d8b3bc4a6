// Later windows register here: one line each, making the window under the UI root and keeping
// it in its UIManager field, e.g.
//   ui.shopWin = Make<ShopWin>(root, "ShopWin", "UI/ShopWin");
// A main-menu button whose field stays empty shows a "coming soon" tip instead.
#include "src/menus/menu_windows.h"

#include "src/ui/ui_manager.h"

namespace {
template <class W>
[[maybe_unused]] W* Make(eng::Transform& root, const char* name, const char* viewPath) {
    W* w = eng::GameObject::Create(name, &root)->AddComponent<W>();
    w->viewTemplatePath = viewPath;
    return w;
}
}  // namespace

void AddMenuWindows(UIManager& ui, eng::Transform& root) {
    (void)ui;
    (void)root;
}
