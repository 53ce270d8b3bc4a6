// The run's item spawner.
#include "src/items/game_item_manager.h"

void GameItemManager::Awake() { instance = this; }

void GameItemManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameItemManager::Revive() {
    // Nothing is laid ahead yet, so there is nothing to clear.
    liveItems = 0;
}
