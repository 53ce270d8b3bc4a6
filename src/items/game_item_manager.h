// The item spawner of the run: one fixed pool per item kind made at scene start, the items of
// the current segment's pattern placed one by one just before they come into view, kept in
// spawn order, and returned to their pools once the camera has passed them. Also the model
// pools that hang under pickups and targets, the opening prop and the shooting reward burst.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "src/items/item_catalog.h"
#include "src/items/item_pool.h"
#include "src/track/item_pattern.h"
#include "src/track/my_queue.h"

namespace eng {
struct Template;
}
class GameItem;

class GameItemManager : public eng::Component {
public:
    static inline GameItemManager* instance = nullptr;
    static constexpr int ShootCoin = 7;
    static constexpr const char* boxTemplatePaths[3] = {"Model/Box_Silver", "Model/Box_Gold", "Model/Box_Black"};

    float startOffset = 20.0f;
    std::array<const eng::Template*, kItemKinds> itemTemplates{};
    std::array<int, kItemKinds> ItemPoolsSize{};
    std::vector<const eng::Template*> patchTemplates, boostTemplates, shootItemTemplates;
    MyQueue<eng::Ref<GameItem>> gameItemQueue{256};
    float nextCheckAddPos = -100.0f;
    float nextCheckRemovePos = -100.0f;
    bool hasSetRemovePos = false;
    const ItemPattern* currentModeItems = nullptr;
    int itemIdxInMode = 0;
    float currentModeStartPos = 20.0f;
    eng::Vec3 basePos{0.0f};
    float xOffsetFactor = 1.0f;
    eng::Transform* cameraTransform = nullptr;
    float farPlane = 1000.0f;
    eng::Ref<GameItem> startItem;
    const eng::Template* boxTemplate = nullptr;
    int boxidx = -1;

    // Pools, templates and the run's chest model. The catalog comes from the content folder
    // unless one is given first (tests).
    void Awake() override;
    void OnDestroy() override;

    // Starts feeding a new segment; with isFirst it reads the camera again and spawns at once.
    void ChangeMode(const ItemPattern* pattern, float modeLength, float x, float y, float z, float xFactor, bool isFirst);
    // Spawns due items and removes one passed item (none in level 1, whose track stays).
    void GameUpdate();
    // Spawns the pattern's entries whose turn has come.
    void TryAddObj();
    // Places one pattern entry; false when it was skipped.
    bool SetObj(const ItemInfo& info);
    // Removes the oldest live item once the camera is past it; true when one was removed.
    bool TryRemoveObj();
    // Every live item back to its pool.
    void Clear();
    // After a revive: the track ahead is cleared for max(speed * 2.5, 40) units.
    void Revive();
    // The opening prop at (0, 0, 5), gone after 10 s.
    void LoadStartItem();
    void HideStartItem();
    // Lays a roof or fall pattern at once under an anchor of building mode.
    void AddBuildingFallItem(const ItemPattern* pattern, eng::Transform* root);

    ItemPool* GetPool(ItemName name);
    eng::GameObject* GetPatch(int idx);
    eng::GameObject* GetBoost(int idx);
    eng::GameObject* GetShootObject(int idx);
    void DestoryPatch(int idx, eng::GameObject* obj);
    void DestoryBoost(int idx, eng::GameObject* obj);
    void DestoryShootObject(int idx, eng::GameObject* obj);
    // The nearest shootable live item within 30 ahead in the runner's lane; null when none.
    GameItem* GetShootItem();
    // The shooting reward: seven coins at a point fly to the runner one by one.
    void ShowCoin(float x, float y, float z);

    // The world moved back by dz: so do the z values the spawner and its movers remember.
    void OnWorldShift(float dz);

    // Figures for traces and benchmarks.
    int LiveCount() const { return gameItemQueue.Count(); }
    int PoolMisses() const;
    // Every pool of track items, by kind (null for kinds without a pool).
    const std::vector<std::unique_ptr<ItemPool>>& itemPools() const { return itemPools_; }

    // The catalog the next manager uses instead of the content folder's (tests); null clears.
    static void UseCatalog(const ItemCatalog* catalog);
    const ItemCatalog& catalog() const { return catalog_; }

private:
    void RemoveOldest();
    void ComputeRemovePos();
    eng::Routine RewardBurst(std::array<eng::Ref<eng::GameObject>, ShootCoin> coins);
    void RegisterTraceFields();

    ItemCatalog catalog_;
    std::vector<std::unique_ptr<ItemPool>> itemPools_, patchPools_, boostPools_, shootItemPools_;
    int modelMisses_ = 0;
    static inline const ItemCatalog* testCatalog_ = nullptr;
};
