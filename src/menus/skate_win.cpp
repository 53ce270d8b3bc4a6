// The board window.
#include "src/menus/skate_win.h"

#include "src/host/flurry_manager.h"
#include "src/menus/menu_views.h"
#include "src/menus/upgrade_views.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui3d_loader.h"

using upgrade::Outcome;

// Answers false when the record or the tables are not there, so the red signs simply stay off.
bool SkateWin::CheckSkate(int index) {
    PlayerDataManager* m = Manager();
    const CSVData* t = Tables();
    return m && t && upgrade::CheckSkate(*m->playerData, *t, index);
}

bool SkateWin::CheckStates() {
    // Stops at the first board that qualifies; being static, it can be asked without an open
    // window.
    for (int k = 0; k < SkateWinView::kBoards; ++k)
        if (CheckSkate(k)) return true;
    return false;
}

void SkateWin::Register() {
    gameView = ViewAs<SkateWinView>(view, "SkateWin", viewTemplatePath, "SkateWinView");
    if (!gameView) return;
    gameView->Bind();
    BindNavigation(gameView);
    auto bind = [](eng::UIButton* b, std::function<void()> fn) {
        // Buttons absent from the layout are skipped.
        if (b) b->onClick.push_back(std::move(fn));
    };
    bind(gameView->buyButton1, [this] { Buy1(); });
    bind(gameView->buyButton2, [this] { Buy2(); });
    bind(gameView->selectButton, [this] { Select(); });
    bind(gameView->upgradeButton, [this] { UpdateItem(); });
    // Each handler keeps its own button pointer, which ShowSkate() turns back into a board number
    // by searching the same array.
    for (eng::UIButton* b : gameView->skateSelectButton) bind(b, [this, b] { ShowSkate(b); });
}

void SkateWin::Show() {
    FlurryManager::Function("Skate");
    WindowBase::Show();
    PlayerDataManager* m = Manager();
    // The stored number is forced into the list's range because it is used as a board index from
    // here on; with ten boards a stored 12 would show board 9. Both values start equal and part
    // when the player looks at another board.
    currentSkate = selectedSkate = m ? std::clamp(m->playerData->currentSkate, 0, SkateWinView::kBoards - 1) : 0;
    ShowCharacterInfo();
    ShowSelectedSkate();
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(true);
}

void SkateWin::Hide() {
    WindowBase::Hide();
    HideUpgradeMark(gameView);
    // Only the board on show needs hiding, since ShowSkate() has already put away the ones viewed
    // before it.
    if (UI3DLoader* l = UI3DLoader::instance) l->HideSkate(currentSkate);
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(false);
}

// Redraws the whole page from the record and the tables, holding no state of its own. Purchases
// and level-ups therefore just call it again after changing the record.
void SkateWin::ShowCharacterInfo() {
    PlayerDataManager* m = Manager();
    const CSVData* t = Tables();
    const SkateData* row = t ? CSVData::Row(t->skateData, currentSkate) : nullptr;
    if (!gameView || !m || !row) return;
    const PlayerData& d = *m->playerData;
    const int i = currentSkate;
    gameView->SetName(row->name);
    float c = row->coins, s = row->score;
    HideUpgradeMark(gameView);
    bool owned = upgrade::Owned(d.hasBoughtSkates, i);
    int level = upgrade::At(d.skatesLv, i);
    // Empty when there is no further level to pay for; the upgrade button and its costs are then
    // not offered.
    std::optional<upgrade::Cost> next = upgrade::NextCost(*row, level);
    gameView->ShowOwned(owned);
    if (owned) {
        gameView->ShowUpgradeButton(next.has_value());
        if (next) gameView->SetUpdateNum(next->pieces, upgrade::At(d.skatePatch, i), next->coins, d.coin);
        gameView->ShowLevel(true);
        gameView->SetLv(level + 1);
        gameView->Select(i == selectedSkate);
        // An owned board shows its base values plus the bonus of its level, the same amount on
        // coins and score. A board not yet owned shows the base values alone.
        float bonus = upgrade::Bonus(row->upgradeAddAbilityPerLevel, level);
        c += bonus;
        s += bonus;
    } else {
        gameView->SetBuyNum(row->patch, upgrade::At(d.skatePatch, i), row->price, row->gems);
    }
    gameView->SetData(c, s, 15.0f);
    if (UI3DLoader* l = UI3DLoader::instance) l->LoadSkate(i);
    if (gameView->preview) gameView->preview->Show(UI3DPreview::Subject::Skate, i);
    // All boards are checked again, not just the one on show, because spending coins on one can
    // change what is affordable for the others.
    for (int k = 0; k < SkateWinView::kBoards; ++k)
    {
        if (eng::GameObject* sign = gameView->redSigns[static_cast<size_t>(k)]) sign->SetActive(CheckSkate(k));
        if (eng::GameObject* lock = gameView->lockSigns[static_cast<size_t>(k)])
            lock->SetActive(!upgrade::Owned(d.hasBoughtSkates, k));
        SkateWinView::MarkShown(gameView->skateSelectButton[static_cast<size_t>(k)], k == i);
    }
    UpdateSigns(gameView);
    // CheckSkate() is also true for a board that can merely be bought, so ownership and a next
    // level are required here too.
    ShowUpgradeMark(gameView, owned && next && CheckSkate(i));
}

void SkateWin::ShowSelectedSkate() {
    if (!gameView) return;
    for (int k = 0; k < SkateWinView::kBoards; ++k)
        if (eng::GameObject* sign = gameView->selectedSign[static_cast<size_t>(k)]) sign->SetActive(k == selectedSkate);
    gameView->ScrollTo(currentSkate);
}

void SkateWin::ShowSkate(eng::UIButton* button) {
    if (!gameView) return;
    // A button that is not in the list matches nothing and changes nothing.
    for (int k = 0; k < SkateWinView::kBoards; ++k)
        if (gameView->skateSelectButton[static_cast<size_t>(k)] == button) return ShowSkate(k);
}

void SkateWin::ShowSkate(int index) {
    if (!TakesTaps() || index < 0 || index >= SkateWinView::kBoards || index == currentSkate) return;
    // Must come before currentSkate changes, as the old number says which model to put away.
    if (UI3DLoader* l = UI3DLoader::instance) l->HideSkate(currentSkate);
    currentSkate = index;
    ShowCharacterInfo();
}

void SkateWin::Buy1() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    // Settle() tells whether the purchase went through; only then is it reported and the page
    // redrawn. The new board is not chosen by this: selectedSkate changes in Select().
    if (Settle(upgrade::BuySkateWithPieces(*m, *Tables(), currentSkate), Sound::Buy)) {
        FlurryManager::BuySkate(currentSkate + 1);
        ShowCharacterInfo();
    }
}

void SkateWin::Buy2() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    // Same course as Buy1(), paid with money instead of pieces.
    if (Settle(upgrade::BuySkateWithMoney(*m, *Tables(), currentSkate), Sound::Buy)) {
        FlurryManager::BuySkate(currentSkate + 1);
        ShowCharacterInfo();
    }
}

void SkateWin::Select() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m) return;
    // A refused choice leaves the marks on the board chosen before.
    if (!Settle(upgrade::SelectSkate(*m, currentSkate), Sound::None)) return;
    selectedSkate = currentSkate;
    if (!gameView) return;
    // Choosing changes neither level nor price, so the button and the list marks are updated
    // without redrawing the page.
    gameView->Select(true);
    for (int k = 0; k < SkateWinView::kBoards; ++k)
        if (eng::GameObject* sign = gameView->selectedSign[static_cast<size_t>(k)]) sign->SetActive(k == selectedSkate);
}

void SkateWin::UpdateItem() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    if (Settle(upgrade::UpgradeSkate(*m, *Tables(), currentSkate), Sound::LevelUp)) {
        // The level is read after the upgrade, so the new one is reported.
        FlurryManager::SkateLvUp(currentSkate + 1, upgrade::At(m->playerData->skatesLv, currentSkate));
        ShowCharacterInfo();
        // Comes last, so the flash plays over the page that already shows the new level.
        PlayLevelUpFlash(gameView);
    }
}
