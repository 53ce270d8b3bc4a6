// The sales of the upgrade, character and shop windows.
#include "src/menus/upgrade_rules.h"

#include <cmath>

#include "src/save/player_data_manager.h"

namespace upgrade {
namespace {
// Gives a plain pointer to the record, or null when the manager has none. The sales below answer
// Nothing in that case.
PlayerData* Record(PlayerDataManager& m) { return m.playerData ? &*m.playerData : nullptr; }

// Grows a short list with zeros up to entry i: with 2 entries and i = 4 it becomes 5 long. The
// index must not be negative, which callers settle first. The returned reference holds only until
// the same list grows again.
int32_t& Slot(std::vector<int32_t>& v, int i) {
    if (v.size() <= static_cast<size_t>(i)) v.resize(static_cast<size_t>(i) + 1, 0);
    return v[static_cast<size_t>(i)];
}

// Unlike Slot, this sets the entry itself, because an element of vector<bool> cannot be handed out
// as a plain bool reference. Entries added on the way count as not owned.
void SetOwned(std::vector<bool>& v, int i) {
    if (v.size() <= static_cast<size_t>(i)) v.resize(static_cast<size_t>(i) + 1, false);
    v[static_cast<size_t>(i)] = true;
}

// One level more for an item whose level and pieces live in `level` and `pieces`: coins are
// asked first, then pieces.
template <class Row>
Outcome LevelUp(PlayerDataManager& m, const Row& row, int32_t& level, int32_t& pieces) {
    // The cost is a copy taken at the old level, so raising the level further down does not change
    // what is charged.
    std::optional<Cost> cost = NextCost(row, level);
    if (!cost) return Outcome::Nothing;
    // Both refusals come before the first change, so a refused sale moves neither coins nor
    // pieces. When both are short, the player hears about coins.
    if (m.CoinNum() < cost->coins) return Outcome::NoCoin;
    if (pieces < cost->pieces) return Outcome::NoPatch;
    // A negative cost in the table counts as 0 here; subtracting it as it stands would add pieces.
    pieces -= std::max<int32_t>(cost->pieces, 0);
    level += 1;
    // Level and pieces are written straight into the record through the references, while coins go
    // through the manager's CoinNum.
    m.CoinNum(m.CoinNum() - std::max<int32_t>(cost->coins, 0));
    return Outcome::Done;
}

template <class Row>
bool CanLevelUp(const Row& row, int level, int pieces, int coins) {
    // The same conditions as LevelUp, with plain values in place of references, so it can be asked
    // on a const record.
    std::optional<Cost> cost = NextCost(row, level);
    return cost && pieces >= cost->pieces && coins >= cost->coins;
}
}  // namespace

int At(const std::vector<int32_t>& v, int i) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (i < 0 || static_cast<size_t>(i) >= v.size()) return 0;
    return std::max<int32_t>(v[static_cast<size_t>(i)], 0);
}

bool Owned(const std::vector<bool>& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size() && v[static_cast<size_t>(i)]; }

float Bonus(const std::vector<float>& gains, int level) {
    float sum = 0.0f;
    // With gains 1, 2 and 3, level 2 gives 3, and level 9 stops at the end of the list with 6.
    // Level 0 or a negative level gives 0.
    for (int k = 0; k < level && static_cast<size_t>(k) < gains.size(); ++k) sum += gains[static_cast<size_t>(k)];
    return sum;
}

std::string LevelText(int level) { return "Lv." + std::to_string(level + 1); }

std::string PercentText(float fraction) {
    // Adding 0.5 before the cast rounds to the nearest whole for fractions of 0 or more: 0.124
    // becomes 12.9 and shows as "12%".
    return std::to_string(static_cast<int>(fraction * 100.0f + 0.5f)) + "%";
}

bool CheckSkate(const PlayerData& d, const CSVData& t, int i) {
    const SkateData* row = CSVData::Row(t.skateData, i);
    if (!row) return false;
    int pieces = At(d.skatePatch, i);
    // Owning the board changes the question: from here on only a level-up counts, and the purchase
    // prices below no longer matter.
    if (Owned(d.hasBoughtSkates, i)) return CanLevelUp(*row, At(d.skatesLv, i), pieces, d.coin);
    // Each way of paying needs a price above 0. Without that test a price of 0 would be met by any
    // purse and the board would look affordable.
    return (row->patch > 0 && pieces >= row->patch) || (row->price > 0 && d.coin >= row->price) ||
           (row->gems > 0 && d.gem >= row->gems);
}

bool CheckCharacter(const PlayerData& d, const CSVData& t, int i) {
    const CharacterData* row = CSVData::Row(t.characterData, i);
    if (!row) return false;
    int pieces = At(d.characterPatch, i);
    // Pieces serve twice: they unlock a character that is not owned and pay for the levels of one
    // that is.
    if (Owned(d.hasBoughtCharacters, i)) return CanLevelUp(*row, At(d.charactersLv, i), pieces, d.coin);
    return (row->patch > 0 && pieces >= row->patch) || (row->price > 0 && d.coin >= row->price);
}

bool LevelHasStar(const PlayerData& d, int level) {
    // Read without filling in the absent list: a check never changes the record.
    const auto& stars = d._levelStar;
    // Level 5 is entry 4. For level 0 the cast gives a huge number, but the return line tests
    // level >= 1 before it uses the index.
    size_t i = static_cast<size_t>(level - 1);
    return level >= 1 && stars && i < stars->size() && (*stars)[i] > 0;
}

bool CheckUAV(const PlayerData& d, const CSVData& t) {
    // The star is asked only in this check; UpgradeUAV does not test it.
    if (!LevelHasStar(d, 5)) return false;
    const UAVAData* row = CSVData::Row(t.uavaData, 0);
    return row && CanLevelUp(*row, std::max(d.uavLv, 0), d.uavPatch, d.coin);
}

bool CheckSuperPower(const PlayerData& d, const CSVData& t) {
    const SuperPowerData* row = CSVData::Row(t.superPowerData, 0);
    return row && CanLevelUp(*row, std::max(d.superPowerLv, 0), d.superPowerPatch, d.coin);
}

Outcome BuySkateWithPieces(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const SkateData* row = CSVData::Row(t.skateData, i);
    if (!d || !row || row->patch <= 0) return Outcome::Nothing;
    // At reads a missing entry as 0 and the piece price is above 0 here, so passing this line
    // proves that entry i exists and that the subtraction below cannot go negative.
    if (At(d->skatePatch, i) < row->patch) return Outcome::NoPatch;
    if (Owned(d->hasBoughtSkates, i)) return Outcome::Nothing;
    SetOwned(d->hasBoughtSkates, i);
    Slot(d->skatePatch, i) -= row->patch;
    return Outcome::Done;
}

Outcome BuySkateWithMoney(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const SkateData* row = CSVData::Row(t.skateData, i);
    if (!d || !row || Owned(d->hasBoughtSkates, i)) return Outcome::Nothing;
    // A coin price settles the matter. At 500 coins or 20 gems, a player with 300 coins and 50
    // gems gets NoCoin, and the gems are not tried.
    if (row->price > 0) {
        if (m.CoinNum() < row->price) return Outcome::NoCoin;
        SetOwned(d->hasBoughtSkates, i);
        m.CoinNum(m.CoinNum() - row->price);
        return Outcome::Done;
    }
    if (row->gems > 0) {
        if (m.GemNum() < row->gems) return Outcome::NoGem;
        SetOwned(d->hasBoughtSkates, i);
        m.GemNum(m.GemNum() - row->gems);
        return Outcome::Done;
    }
    return Outcome::Nothing;
}

Outcome SelectSkate(PlayerDataManager& m, int i) {
    PlayerData* d = Record(m);
    // Choosing the board already in use counts as Nothing, so Settle neither plays a sound nor
    // saves for it.
    if (!d || !Owned(d->hasBoughtSkates, i) || d->currentSkate == i) return Outcome::Nothing;
    d->currentSkate = i;
    return Outcome::Done;
}

Outcome UpgradeSkate(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const SkateData* row = CSVData::Row(t.skateData, i);
    if (!d || !row || !Owned(d->hasBoughtSkates, i)) return Outcome::Nothing;
    // Slot creates the level entry for a board that has none yet. A negative saved level is set to
    // 0, as NextCost would otherwise treat it as having no next level.
    int32_t& level = Slot(d->skatesLv, i);
    if (level < 0) level = 0;
    // Levels and pieces live in separate lists, so growing the piece list here does not break the
    // reference to the level.
    return LevelUp(m, *row, level, Slot(d->skatePatch, i));
}

Outcome BuyCharacterWithPieces(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const CharacterData* row = CSVData::Row(t.characterData, i);
    // Ownership is tested before the pieces, so an owned character gives Nothing even when pieces
    // are short. The board version asks in the other order.
    if (!d || !row || row->patch <= 0 || Owned(d->hasBoughtCharacters, i)) return Outcome::Nothing;
    if (At(d->characterPatch, i) < row->patch) return Outcome::NoPatch;
    SetOwned(d->hasBoughtCharacters, i);
    Slot(d->characterPatch, i) -= row->patch;
    return Outcome::Done;
}

Outcome BuyCharacterWithCoins(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const CharacterData* row = CSVData::Row(t.characterData, i);
    if (!d || !row || row->price <= 0) return Outcome::Nothing;
    if (m.CoinNum() < row->price) return Outcome::NoCoin;
    if (Owned(d->hasBoughtCharacters, i)) return Outcome::Nothing;
    SetOwned(d->hasBoughtCharacters, i);
    m.CoinNum(m.CoinNum() - row->price);
    return Outcome::Done;
}

Outcome SelectCharacter(PlayerDataManager& m, int i) {
    PlayerData* d = Record(m);
    if (!d || !Owned(d->hasBoughtCharacters, i) || d->currentCharacter == i) return Outcome::Nothing;
    d->currentCharacter = i;
    return Outcome::Done;
}

Outcome UpgradeCharacter(PlayerDataManager& m, const CSVData& t, int i) {
    PlayerData* d = Record(m);
    const CharacterData* row = CSVData::Row(t.characterData, i);
    if (!d || !row || !Owned(d->hasBoughtCharacters, i)) return Outcome::Nothing;
    int32_t& level = Slot(d->charactersLv, i);
    if (level < 0) level = 0;
    // LevelUp gets references into the record, so its changes to level and pieces need no copying
    // back.
    return LevelUp(m, *row, level, Slot(d->characterPatch, i));
}

Outcome UpgradeUAV(PlayerDataManager& m, const CSVData& t) {
    PlayerData* d = Record(m);
    const UAVAData* row = CSVData::Row(t.uavaData, 0);
    if (!d || !row) return Outcome::Nothing;
    if (d->uavLv < 0) d->uavLv = 0;
    // The drone is a single item, so its level and pieces are plain fields and no list has to
    // grow.
    return LevelUp(m, *row, d->uavLv, d->uavPatch);
}

Outcome UpgradeSuperPower(PlayerDataManager& m, const CSVData& t) {
    PlayerData* d = Record(m);
    const SuperPowerData* row = CSVData::Row(t.superPowerData, 0);
    if (!d || !row) return Outcome::Nothing;
    if (d->superPowerLv < 0) d->superPowerLv = 0;
    return LevelUp(m, *row, d->superPowerLv, d->superPowerPatch);
}

int UAVAmmo(const PlayerData& d, const CSVData& t) {
    const UAVAData* row = CSVData::Row(t.uavaData, 0);
    // The gains are summed as floats and cut only once: a base of 3 and three gains of 0.5 make 3
    // + 1 = 4. Cutting each gain by itself would lose them all.
    return row ? row->ammo + static_cast<int>(Bonus(row->upgradeAddAbilityPerLevel, d.uavLv)) : 0;
}

int SuperPowerSeconds(const PlayerData& d, const CSVData& t) {
    const SuperPowerData* row = CSVData::Row(t.superPowerData, 0);
    return row ? row->superpower + static_cast<int>(Bonus(row->upgradeAddAbilityPerLevel, d.superPowerLv)) : 0;
}

// The three ranges also fix the offsets used below: start items count from row 5 and boosts from
// row 9. Moving a range means moving its offset too. Rows 0, 1 and those past 12 sell nothing.
ShopKind KindOfRow(int row) {
    if (row >= 2 && row <= 4) return ShopKind::Chest;
    if (row >= 5 && row <= 8) return ShopKind::StartItem;
    if (row >= 9 && row <= 12) return ShopKind::Boost;
    return ShopKind::None;
}

bool ShopAtMax(const CSVData& t, const PlayerData& d, int row) {
    const ItemShopData* r = CSVData::Row(t.itemShopData, row);
    // Boost rows 9 to 12 map to entries 0 to 3 of updateItemsLv. The kind is tested first, so
    // other rows do not reach the level lookup.
    return r && KindOfRow(row) == ShopKind::Boost && At(d.updateItemsLv, row - 9) >= BoostCap(*r);
}

int32_t ShopPrice(const CSVData& t, const PlayerData& d, int row) {
    const ItemShopData* r = CSVData::Row(t.itemShopData, row);
    if (!r) return 0;
    switch (KindOfRow(row)) {
        case ShopKind::Chest:
        // These rows keep their price in the gems column even when BuyShopRow takes it in coins.
        case ShopKind::StartItem: return std::max<int32_t>(r->gems, 0);
        case ShopKind::Boost: {
            int level = At(d.updateItemsLv, row - 9);
            // The level indexes the price list, so the cap must be tested first. With 3 prices,
            // levels 0 to 2 have a price and level 3 returns 0, which BuyShopRow reads as not for
            // sale.
            if (level >= BoostCap(*r)) return 0;
            return std::max<int32_t>(r->upgradePrice[static_cast<size_t>(level)], 0);
        }
        case ShopKind::None: break;
    }
    return 0;
}

Outcome BuyShopRow(PlayerDataManager& m, const CSVData& t, int row) {
    PlayerData* d = Record(m);
    if (!d) return Outcome::Nothing;
    // The price is taken before the switch raises a boost's level, so the purchase is charged at
    // the old level's price.
    int32_t price = ShopPrice(t, *d, row);
    if (price <= 0) return Outcome::Nothing;  // not sold now (or a boost at its top)
    bool gems = row == 4;
    if ((gems ? m.GemNum() : m.CoinNum()) < price) return gems ? Outcome::NoGem : Outcome::NoCoin;
    switch (KindOfRow(row)) {
        case ShopKind::Chest: break;
        case ShopKind::StartItem: Slot(d->shopStartItems, row - 5) += 1; break;
        case ShopKind::Boost: {
            int32_t& level = Slot(d->updateItemsLv, row - 9);
            // A negative saved level counts as 0, as it does in the price lookup, so the first
            // purchase stores 1.
            level = std::max(level, 0) + 1;
            break;
        }
        case ShopKind::None: return Outcome::Nothing;
    }
    // Payment comes after the switch, so a row of no kind leaves without being charged. The purse
    // was already found large enough above.
    if (gems)
        m.GemNum(m.GemNum() - price);
    else
        m.CoinNum(m.CoinNum() - price);
    return Outcome::Done;
}

}  // namespace upgrade
