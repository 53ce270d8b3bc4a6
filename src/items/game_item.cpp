// Track item base.
#include "src/items/game_item.h"

#include "src/items/game_item_manager.h"

void GameItem::OnInvisible() {
    transform().SetParent(nullptr);
    if (GameItemManager* m = GameItemManager::instance)
        if (ItemPool* pool = m->GetPool(itemName)) {
            pool->Destory(&gameObject());
            return;
        }
    gameObject().SetActive(false);
}
