// Making the chest, daily mission and login reward windows of a scene.
#include "src/menus/chest_windows.h"

#include "src/menus/boxes_win.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/daily_reward_win.h"
#include "src/menus/open_box_win.h"
#include "src/ui/ui_manager.h"
#include "src/ui/widgets.h"

namespace {
// Registers the view kinds of the chest, mission and reward windows and creates the windows under
// a UI root. Each window is a component on its own new object, and UIManager keeps the pointer to
// it.
template <class W>
W* Make(eng::Transform& root, const char* name, const char* view) {
    W* w = eng::GameObject::Create(name, &root)->AddComponent<W>();
    w->viewTemplatePath = view;
    return w;
}
}  // namespace

void RegisterChestViews() {
    RegisterWidgetComponents();
    RegisterBoxesViews();
    RegisterOpenBoxViews();
    RegisterDailyMissionViews();
    RegisterDailyRewardViews();
}

void AddChestWindows(UIManager& ui, eng::Transform& root) {
    RegisterChestViews();
    // boxesWin stands for the whole set: once it is filled, another call adds no windows and no
    // second AlarmManager, though the registration above still runs.
    if (ui.boxesWin) return;  // made already
    ui.boxesWin = Make<BoxesWin>(root, "BoxesWin", "UI/BoxesWin");
    if (!ui.openBoxWin) ui.openBoxWin = Make<OpenBoxWin>(root, "OpenBoxWin", "UI/OpenBoxWin");
    if (!ui.dailyMissionWin) ui.dailyMissionWin = Make<DailyMissionWin>(root, "DailyMissionWin", "UI/DailyMissionWin");
    if (!ui.dialyRewardWin) ui.dialyRewardWin = Make<DailyRewardWin>(root, "DailyRewardWin", "UI/DailyRewardWin");
    eng::GameObject::Create("AlarmManager", &root)->AddComponent<AlarmManager>();
}
