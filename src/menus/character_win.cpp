// The character window.
#include "src/menus/character_win.h"

#include "src/host/flurry_manager.h"
#include "src/menus/menu_views.h"
#include "src/menus/upgrade_views.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui3d_loader.h"

// Shows one of two characters at a time and lets the player buy it, choose it or level it up.
// currentCharacter is the one on display and selectedCharacter the one marked as chosen, so
// browsing changes only the first. Each purchase or upgrade goes through an upgrade:: function,
// and when Settle accepts its result, ShowCharacterInfo redraws the window from the player record.
// The 3D model and the upgrade effect go through UI3DLoader, which is tested before each use
// because it may be absent.
bool CharacterWin::CheckItem(int index) {
    PlayerDataManager* m = Manager();
    return m && Tables() && upgrade::CheckCharacter(*m->playerData, *Tables(), index);
}

bool CharacterWin::CheckStates() { return CheckItem(0) || CheckItem(1); }

void CharacterWin::Register() {
    gameView = ViewAs<CharacterWinView>(view, "CharacterWin", viewTemplatePath, "CharacterWinView");
    if (!gameView) return;
    gameView->Bind();
    BindNavigation(gameView);
    auto bind = [](eng::UIButton* b, std::function<void()> fn) {
        if (b) b->onClick.push_back(std::move(fn));
    };
    bind(gameView->buyButton1, [this] { Buy1(); });
    bind(gameView->buyButton2, [this] { Buy2(); });
    bind(gameView->selectButton, [this] { Select(); });
    bind(gameView->upgradeButton, [this] { UpdateCharacter(); });
    bind(gameView->characterSelectButton[0], [this] { ShowCharacter1(); });
    bind(gameView->characterSelectButton[1], [this] { ShowCharacter2(); });
}

void CharacterWin::Show() {
    WindowBase::Show();
    PlayerDataManager* m = Manager();
    // Both indexes restart from the record, so a character that was only browsed last time is
    // forgotten. The clamp keeps a stored value outside 0-1 on a real character: 7 shows character
    // 1.
    currentCharacter = selectedCharacter = m ? std::clamp(m->playerData->currentCharacter, 0, 1) : 0;
    ShowCharacterInfo();
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(true);
}

void CharacterWin::Hide() {
    WindowBase::Hide();
    HideUpgradeMark(gameView);
    if (UI3DLoader* l = UI3DLoader::instance) {
        l->ShowUpgrade(false);
        l->HidePlayer(currentCharacter);
    }
    if (UIManager* ui = UIManager::instance()) ui->SetUIBG(false);
}

void CharacterWin::ShowCharacterInfo() {
    PlayerDataManager* m = Manager();
    const CSVData* t = Tables();
    const CharacterData* row = t ? CSVData::Row(t->characterData, currentCharacter) : nullptr;
    if (!gameView || !m || !row) return;
    const PlayerData& d = *m->playerData;
    const int i = currentCharacter;
    gameView->SetName(row->name);
    float c = row->coins, s = row->score;
    bool owned = upgrade::Owned(d.hasBoughtCharacters, i);
    int level = upgrade::At(d.charactersLv, i);
    // Empty when there is no further level; the upgrade button is then hidden and the cost, which
    // would read an empty optional, is left alone.
    std::optional<upgrade::Cost> next = upgrade::NextCost(*row, level);
    gameView->ShowOwned(owned);
    if (owned) {
        gameView->ShowUpgradeButton(next.has_value());
        if (next) gameView->SetUpdateNum(next->pieces, upgrade::At(d.characterPatch, i), next->coins, d.coin);
        gameView->ShowLevel(true);
        // Levels are stored from 0 and shown from 1.
        gameView->SetLv(level + 1);
        gameView->Select(i == selectedCharacter);
        // The level bonus is added to coins and score alike; a character not yet owned shows the
        // bare table values.
        float bonus = upgrade::Bonus(row->upgradeAddAbilityPerLevel, level);
        c += bonus;
        s += bonus;
    } else {
        gameView->SetBuyNum(row->patch, upgrade::At(d.characterPatch, i), row->price);
    }
    // The superpower figure loses its fraction: 12.7 is shown as 12.
    gameView->SetData(c, s, static_cast<float>(static_cast<int>(row->superpower)));
    if (UI3DLoader* l = UI3DLoader::instance) l->LoadPlayer(i);
    if (gameView->preview) gameView->preview->Show(UI3DPreview::Subject::Player, i);
    // The signs cover both characters whichever is on display: the chosen mark follows
    // selectedCharacter, the shown mark follows currentCharacter.
    for (size_t k = 0; k < 2; ++k) {
        if (eng::GameObject* sign = gameView->redSigns[k]) sign->SetActive(CheckItem(static_cast<int>(k)));
        if (eng::GameObject* sign = gameView->selectedSign[k]) sign->SetActive(static_cast<int>(k) == selectedCharacter);
        if (eng::GameObject* lock = gameView->lockSigns[k])
            lock->SetActive(!upgrade::Owned(d.hasBoughtCharacters, static_cast<int>(k)));
        CharacterWinView::MarkShown(gameView->characterSelectButton[k], static_cast<int>(k) == i);
    }
    UpdateSigns(gameView);
    // CheckItem is also true for a character that can be bought, so owned and next are needed to
    // keep the mark for upgrades.
    ShowUpgradeMark(gameView, owned && next && CheckItem(i));
}

void CharacterWin::ShowCharacter(int index) {
    if (!TakesTaps() || index == currentCharacter) return;
    if (UI3DLoader* l = UI3DLoader::instance) {
        l->ShowUpgrade(false);
        // Must run before currentCharacter changes, as it hides the old model by that index.
        l->HidePlayer(currentCharacter);
    }
    currentCharacter = index;
    ShowCharacterInfo();
}

void CharacterWin::ShowCharacter1() { ShowCharacter(0); }
void CharacterWin::ShowCharacter2() { ShowCharacter(1); }

// Pays with pieces, Buy2 with coins. Both act on the character on display, not the chosen one.
void CharacterWin::Buy1() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    if (Settle(upgrade::BuyCharacterWithPieces(*m, *Tables(), currentCharacter), Sound::Buy)) {
        FlurryManager::BuyCharacter();
        ShowCharacterInfo();
    }
}

void CharacterWin::Buy2() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    if (Settle(upgrade::BuyCharacterWithCoins(*m, *Tables(), currentCharacter), Sound::Buy)) {
        FlurryManager::BuyCharacter();
        ShowCharacterInfo();
    }
}

void CharacterWin::Select() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m) return;
    if (!Settle(upgrade::SelectCharacter(*m, currentCharacter), Sound::None)) return;
    // Set only after Settle accepts the choice, and before the view test, so the index follows the
    // record even without a view.
    selectedCharacter = currentCharacter;
    if (!gameView) return;
    gameView->Select(true);
    for (size_t k = 0; k < 2; ++k)
        if (eng::GameObject* sign = gameView->selectedSign[k]) sign->SetActive(static_cast<int>(k) == selectedCharacter);
}

void CharacterWin::UpdateCharacter() {
    PlayerDataManager* m = Manager();
    if (!TakesTaps() || !m || !Tables()) return;
    if (Settle(upgrade::UpgradeCharacter(*m, *Tables(), currentCharacter), Sound::LevelUp)) {
        ShowCharacterInfo();
        if (UI3DLoader* l = UI3DLoader::instance) {
            l->ShowUpgrade(true);
            // The loader is looked up again when the timer fires, since it may be gone 1.2 seconds
            // later.
            InvokeRealtime("HideUpgrade", 1.2f, [] {
                if (UI3DLoader::instance) UI3DLoader::instance->ShowUpgrade(false);
            });
        }
        PlayLevelUpFlash(gameView);
    }
}
