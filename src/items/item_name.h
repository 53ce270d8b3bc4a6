// Kinds of track item. The value is also the index of the kind's pool.
#pragma once

#include <optional>
#include <string_view>

enum class ItemName {
    Boost = 0,
    Coin = 1,
    CoinCurve = 2,
    CoinLine = 3,
    Barrier1 = 4,
    Barrier2 = 5,
    Barrier3 = 6,
    Box1 = 7,
    Bus1 = 8,
    Car1 = 9,
    Car2 = 10,
    Car3 = 11,
    Container1 = 12,
    Dog1 = 13,
    Fence1 = 14,
    Fence2 = 15,
    Men1 = 16,
    Men2 = 17,
    Men3 = 18,
    Men4 = 19,
    Missile = 20,
    ShoolBus1 = 21,
    Target = 22,
    TiaoLou_GangGin = 23,
    TiaoLou_JingJieXian1 = 24,
    TiaoLou_JingJieXian2 = 25,
    TiaoLou_ShouTuiChe = 26,
    Trick01 = 27,
    Trick02 = 28,
    Trick03 = 29,
    Trick04 = 30,
    Zhuzi = 31,
    MaxItem = 32,
};

constexpr int kItemKinds = static_cast<int>(ItemName::MaxItem);

// The kind's name as patterns and logs spell it ("Barrier1"); "MaxItem" for out-of-range values.
std::string_view ItemNameText(ItemName n);
// The kind with that name; none for an unknown name (and for "MaxItem").
std::optional<ItemName> ItemNameFromText(std::string_view text);
