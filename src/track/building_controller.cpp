// The block placer.
#include "src/track/building_controller.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/items/item_templates.h"
#include "src/track/block_models.h"
#include "src/items/track_keep.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"
#include "src/modes/building_mode_mgr.h"
#include "src/track/data_manager.h"

namespace {
std::string BlockPath(int i) { return fmt::format("Block/{}", i); }

// Builds one block: a root that carries the model, the volumes and the Building data. The placer
// finds a block's length and its way back to its pool through that Building, so the fields must be
// filled here.
eng::GameObject* BuildBlock(const BlockDef& b, eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create(fmt::format("Block{}_{}", static_cast<int>(b.type), b.index), parent);
    // A model path that is empty or not registered adds no visible child; the block still gets its
    // volumes and length.
    if (!b.model.empty())
        if (const eng::Template* t = eng::Resources::Load(b.model)) eng::Instantiate(t, &root->transform());
    AddVolumes(root, b.volumes, ItemName::MaxItem);
    if (b.type == BuildingType::HighBuilding) root->AddComponent<TowerRig>();
    auto* building = root->AddComponent<Building>();
    building->length = b.length;
    building->index = b.index;
    building->type = b.type;
    return root;
}
}  // namespace

void RegisterBlockTemplates(const BlockCatalog& catalog) {
    for (size_t i = 0; i < catalog.blocks.size(); ++i) {
        // The lambda keeps its own copy of the definition, so the template can still build blocks
        // after the catalog passed in is gone.
        BlockDef b = catalog.blocks[i];
        eng::Resources::RegisterTemplate(BlockPath(static_cast<int>(i)), [b](eng::Transform* parent) { return BuildBlock(b, parent); });
    }
}

// Only the pointer is kept, so the catalog must stay alive until the next Awake has copied it.
void BuildingController::UseCatalog(const BlockCatalog* catalog) { testCatalog_ = catalog; }

void BuildingController::Awake() {
    instance = this;
    if (eng::TraceWriter* trace = engine().trace()) {
        trace->AddField(this, "blocks", [this](eng::TraceOut& o) { o.Int(LaidCount()); });
        trace->AddField(this, "blockMisses", [this](eng::TraceOut& o) { o.Int(PoolMisses()); });
    }
    // Returning here leaves the pools empty; GameUpdate then does nothing because it tests
    // enabled() first.
    if (GlobalData::startGameMode == GameMode::FLy) {
        SetEnabled(false);
        return;
    }
    std::string error;
    if (testCatalog_) catalog_ = *testCatalog_;
    else if (!LoadBlockCatalog(catalog_, error)) eng::Log::Error("{}", error);
    // Models and block templates have to be registered before the loop below loads blocks by path,
    // and BuildBlock looks its model up by path too.
    RegisterBlockModels();
    RegisterBlockTemplates(catalog_);
    bool low = QualityManager::CurrentQuality() <= Quality::Low;
    for (size_t i = 0; i < catalog_.blocks.size(); ++i) {
        // Weak devices never get bridges or slopes, so their blocks are not made; the tower
        // only when the level asks for it (its mission would be out of reach otherwise).
        BuildingType type = catalog_.blocks[i].type;
        bool skip = low && type != BuildingType::CityBuilding && !(type == BuildingType::HighBuilding && DataManager::LevelAsksForTower());
        const eng::Template* t = skip ? nullptr : eng::Resources::Load(BlockPath(static_cast<int>(i)));
        // A block that is not made still takes a null slot in all three lists, so a catalog
        // position stays valid as a pool index.
        if (!t) {
            buildingTemplates.push_back(nullptr);
            buildingPoolSize.push_back(0);
            pools_.push_back(nullptr);
            continue;
        }
        buildingTemplates.push_back(t);
        buildingPoolSize.push_back(catalog_.blocks[i].pool);
        pools_.push_back(std::make_unique<ItemPool>(t, catalog_.blocks[i].pool));
    }
    // With both positions at 0 the segment counts as covered, so nothing is laid until ChangeMode
    // sets a real one.
    modeEndPos = 0.0f;
    nextBuildingPos = 0.0f;
    addBuildingCheckPos = removeBuildingCheckPos = kLowest;
}

void BuildingController::OnDestroy() {
    // A newer placer may already have taken over the pointer; only the current one clears it.
    if (instance == this) instance = nullptr;
}

// Only one segment is held at a time: laying jumps to z even if the previous segment was not yet
// covered. Except for the first segment, the blocks are laid by later GameUpdate calls.
void BuildingController::ChangeMode(BuildingType type, float modeLength, float x, float y, float z, bool isFirst) {
    basePos = {x, y, z};
    currentBuildingType = type;
    modeEndPos = z + modeLength;
    nextBuildingPos = z;
    if (isFirst) {
        if (eng::Camera* c = eng::Camera::main()) {
            cameraTransform = &c->transform();
            farPlane = c->farClipPlane;
        }
        TryAddBuilding();
        ComputeRemovePos();
    }
}

void BuildingController::GameUpdate() {
    if (!enabled()) return;
    TryAddBuilding();
    // At most one block is removed per call, while the line above may lay several.
    if (!track_keep::keepPassed) TryRemoveBuilding();
}

void BuildingController::TryAddBuilding() {
    // Without a camera the track is laid as if it stood at z = 0.
    float camZ = cameraTransform ? cameraTransform->position().z : 0.0f;
    while (camZ >= addBuildingCheckPos) {
        int idx = GetNextBuildingIdx();
        // The check position stays as it was, so a new segment starts filling on the next call.
        if (idx < 0) return;
        float before = nextBuildingPos;
        Lay(idx);
        if (nextBuildingPos == before) return;  // a dry pool: try again next frame, never spin
        // With a far plane of 1000 and the laid track ending at 1015, the next block is due once
        // the camera reaches z = 15.
        addBuildingCheckPos = nextBuildingPos - farPlane;
    }
}

void BuildingController::Lay(int idx) {
    if (idx >= static_cast<int>(pools_.size())) {
        eng::Log::Error("Error: {} >= {}", idx, pools_.size());
        return;
    }
    if (!pools_[static_cast<size_t>(idx)]) {
        eng::Log::Error("Error: block {} is not made on this device", idx);
        nextBuildingPos = modeEndPos;  // skip the segment's blocks rather than retry each frame
        return;
    }
    eng::GameObject* go = pools_[static_cast<size_t>(idx)]->GetOne();
    if (!go) {
        ++misses_;
        return;
    }
    go->transform().SetPosition({0.0f, basePos.y, nextBuildingPos});
    Building* b = go->GetComponent<Building>();
    activeBuildingQueue.Enqueue(eng::Ref<Building>(b));
    // The queue was empty, so the removal position still belonged to an earlier block or was never
    // set.
    if (activeBuildingQueue.Count() == 1) ComputeRemovePos();
    nextBuildingPos += b ? b->length : 0.0f;
}

namespace {
// A remainder the closing table lays exactly (anything above 45.5 is drawn again).
bool Closable(float rest) {
    // The 0.1 margins absorb float error: a rest of -0.05 counts as an exact fit, and 29.95 is
    // read as 30 below.
    if (rest > 45.5f || rest < 0.1f) return rest > -0.1f;
    switch (static_cast<int>(rest + 0.1f)) {
        case 45: case 40: case 35: case 30: case 20: case 15: return true;
        default: return false;
    }
}
}  // namespace

// A street block drawn at random among those that leave a remainder the table can close: a
// free draw could leave 5, 10 or 25, and the block laid over it would stick out into the
// next segment's blocks (two streets drawn into each other).
int BuildingController::RandomStreetBlock(float remaining) {
    // With 50 remaining, a block of 40 would leave 10 and is refused, while one of 15 leaves 35
    // and is kept.
    int ok[6];
    int n = 0;
    for (int i = 0; i < 6 && i < static_cast<int>(catalog_.blocks.size()); ++i)
        if (Closable(remaining - catalog_.blocks[static_cast<size_t>(i)].length)) ok[n++] = i;
    return n > 0 ? ok[eng::Random::Range(0, n)] : eng::Random::Range(0, 6);
}

int BuildingController::GetNextBuildingIdx() {
    if (modeEndPos < nextBuildingPos + 0.1f) return -1;
    // For the other types the enum value is itself the pool index, and the same block repeats
    // until the segment is covered.
    if (currentBuildingType != BuildingType::CityBuilding) return static_cast<int>(currentBuildingType);
    float remaining = modeEndPos - nextBuildingPos;
    if (remaining > 45.5f) return RandomStreetBlock(remaining);
    // These cases must match the ones in Closable. A remainder of 35 takes two steps: a 15-long
    // block 0 leaves 20, which block 2 then closes.
    switch (static_cast<int>(remaining + 0.1f)) {
        case 45: return 4;
        case 40: return 3;
        case 35: return 0;
        case 30: return 1;
        case 20: return 2;
        case 15: return 0;
        case 25:
        case 10:
        case 5: eng::Log::Error("Building Left Lenght Error!"); return 0;
        default: return 0;
    }
}

void BuildingController::ComputeRemovePos() {
    Building* oldest = activeBuildingQueue.Count() > 0 ? activeBuildingQueue.Top().get() : nullptr;
    // The oldest block is passed when the camera reaches its far end: one at z = 100 with length
    // 30 goes at 130.
    if (oldest) removeBuildingCheckPos = oldest->transform().position().z + oldest->length;
}

bool BuildingController::TryRemoveBuilding() {
    float camZ = cameraTransform ? cameraTransform->position().z : 0.0f;
    if (camZ < removeBuildingCheckPos || activeBuildingQueue.Count() == 0) return false;
    Building* b = activeBuildingQueue.Dequeue().get();
    if (b) {
        // Index plus type must give back the block's catalog position, or it would return to
        // another block's pool.
        int pool = b->index + static_cast<int>(b->type);
        if (pool >= static_cast<int>(pools_.size()) || !pools_[static_cast<size_t>(pool)])
            eng::Log::Error("Error : {} >= {}", pool, pools_.size());
        else pools_[static_cast<size_t>(pool)]->Destory(&b->gameObject());
    }
    if (activeBuildingQueue.Count() > 0) ComputeRemovePos();
    return true;
}

// Only the remembered positions move here, not the laid blocks. The kLowest marks are left alone
// because they mean "not set yet" rather than a place.
void BuildingController::OnWorldShift(float dz) {
    nextBuildingPos -= dz;
    modeEndPos -= dz;
    basePos.z -= dz;
    if (addBuildingCheckPos != kLowest) addBuildingCheckPos -= dz;
    if (removeBuildingCheckPos != kLowest) removeBuildingCheckPos -= dz;
}

void BuildingController::Clear() {
    while (activeBuildingQueue.Count() > 0) {
        Building* b = activeBuildingQueue.Dequeue().get();
        // A block destroyed elsewhere leaves an empty reference, which is dropped.
        if (!b) continue;
        int pool = b->index + static_cast<int>(b->type);
        if (pool < static_cast<int>(pools_.size()) && pools_[static_cast<size_t>(pool)]) pools_[static_cast<size_t>(pool)]->Destory(&b->gameObject());
    }
    modeEndPos = 0.0f;
    nextBuildingPos = 0.0f;
    // Back at kLowest, the next ChangeMode can lay its first block wherever the camera is.
    addBuildingCheckPos = removeBuildingCheckPos = kLowest;
}
