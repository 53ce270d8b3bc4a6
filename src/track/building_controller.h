// The block placer: lays pooled ground blocks (street blocks with their buildings, bridge,
// slopes) end to end from each segment's start to its end, a little beyond the camera's far
// clip, and recycles them once the camera has passed them. Idle in flying levels.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "src/items/item_pool.h"
#include "src/track/block_catalog.h"
#include "src/track/my_queue.h"

namespace eng {
struct Template;
}

// On the root of every block.
class Building : public eng::Component {
public:
    float length = 0.0f;
    int index = 0;
    BuildingType type = BuildingType::CityBuilding;
    bool UsesFrameCalls() const override { return false; }
};

class BuildingController : public eng::Component {
public:
    static inline BuildingController* instance = nullptr;
    static constexpr float kLowest = std::numeric_limits<float>::lowest();

    std::vector<const eng::Template*> buildingTemplates;
    std::vector<int> buildingPoolSize;
    MyQueue<eng::Ref<Building>> activeBuildingQueue{15};
    float nextBuildingPos = 0.0f;
    float addBuildingCheckPos = kLowest;
    float removeBuildingCheckPos = kLowest;
    BuildingType currentBuildingType = BuildingType::CityBuilding;
    float modeEndPos = 0.0f;
    eng::Vec3 basePos{0.0f};
    eng::Transform* cameraTransform = nullptr;
    float farPlane = 1000.0f;

    // Pools from the block catalog (special blocks skipped on Low quality); idle in a flying level.
    void Awake() override;
    void OnDestroy() override;

    // Begins covering a segment of `type` from z over `modeLength`.
    void ChangeMode(BuildingType type, float modeLength, float x, float y, float z, bool isFirst);
    // Lays due blocks; removes one passed block (none in level 1, whose track stays).
    void GameUpdate();
    void TryAddBuilding();
    // The pool index of the next block, or -1 when the segment is covered.
    int GetNextBuildingIdx();
    // Removes the oldest block once the camera is past it; true when one was removed.
    bool TryRemoveBuilding();
    // Every laid block back to its pool.
    void Clear();
    // The world moved back by dz: so do the z values the placer remembers.
    void OnWorldShift(float dz);

    int LaidCount() const { return activeBuildingQueue.Count(); }
    int PoolMisses() const { return misses_; }

    // The catalog the next placer uses instead of the content folder's (tests); null clears.
    static void UseCatalog(const BlockCatalog* catalog);

private:
    int RandomStreetBlock(float remaining);
    void Lay(int idx);
    void ComputeRemovePos();

    BlockCatalog catalog_;
    std::vector<std::unique_ptr<ItemPool>> pools_;
    int misses_ = 0;
    static inline const BlockCatalog* testCatalog_ = nullptr;
};

// "Block/" templates: each block's model, its ground and volumes, and its Building component.
void RegisterBlockTemplates(const BlockCatalog& catalog);
