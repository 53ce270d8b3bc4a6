// The shared navigation and sale endings of the upgrade windows.
#include "src/menus/upgrade_group.h"

#include "engine/core/log.h"
#include "src/audio/audio_manager.h"
#include "src/menus/shop_win.h"
#include "src/menus/upgrade_views.h"
#include "src/run/quality_manager.h"
#include "src/save/player_data_manager.h"
#include "src/ui/record_widgets.h"
#include "src/ui/ui3d_loader.h"

// Gives the upgrade windows their common path from a tap to its result. BindNavigation attaches
// the tab, back and gem buttons, and their handlers pass TakesTaps before they touch the UI
// manager, so the later code may use that manager without another null test. A sale made by the
// rules comes to Settle as an outcome, which turns into a dialog or into a sound and a save. The
// upgrade mark is kept in step in two places, the 3D loader and the view.
void OpenDialog(DialogType type) {
    UIManager* ui = UIManager::instance();
    if (!ui || !ui->dialogWin) {
        eng::Log::Warning("No dialog window in this scene");
        return;
    }
    // The type is a static field of DialogWin, not an argument of ShowPopWin, so it has to be set
    // before the dialog is shown.
    DialogWin::dialogType = type;
    ui->ShowPopWin(ui->dialogWin);
}

PlayerDataManager* UpgradeGroupWin::Manager() {
    PlayerDataManager* m = PlayerDataManager::instance;
    // An existing manager with an empty playerData counts as none, so callers need one null test
    // before they dereference the record.
    return m && m->playerData ? m : nullptr;
}

const CSVData* UpgradeGroupWin::Tables() { return CSVData::instance; }

bool UpgradeGroupWin::TakesTaps() const {
    UIManager* ui = UIManager::instance();
    // All four conditions must hold. The last one drops taps during a window change, so a quick
    // second tap cannot start another change.
    return ui && ui->currentWin == this && isShowing && !ui->isChanging();
}

void UpgradeGroupWin::Back() {
    if (!TakesTaps()) return;
    UIManager* ui = UIManager::instance();
    if (ui->mainWin) ui->ChangeToNextWin(ui->mainWin);
}

void UpgradeGroupWin::AddGem() {
    if (!TakesTaps()) return;
    UIManager* ui = UIManager::instance();
    if (!ui->shopWin) {
        eng::Log::Warning("No shop window in this scene");
        return;
    }
    ui->ShowPopWin(ui->shopWin);
}

void UpgradeGroupWin::Open(Tab tab) {
    if (tab == OwnTab() || !TakesTaps()) return;
    UIManager* ui = UIManager::instance();
    WindowBase* next = nullptr;
    switch (tab) {
        case Tab::Character: next = ui->characterWin; break;
        case Tab::Skate: next = ui->skateWin; break;
        case Tab::SuperPower: next = ui->superPowerWin; break;
        case Tab::UAV: next = ui->uavWin; break;
    }
    // A window the scene lacks leaves next null, and the tap then does nothing.
    if (next) ui->ChangeToNextWin(next);
}

void UpgradeGroupWin::BindNavigation(UpgradeView* v) {
    if (!v) return;
    auto bind = [](eng::UIButton* b, std::function<void()> fn) {
        // Handlers are added, not replaced, so binding the same view twice would run each of them
        // twice per tap.
        if (b) b->onClick.push_back(std::move(fn));
    };
    bind(v->backBt, [this] { Back(); });
    bind(v->addJewsBt, [this] { AddGem(); });
    bind(v->characterBt, [this] { Open(Tab::Character); });
    bind(v->skateButton, [this] { Open(Tab::Skate); });
    bind(v->superPowerBt, [this] { Open(Tab::SuperPower); });
    bind(v->UAV, [this] { Open(Tab::UAV); });
}

bool UpgradeGroupWin::Settle(upgrade::Outcome outcome, Sound sound) {
    using upgrade::Outcome;
    switch (outcome) {
        // Nothing is silent: no dialog, no sound and no save, because the record did not change.
        case Outcome::Nothing: return false;
        case Outcome::NoCoin: OpenDialog(DialogType::NoCoin); return false;
        case Outcome::NoGem: OpenDialog(DialogType::NoGem); return false;
        case Outcome::NoPatch: OpenDialog(DialogType::NoPatch); return false;
        case Outcome::Done: break;
    }
    if (AudioManager* a = AudioManager::instance) {
        if (sound == Sound::Buy) a->PlayBuy(true);
        if (sound == Sound::LevelUp) a->PlayLevelUp(true);
    }
    // The sale has already changed the record in memory, so a failed save is logged and the method
    // still returns true. The caller then refreshes to the new state.
    if (PlayerDataManager* m = Manager(); m && !m->Save()) eng::Log::Error("The record could not be saved");
    return true;
}

void UpgradeGroupWin::UpdateSigns(UpgradeView* v) {
    if (v && v->bottomItemSign) v->bottomItemSign->SetSign();
}

void UpgradeGroupWin::ShowUpgradeMark(UpgradeView* v, bool on) {
    // Low quality turns a request to show into a hide, so a mark left from a higher setting goes
    // away too.
    on = on && QualityManager::CurrentQuality() != Quality::Low;
    if (UI3DLoader* l = UI3DLoader::instance) {
        if (on)
            l->LoadUIUpdate();
        else
            l->HideUIUpdate();
    }
    if (v) v->ShowUpgradeMark(on);
}

void UpgradeGroupWin::HideUpgradeMark(UpgradeView* v) { ShowUpgradeMark(v, false); }

void UpgradeGroupWin::PlayLevelUpFlash(UpgradeView* v) {
    eng::GameObject* fx = v ? v->TryPart("levelUpFx") : nullptr;
    if (!fx) return;
    // Re-activating restarts its tweens from the beginning.
    fx->SetActive(false);
    fx->SetActive(true);
    eng::Ref<eng::GameObject> keep(fx);
    // The callback runs 0.9 seconds later, so it holds its own reference and tests it before use.
    InvokeRealtime("HideLevelUpFlash", 0.9f, [keep] {
        if (keep) keep->SetActive(false);
    });
}
