// Track item base, and what a shot does to an item.
#include "src/items/game_item.h"

#include "src/audio/audio_manager.h"
#include "src/items/game_item_manager.h"
#include "src/items/runner_link.h"
#include "src/items/scene_objects_manager.h"
#include "src/player/player_state.h"
#include "src/run/quality_manager.h"
#include "src/run/run_services.h"
#include "src/screens/game_win.h"

void GameItem::OnInvisible() {
    // A bolt still on its way finds nothing: the copy may be placed anew before it lands.
    shotPending_ = false;
    CancelInvoke("ShootFinish");
    transform().SetParent(nullptr);
    if (GameItemManager* m = GameItemManager::instance)
        if (ItemPool* pool = m->GetPool(itemName)) {
            pool->Destory(&gameObject());
            return;
        }
    gameObject().SetActive(false);
}

void GameItem::GetShoot(float time) {
    if (!CanBeShoot) return;
    if (GameWin* hud = run_services::Hud()) hud->SetClick(false);
    shotPending_ = true;
    Invoke("ShootFinish", time, [this] {
        // Cleared out of play meanwhile (a revive clears the track ahead): nothing to blow up.
        if (!shotPending_ || !gameObject().activeInHierarchy()) return;
        shotPending_ = false;
        ShootFinish();
    });
}

void GameItem::ShootFinish() {
    if (AudioManager* audio = AudioManager::instance) audio->PlayBlastTarget();
    eng::Vec3 at = transform().position();
    if (QualityManager::CurrentQuality() > Quality::Low)
        if (SceneObjectsManager* s = SceneObjectsManager::instance) s->ShowBoom(at.x, at.y, at.z);
    if (itemName == ItemName::Target) {
        // The coins leave from the heart of the blast, not from the pad on the ground.
        if (GameItemManager* m = GameItemManager::instance) m->ShowCoin(at.x, at.y + 1.0f, at.z);
        if (PlayerState* stats = runner_link::Stats()) ++stats->shootCnt;
    }
    gameObject().SetActive(false);
}
