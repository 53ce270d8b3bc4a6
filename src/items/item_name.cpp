// Names of the track item kinds.
#include "src/items/item_name.h"

#include <array>

namespace {
// Converts item kinds to text and back through one table indexed by enum value, so the entries
// must stand in ItemName order: Car1 is 9 and sits at index 9.
constexpr std::array<std::string_view, kItemKinds> kNames = {
    "Boost",   "Coin",     "CoinCurve",       "CoinLine",
    "Barrier1", "Barrier2", "Barrier3",       "Box1",
    "Bus1",    "Car1",     "Car2",            "Car3",
    "Container1", "Dog1",  "Fence1",          "Fence2",
    "Men1",    "Men2",     "Men3",            "Men4",
    "Missile", "ShoolBus1", "Target",         "TiaoLou_GangGin",
    "TiaoLou_JingJieXian1", "TiaoLou_JingJieXian2", "TiaoLou_ShouTuiChe", "Trick01",
    "Trick02", "Trick03",  "Trick04",         "Zhuzi"};
}  // namespace

std::string_view ItemNameText(ItemName n) {
    int i = static_cast<int>(n);
    return i >= 0 && i < kItemKinds ? kNames[static_cast<size_t>(i)] : std::string_view("MaxItem");
}

// Compares exactly, case included, by linear scan; "MaxItem" is not in the table, so the fallback
// text does not convert back.
std::optional<ItemName> ItemNameFromText(std::string_view text) {
    for (int i = 0; i < kItemKinds; ++i)
        if (kNames[static_cast<size_t>(i)] == text) return static_cast<ItemName>(i);
    return std::nullopt;
}
