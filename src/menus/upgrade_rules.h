// What the upgrade, character and shop windows may sell, and the record changes of each sale.
// The windows add the dialogs, sounds, analytics and the save; everything that decides whether
// coins, gems or pieces move lives here, so it is the same for every window and testable alone.
//
//   upgrade::Outcome o = upgrade::UpgradeSkate(manager, *CSVData::instance, 2);
//   if (o == upgrade::Outcome::NoCoin) ...open the NoCoin dialog...
//
// Levels: an item's stored level L (from 0) shows as "Lv." L + 1. It can rise while L is below
// the shortest of its three upgrade arrays (price, pieces, gain), so a saved level past the
// table or a short cost array never reads out of range. The bonus at L is the sum of the first
// L gains. A price or piece count of 0 or less means "not sold that way".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/data/csv_data.h"

class PlayerDataManager;
struct PlayerData;

namespace upgrade {

// What a tap did: changed the record, changed nothing, or was refused for want of something.
enum class Outcome { Done, Nothing, NoCoin, NoGem, NoPatch };

// How many levels an item can gain.
template <class Row>
int LevelCap(const Row& r) {
    size_t n = std::min({r.upgradePrice.size(), r.upgradePatch.size(), r.upgradeAddAbilityPerLevel.size()});
    return static_cast<int>(n);
}
// The levels of a shop boost upgrade (its price list).
inline int BoostCap(const ItemShopData& r) { return static_cast<int>(r.upgradePrice.size()); }

// Entry i of a record array, 0 when the array is short or the entry negative.
int At(const std::vector<int32_t>& v, int i);
bool Owned(const std::vector<bool>& v, int i);

// The sum of the first `level` gains (fewer when the array is shorter).
float Bonus(const std::vector<float>& gains, int level);

// The costs of the next level; empty at the cap.
struct Cost {
    int32_t coins = 0;
    int32_t pieces = 0;
};
template <class Row>
std::optional<Cost> NextCost(const Row& r, int level) {
    if (level < 0 || level >= LevelCap(r)) return std::nullopt;
    return Cost{r.upgradePrice[static_cast<size_t>(level)], r.upgradePatch[static_cast<size_t>(level)]};
}

// The "Lv." label of a stored level.
std::string LevelText(int level);
// A bonus fraction as whole percent: 0.125 -> "13%".
std::string PercentText(float fraction);

// --- checks: something the player can buy or level up right now ---
bool CheckSkate(const PlayerData& d, const CSVData& t, int i);
bool CheckCharacter(const PlayerData& d, const CSVData& t, int i);
// Off while level 5 has no star.
bool CheckUAV(const PlayerData& d, const CSVData& t);
// True when level `level` (1-based) has a star.
bool LevelHasStar(const PlayerData& d, int level);
bool CheckSuperPower(const PlayerData& d, const CSVData& t);

// --- boards ---
// With pieces: refused (NoPatch) before the owned test, as the window shows it.
Outcome BuySkateWithPieces(PlayerDataManager& m, const CSVData& t, int i);
// With coins when the board has a coin price, else with gems when it has a gem price; never
// both; an owned board is not charged again.
Outcome BuySkateWithMoney(PlayerDataManager& m, const CSVData& t, int i);
// Makes an owned board the one the runner rides.
Outcome SelectSkate(PlayerDataManager& m, int i);
Outcome UpgradeSkate(PlayerDataManager& m, const CSVData& t, int i);

// --- characters ---
Outcome BuyCharacterWithPieces(PlayerDataManager& m, const CSVData& t, int i);
Outcome BuyCharacterWithCoins(PlayerDataManager& m, const CSVData& t, int i);
Outcome SelectCharacter(PlayerDataManager& m, int i);
Outcome UpgradeCharacter(PlayerDataManager& m, const CSVData& t, int i);

// --- drone and super power ---
Outcome UpgradeUAV(PlayerDataManager& m, const CSVData& t);
Outcome UpgradeSuperPower(PlayerDataManager& m, const CSVData& t);

// What the windows show: base value plus the whole part of the level bonus.
int UAVAmmo(const PlayerData& d, const CSVData& t);
int SuperPowerSeconds(const PlayerData& d, const CSVData& t);

// --- shop rows ---
inline constexpr int kShopRows = 13;
enum class ShopKind { None, Chest, StartItem, Boost };
ShopKind KindOfRow(int row);
// The price of a row now (the boost's next level), or 0 when it sells nothing now.
int32_t ShopPrice(const CSVData& t, const PlayerData& d, int row);
// True for a boost at its top level.
bool ShopAtMax(const CSVData& t, const PlayerData& d, int row);
// Start items and boosts: charges and records the purchase. Chests only charge (the opening
// window deals them): the caller has checked that one can open. Row 4 is paid in gems.
Outcome BuyShopRow(PlayerDataManager& m, const CSVData& t, int row);

}  // namespace upgrade
