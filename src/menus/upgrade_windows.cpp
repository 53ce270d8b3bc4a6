// Making the upgrade windows and the shop for a scene, and their gallery samples.
#include "src/menus/upgrade_windows.h"

#include <charconv>

#include "src/menus/character_win.h"
#include "src/menus/dialog_win.h"
#include "src/menus/open_box_win.h"
#include "src/menus/shop_win.h"
#include "src/menus/skate_win.h"
#include "src/menus/super_power_win.h"
#include "src/menus/uav_win.h"
#include "src/menus/upgrade_views.h"
#include "src/save/player_data_manager.h"
#include "src/ui/record_widgets.h"
#include "src/ui/ui3d_loader.h"

namespace {
// Makes the upgrade windows and the shop once per manager and keeps each in the manager's field,
// which is how a repeated call finds and reuses it. Views are registered before the windows, and
// the tab bar's signs get their checks last. The gallery entry builds on the same call, adds a
// preview loader, sample pieces and two helper windows, then queues the choice of item to run
// after it has returned.
template <class W>
W* Make(eng::Transform& root, const char* name, const char* view, WindowBase*& slot) {
    // The cast gives null for an empty slot and for a window of another type alike; either way a
    // new window is made and the slot overwritten.
    if (auto* existing = dynamic_cast<W*>(slot)) return existing;
    W* w = eng::GameObject::Create(name, &root)->AddComponent<W>();
    w->viewTemplatePath = view;
    slot = w;
    return w;
}

// Where the shop's list opens in the gallery.
float ShopPlace(std::string_view arg) {
    if (arg == "chests") return 150.0f;
    if (arg == "boosts") return 994.0f;  // the end of the list: the four boosts
    // "top", an empty text and an unknown word all end here, at the start of the list.
    return 0.0f;
}

// Pieces enough to show buy and upgrade buttons with something to do.
void SamplePieces() {
    PlayerDataManager* m = PlayerDataManager::instance;
    // A record loaded from a file is left alone, so a player's own piece counts are not
    // overwritten. These tests come before `done` is set, so a call made too early does not use up
    // the single filling.
    if (!m || !m->playerData || m->loadedFromFile()) return;
    PlayerData& d = *m->playerData;
    static bool done = false;
    if (done) return;
    done = true;
    d.skatePatch[1] = 15;
    d.skatePatch[0] = 2;
    d.skatePatch[3] = 9;
    d.uavPatch = 4;
    d.superPowerPatch = 2;
    d.characterPatch[0] = 6;
    d.characterPatch[1] = 12;
}

void EnsurePreviewLoader() {
    if (UI3DLoader::instance) return;
    RegisterPreviewComponents();
    eng::GameObject* go = eng::GameObject::Create("UI3DLoader", nullptr, false);
    go->AddComponent<UI3DLoader>()->UseGamePreviews();
    go->SetActive(true);
}

int Index(std::string_view arg) {
    int k = 0;
    // On text that is no number k keeps its 0, so "abc" and "" both give 0; "3x" gives 3.
    std::from_chars(arg.data(), arg.data() + arg.size(), k);
    return k;
}

// Shows item `k` once the window is current (the gallery shows it right after this call).
template <class W, class F>
void ShowLater(W* w, F show) {
    // Both captures are copies, because the caller's lambda is gone by the time this runs.
    w->InvokeRealtime("GallerySample", 0.0f, [w, show] { show(*w); });
}
}  // namespace

void AddUpgradeWindows(UIManager& ui, eng::Transform& root) {
    RegisterUpgradeViews();
    RegisterShopViews();
    Make<SkateWin>(root, "SkateWin", "UI/SkateWin", ui.skateWin);
    Make<UAVWin>(root, "UAVWin", "UI/UAVWin", ui.uavWin);
    Make<SuperPowerWin>(root, "SuperPowerWin", "UI/SuperPowerWin", ui.superPowerWin);
    Make<CharacterWin>(root, "CharacterWin", "UI/CharacterWin", ui.characterWin);
    Make<ShopWin>(root, "ShopWin", "UI/ShopWin", ui.shopWin);
    // These lambdas capture nothing, so they keep no pointer to this manager or root, and a later
    // scene just assigns them again.
    BottomItemSign::characterCheck = [](int i) { return CharacterWin::CheckItem(i); };
    BottomItemSign::boardCheck = [] { return SkateWin::CheckStates(); };
    BottomItemSign::superPowerCheck = [] { return SuperPowerWin::CheckStates(); };
    BottomItemSign::droneCheck = [] { return UAVWin::CheckStates(); };
}

WindowBase* OpenUpgradeGalleryWindow(UIManager& ui, eng::Transform& root, std::string_view name, std::string_view arg) {
    AddUpgradeWindows(ui, root);
    EnsurePreviewLoader();
    SamplePieces();
    if (!ui.dialogWin) Make<DialogWin>(root, "DialogWin", "UI/DialogWin", ui.dialogWin);
    // The shop's chests open in the chest opening window, which brings its own view.
    if (!ui.openBoxWin) {
        ui.openBoxWin = eng::GameObject::Create("OpenBoxWin", &root)->AddComponent<OpenBoxWin>();
        ui.openBoxWin->viewTemplatePath = "UI/OpenBoxWin";
    }
    if (name == "SkateWin") {
        auto* w = dynamic_cast<SkateWin*>(ui.skateWin);
        if (!arg.empty()) ShowLater(w, [k = Index(arg)](SkateWin& s) { s.ShowSkate(k); s.ShowSelectedSkate(); });
        return w;
    }
    if (name == "CharacterWin") {
        auto* w = dynamic_cast<CharacterWin*>(ui.characterWin);
        if (arg == "1") ShowLater(w, [](CharacterWin& c) { c.ShowCharacter2(); });
        return w;
    }
    if (name == "UAVWin") return ui.uavWin;
    if (name == "SuperPowerWin") return ui.superPowerWin;
    if (name == "ShopWin") {
        // The position is static and must be written before the window is shown: "boosts" gives
        // 994.
        ShopWin::position = ShopPlace(arg);
        return ui.shopWin;
    }
    return nullptr;
}
