// Coin lines, coin arcs and the car with coins.
#include "src/items/coin_groups.h"

#include "engine/core/log.h"
#include "src/items/game_item_manager.h"
#include "src/player/player_controller.h"
#include "src/items/pickups.h"
#include "src/items/runner_link.h"

namespace {
// Takes coins one by one from the shared Coin pool, sets them out in a straight line or a
// jump-shaped arc, and gives them back when the group leaves play. Show records each coin in
// activeCoins and cuts coinsNum to the number really placed, and ReturnAll relies on that count
// when it hands them back. The car lays and clears its coins through its own line.
eng::GameObject* TakeCoin() {
    GameItemManager* m = GameItemManager::instance;
    ItemPool* pool = m ? m->GetPool(ItemName::Coin) : nullptr;
    return pool ? pool->GetOne() : nullptr;
}

void ReturnCoin(eng::GameObject* coin);

// Every placed coin of a line or an arc back to the pool.
template <size_t N>
void ReturnAll(std::array<eng::Ref<eng::GameObject>, N>& coins, int& count) {
    for (int i = 0; i < count; ++i) {
        if (eng::GameObject* coin = coins[static_cast<size_t>(i)].get()) ReturnCoin(coin);
        coins[static_cast<size_t>(i)] = {};
    }
    count = 0;
}

// Detached before it goes home, since a line under a parent adopts its coins.
void ReturnCoin(eng::GameObject* coin) {
    coin->transform().SetParent(nullptr);
    coin->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
    GameItemManager* m = GameItemManager::instance;
    if (ItemPool* pool = m ? m->GetPool(ItemName::Coin) : nullptr) pool->Destory(coin);
    else coin->SetActive(false);
}
}  // namespace

void CoinLine::Show() {
    // Length 10 at spacing 1.5 gives 6 + 1 = 7 coins, the last at 9; the default length of 100
    // would give 67 and is cut to 64.
    coinsNum = static_cast<int>(length / coinSpacing) + 1;
    if (coinsNum > MaxCoinNum) {
        eng::Log::Warning("Too Many Coin In CoinLine!!!");
        coinsNum = MaxCoinNum;
    }
    if (coinsNum < 1) coinsNum = 0;
    eng::Transform* parent = transform().parent();
    eng::Vec3 origin = transform().position(), forward = transform().forward();
    int placed = 0;
    for (int i = 0; i < coinsNum; ++i) {
        eng::GameObject* coin = TakeCoin();
        if (!coin) break;  // a dry pool shortens the line
        // Coins follow a line that itself hangs under something, such as a building anchor; a free
        // line leaves them unparented.
        if (parent) coin->transform().SetParent(&transform(), false);
        coin->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
        if (Coin* c = coin->GetComponent<Coin>()) c->SetSpinPhase(55.0f * static_cast<float>(i));
        coin->transform().SetPosition(origin + forward * (coinSpacing * static_cast<float>(i)));
        activeCoins[static_cast<size_t>(placed++)] = eng::Ref<eng::GameObject>(coin);
    }
    coinsNum = placed;
    ItemLength(length);
}

void CoinLine::HideCoins() { ReturnAll(activeCoins, coinsNum); }

void CoinLine::OnInvisible() {
    HideCoins();
    GameItem::OnInvisible();
}

void CoinCurve::Show() {
    PlayerController* pc = runner_link::Controller();
    Lay(pc ? pc->JumpHeight() : 1.37f, pc ? pc->JumpLength() : 6.66f);
}

void CoinCurve::Lay(float h, float L) {
    coinsNum = static_cast<int>(L / coinSpacing) + 1;
    float s = coinSpacing;
    // The spacing is stretched so that a capped arc still spans L: for 12 units, 25 coins become
    // 20 with 12 / 19 = 0.63 between them.
    if (coinsNum > MaxCoinNum) {
        coinsNum = MaxCoinNum;
        s = L / static_cast<float>(MaxCoinNum - 1);
    }
    if (coinsNum < 1) coinsNum = 0;
    eng::Vec3 origin = transform().position();
    int placed = 0;
    for (int i = 0; i < coinsNum; ++i) {
        eng::GameObject* coin = TakeCoin();
        if (!coin) break;
        float t = coinsNum > 1 ? static_cast<float>(i) / static_cast<float>(coinsNum - 1) : 0.0f;
        coin->transform().SetRotation(eng::Quat(1, 0, 0, 0));
        if (Coin* c = coin->GetComponent<Coin>()) c->SetSpinPhase(55.0f * static_cast<float>(i));
        // 4t - 4t*t is 0 at both ends and 1 at t = 0.5, so a jump of height 1.37 peaks near 0.6 +
        // 1.37 = 1.97 above the origin.
        coin->transform().SetPosition(origin + eng::Vec3(0.0f, coinBaseHeight + h * (4.0f * t - 4.0f * t * t), s * static_cast<float>(i)));
        activeCoins[static_cast<size_t>(placed++)] = eng::Ref<eng::GameObject>(coin);
    }
    coinsNum = placed;
    ItemLength(L);
}

void CoinCurve::OnInvisible() {
    ReturnAll(activeCoins, coinsNum);
    GameItem::OnInvisible();
}

void CarWithCoin::Show() {
    Obstacle::Show();
    if (isEnableCoin && coinLine) coinLine->Show();
}

void CarWithCoin::OnInvisible() {
    Obstacle::OnInvisible();
    // HideCoins rather than the line's OnInvisible, which would detach the line from the car and
    // send it to a pool.
    if (coinLine) coinLine->HideCoins();
}
