// The results that close every run: score and coins, the stars won with a burst each, the
// missions passed or failed, and the coin bonus counted up into the purse.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

namespace eng {
class UILabel;
}

class ResultView : public WindowView {
public:
    eng::GameObject* menuBt = nullptr;
    eng::GameObject* boostBt = nullptr;
    eng::GameObject* nextBt = nullptr;
    eng::GameObject* retryBt = nullptr;
    eng::UILabel* scoreTxt = nullptr;
    eng::UILabel* coinTxt = nullptr;
    std::array<eng::GameObject*, 3> threeStars{};
    std::array<eng::GameObject*, 3> threeUnStars{};
    eng::GameObject* starsRoot = nullptr;
    eng::GameObject* itemsRoot = nullptr;
    std::array<eng::GameObject*, 3> passTex{};
    std::array<eng::GameObject*, 3> failTex{};
    std::array<eng::UILabel*, 3> contents{};
    void Bind();
};

class ResultWin : public WindowBase {
public:
    ResultView* gameView = nullptr;
    eng::GameObject* starBoom = nullptr;
    // Where the burst plays for each star, in the UI's world units (1 = half the screen height).
    std::array<eng::Vec3, 3> boomPos = {eng::Vec3{-0.2763f, 0.7085f, 0.0f}, eng::Vec3{-0.0156f, 0.7363f, 0.0f},
                                        eng::Vec3{0.2725f, 0.6774f, 0.0f}};
    int coin = 0;
    int coinToAdd = 0;
    float coinMultiply = 0.0f;

    // Coins this window has put into the record (the picked-up ones and the bonus).
    int creditedCoins = 0;
    bool bonusCredited = false;
    int starsShown = 0;   // stars drawn so far by the sequence
    int shownCoin = 0;    // the coin label's number

    ResultWin();
    void Show() override;
    using WindowBase::Show;
    void OnEscape() override {}

    void BackToMenu();
    void BoostUpdate();
    void Next();
    void Retry();

protected:
    void Register() override;

private:
    eng::Routine StarSequence(int stars);
    eng::Routine CoinCount();
    void PlayBoom(int i);
    void SetCoinText(int n);
    // The bonus goes into the record once: when the count starts, or on leaving before it.
    void CreditBonus();
};
