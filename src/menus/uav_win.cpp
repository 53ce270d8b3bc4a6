// The drone and super power windows: one value, one upgrade button.
#include "src/menus/uav_win.h"

#include "src/host/flurry_manager.h"
#include "src/menus/menu_views.h"
#include "src/menus/super_power_win.h"
#include "src/menus/upgrade_views.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui3d_loader.h"

namespace {
// The level label and the upgrade button of a one-value item.
template <class Row>
void ShowLevelAndCost(UpgradeView& v, const Row& row, int level, int pieces, int coins) {
    // Stored levels count from 0 and the label from 1, so a stored level of 0 shows as "Lv.1".
    v.SetLv(level + 1);
    // The cost is looked up with the stored level, not the shown one. At the cap it is empty: the
    // button gives way to the max tag and the two cost labels are left as they were.
    std::optional<upgrade::Cost> next = upgrade::NextCost(row, level);
    v.ShowUpgradeButton(next.has_value());
    if (next) v.SetUpdateNum(next->pieces, pieces, next->coins, coins);
}
}  // namespace

// ---- drone ----

bool UAVWin::CheckStates() {
    // Manager() is also null when the manager holds no record, so the dereference in the next line
    // always has a record behind it.
    PlayerDataManager* m = Manager();
    return m && Tables() && upgrade::CheckUAV(*m->playerData, *Tables());
}

void UAVWin::Register() {
    gameView = ViewAs<UAVWinView>(view, "UAVWin", viewTemplatePath, "UAVWinView");
    // Without a view no button gets a handler, and the other methods test gameView before they use
    // it.
    if (!gameView) return;
    // Bind fills the button pointers that the next two steps attach handlers to. Run later, it
    // would leave them null and the taps would go nowhere without any message.
    gameView->Bind();
    BindNavigation(gameView);
    if (gameView->upgradeButton) gameView->upgradeButton->onClick.push_back([this] { UpdateUAV(); });
}

void UAVWin::Show() {
    WindowBase::Show();
    FlurryManager::Function("UAV");
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(true);
    if (gameView && gameView->UnlockTxt) gameView->UnlockTxt->gameObject().SetActive(false);
    ShowInfo();
}

void UAVWin::Hide() {
    WindowBase::Hide();
    // This goes through the shared loader as well as the view, so the 3D marker does not stay
    // behind for the next window.
    HideUpgradeMark(gameView);
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(false);
    if (UI3DLoader* l = UI3DLoader::instance) {
        l->SetCamera(false);
        l->HideUAV();
    }
}

void UAVWin::ShowInfo() {
    PlayerDataManager* m = Manager();
    const CSVData* t = Tables();
    const UAVAData* row = t ? CSVData::Row(t->uavaData, 0) : nullptr;
    // Everything needed is checked before the first label changes, so a missing table row leaves
    // the window as it was instead of half filled.
    if (!gameView || !m || !row) return;
    PlayerData& d = *m->playerData;
    // The mark is taken down first and decided again at the end, from the record as it stands
    // after a sale.
    HideUpgradeMark(gameView);
    gameView->SetName(row->name);
    gameView->SetData(upgrade::UAVAmmo(d, *t));
    // NextCost gives no cost for a negative level, which would look like the cap. Reading such a
    // level as 0 shows "Lv.1" and the first price instead.
    int level = std::max(d.uavLv, 0);
    ShowLevelAndCost(*gameView, *row, level, d.uavPatch, d.coin);
    if (UI3DLoader* l = UI3DLoader::instance) l->LoadUAV();
    if (gameView->preview) gameView->preview->Show(UI3DPreview::Subject::UAV);
    UpdateSigns(gameView);
    // The button only needs a next level, while the mark also needs the pieces, the coins and the
    // star that CheckUAV asks for. The button can therefore show without the mark.
    ShowUpgradeMark(gameView, upgrade::NextCost(*row, level) && CheckStates());
}

void UAVWin::UpdateUAV() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    // Allowed before level 5 has a star: only the sign waits for it.
    if (Settle(upgrade::UpgradeUAV(*m, *Tables()), Sound::LevelUp)) {
        // Settle has already saved the sale, and uavLv is the raised stored level: the first
        // upgrade reports 1 while the label reads "Lv.2".
        FlurryManager::UAVLvUp(m->playerData->uavLv);
        ShowInfo();
        PlayLevelUpFlash(gameView);
    }
}

// ---- super power ----

bool SuperPowerWin::CheckStates() {
    PlayerDataManager* m = Manager();
    // Unlike the drone's check, this one asks for no star, only for a next level and enough pieces
    // and coins.
    return m && Tables() && upgrade::CheckSuperPower(*m->playerData, *Tables());
}

void SuperPowerWin::Register() {
    gameView = ViewAs<SuperPowerView>(view, "SuperPowerWin", viewTemplatePath, "SuperPowerView");
    if (!gameView) return;
    gameView->Bind();
    BindNavigation(gameView);
    if (gameView->upgradeButton) gameView->upgradeButton->onClick.push_back([this] { UpdateSuperPower(); });
}

void SuperPowerWin::Show() {
    WindowBase::Show();
    FlurryManager::Function("Superpower");
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(true);
    ShowInfo();
}

void SuperPowerWin::Hide() {
    WindowBase::Hide();
    HideUpgradeMark(gameView);
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(false);
    if (UI3DLoader* l = UI3DLoader::instance) {
        l->SetCamera(false);
        l->HideSuperPower();
    }
}

void SuperPowerWin::ShowInfo() {
    PlayerDataManager* m = Manager();
    const CSVData* t = Tables();
    const SuperPowerData* row = t ? CSVData::Row(t->superPowerData, 0) : nullptr;
    if (!gameView || !m || !row) return;
    PlayerData& d = *m->playerData;
    HideUpgradeMark(gameView);
    gameView->SetName(row->name);
    // The seconds come from the record's level through the same rules file that sells the upgrade,
    // so a refresh after a sale shows the new value.
    gameView->SetData(upgrade::SuperPowerSeconds(d, *t));
    int level = std::max(d.superPowerLv, 0);
    ShowLevelAndCost(*gameView, *row, level, d.superPowerPatch, d.coin);
    if (UI3DLoader* l = UI3DLoader::instance) l->LoadSuperPower();
    if (gameView->preview) gameView->preview->Show(UI3DPreview::Subject::SuperPower);
    UpdateSigns(gameView);
    ShowUpgradeMark(gameView, upgrade::NextCost(*row, level) && CheckStates());
}

void SuperPowerWin::UpdateSuperPower() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    // A refusal ends here: Settle has opened its dialog and the window keeps its present content.
    if (Settle(upgrade::UpgradeSuperPower(*m, *Tables()), Sound::LevelUp)) {
        FlurryManager::SuperpwerLvUp(m->playerData->superPowerLv);
        ShowInfo();
        PlayLevelUpFlash(gameView);
    }
}
