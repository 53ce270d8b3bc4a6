// Coins in groups: a straight line of coins, an arc fitted to the runner's jump, and the car
// that carries a line of coins on its roof.
#pragma once

#include <array>

#include "src/items/game_item.h"

class CoinLine : public GameItem {
public:
    static constexpr int MaxCoinNum = 64;
    // One coin every 1.5 units: a line reads as a trail to follow, with no gaps.
    float coinSpacing = 1.5f;
    float length = 100.0f;
    int coinsNum = 0;
    std::array<eng::Ref<eng::GameObject>, MaxCoinNum> activeCoins{};

    void Show() override;
    void HideCoins();
    void OnInvisible() override;
};

class CoinCurve : public GameItem {
public:
    static constexpr int MaxCoinNum = 20;
    float coinSpacing = 0.5f;
    float coinBaseHeight = 0.6f;
    int coinsNum = 0;
    std::array<eng::Ref<eng::GameObject>, MaxCoinNum> activeCoins{};

    // Lays the arc for the runner's jump now.
    void Show() override;
    // Lays it for a jump of height h over length L.
    void Lay(float h, float L);
    void OnInvisible() override;
};

class CarWithCoin : public Obstacle {
public:
    bool isEnableCoin = true;
    CoinLine* coinLine = nullptr;

    void Show() override;
    void OnInvisible() override;
};
