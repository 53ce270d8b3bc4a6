// The run's item spawner.
#include "src/items/game_item_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/render/render.h"
#include "src/items/coin_groups.h"
#include "src/items/item_models.h"
#include "src/items/item_templates.h"
#include "src/items/movers.h"
#include "src/items/pickups.h"
#include "src/items/runner_link.h"
#include "src/items/shoot_items.h"
#include "src/items/track_events.h"
#include "src/items/track_keep.h"
#include "src/player/pet.h"
#include "src/player/player_controller.h"
#include "src/run/global_data.h"
#include "src/track/world_shift.h"

namespace {
// Places pooled track items ahead of the camera and takes them back once it has passed. ChangeMode
// hands over a pattern; GameUpdate then places its entries in list order through SetObj and
// retires at most one item from the head of the queue. Two remembered z values, nextCheckAddPos
// and nextCheckRemovePos, decide when either happens, so they must move along when OnWorldShift
// reports that the world has moved. Awake has to come first: it fills the pools and installs the
// hooks through which the runner and the drone reach the items.
std::unique_ptr<ItemPool> MakePool(const std::string& path, int size) {
    const eng::Template* t = path.empty() ? nullptr : eng::Resources::Load(path);
    return t ? std::make_unique<ItemPool>(t, size) : nullptr;
}

float CameraZ(const eng::Transform* cam) { return cam ? cam->position().z : 0.0f; }

// Without a main camera both outputs stay as they were, so the last known camera and far plane
// remain in force.
void ReadCamera(eng::Transform*& cam, float& farPlane) {
    if (eng::Camera* c = eng::Camera::main()) {
        cam = &c->transform();
        farPlane = c->farClipPlane;
    }
}
}  // namespace

// Keeps the pointer, not a copy: the catalog must live until the next Awake has copied it, and it
// serves later managers too until it is cleared.
void GameItemManager::UseCatalog(const ItemCatalog* catalog) { testCatalog_ = catalog; }

namespace {
// The runner's pickups go through the boost items of this library.
void InstallPickupHooks() {
    PlayerState::readBoostItem = [](eng::GameObject& go) {
        PlayerState::BoostItemInfo info;
        // An item that is switched off yields a default-made info, as does an object without a
        // BoostItem.
        if (auto* b = go.GetComponent<BoostItem>(); b && go.activeInHierarchy()) {
            info.type = b->boostType;
            info.itemIdx = b->itemIdx;
        }
        return info;
    };
    PlayerState::collectBoostItem = [](eng::GameObject& go) {
        if (auto* b = go.GetComponent<BoostItem>()) b->OnCollected();
    };
    // The drone aims through the spawner's list of live items.
    Pet::findShootItem = [] {
        Pet::Aim aim;
        if (GameItemManager* m = GameItemManager::instance)
            if (GameItem* item = m->GetShootItem()) {
                aim.item = &item->gameObject();
                aim.kind = ItemNameText(item->itemName).data();
            }
        return aim;
    };
    Pet::shootItem = [](eng::GameObject& go, float time) {
        if (auto* item = go.GetComponent<GameItem>()) item->GetShoot(time);
    };
}
}  // namespace

void GameItemManager::Awake() {
    instance = this;
    InstallPickupHooks();
    std::string error;
    // A failed load is logged and the run goes on with a default-made catalog.
    if (testCatalog_) catalog_ = *testCatalog_;
    else if (!LoadItemCatalog(catalog_, error)) eng::Log::Error("{}", error);
    RegisterItemModels();
    RegisterItemTemplates(catalog_);
    // One slot for each kind, so that an ItemName is its own index; kinds absent from the catalog
    // keep a null pool.
    itemPools_.resize(kItemKinds);
    for (int i = 0; i < kItemKinds; ++i) {
        const ItemDef& def = catalog_.items[static_cast<size_t>(i)];
        if (!def.present) continue;
        std::string path = ItemTemplatePath(static_cast<ItemName>(i));
        itemTemplates[static_cast<size_t>(i)] = eng::Resources::Load(path);
        ItemPoolsSize[static_cast<size_t>(i)] = def.pool;
        if (itemTemplates[static_cast<size_t>(i)])
            itemPools_[static_cast<size_t>(i)] = std::make_unique<ItemPool>(itemTemplates[static_cast<size_t>(i)], def.pool);
    }
    // A model that fails to load still adds a null entry, which keeps the index of each pool equal
    // to the model's index in the catalog. GetFrom and ReturnTo check for that null.
    for (const std::string& p : catalog_.patchModels) patchPools_.push_back(MakePool(p, 4));
    for (const std::string& p : catalog_.boostModels) boostPools_.push_back(MakePool(p, 4));
    // A shooting level shows the same model on every target, so a model pool holds as many as
    // the targets' own pool: with fewer, the last targets of a long range would stand bare.
    int shootModels = std::max(8, ItemPoolsSize[static_cast<size_t>(ItemName::Target)]);
    for (const std::string& p : catalog_.shootModels) shootItemPools_.push_back(MakePool(RegisterShootModel(p), shootModels));
    // The index goes straight into boxTemplatePaths, so it must be 0, 1 or 2.
    boxidx = BoostItem::GetBoxTemplateIdx();
    boxTemplate = eng::Resources::TryLoad(boxTemplatePaths[boxidx]);
    if (!boxTemplate) eng::Log::Error("Chest model {} not found", boxTemplatePaths[boxidx]);
    BoostItem::hasSetBox = false;  // a chest can come again in every run
    RegisterTraceFields();
}

void GameItemManager::OnDestroy() {
    // Another manager may have taken over the instance by now, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

// Entries of the old pattern not placed yet are dropped. nextCheckAddPos is left alone, so the
// first entry of the new segment waits for the camera to pass the threshold set by the last item
// placed. The pattern is held by pointer and must outlive its use here.
void GameItemManager::ChangeMode(const ItemPattern* pattern, float, float x, float y, float z, float xFactor,
                                 bool isFirst) {
    currentModeStartPos = z;
    currentModeItems = pattern;
    itemIdxInMode = 0;
    basePos = {x, y, z};
    xOffsetFactor = xFactor;
    if (isFirst) {
        ReadCamera(cameraTransform, farPlane);
        TryAddObj();
    }
}

void GameItemManager::GameUpdate() {
    TryAddObj();
    if (!track_keep::keepPassed) TryRemoveObj();
}

void GameItemManager::TryAddObj() {
    if (!currentModeItems) return;
    const auto& items = currentModeItems->itemArray;
    // The threshold comes from the entry placed last, so a pattern should list its entries by
    // rising z. An entry that SetObj skips leaves the threshold as it was, and the next one is
    // tried at once.
    while (CameraZ(cameraTransform) > nextCheckAddPos && itemIdxInMode < static_cast<int>(items.size()))
        SetObj(items[static_cast<size_t>(itemIdxInMode++)]);
}

bool GameItemManager::SetObj(const ItemInfo& info) {
    ItemPool* pool = GetPool(info.name);
    if (!pool) return false;
    eng::GameObject* go = pool->GetOne();
    if (!go) return false;
    GameItem* item = go->GetComponent<GameItem>();
    if (!item) {
        eng::Log::Error("GameItem not found : {}", ItemNameText(info.name));
        pool->Destory(go);
        return false;
    }
    // The factor scales the sideways offset alone, and z counts from the segment's start: an entry
    // at z 35 in a segment starting at 200 lands at 235.
    eng::Vec3 world(xOffsetFactor * info.position.x, basePos.y + info.position.y, currentModeStartPos + info.position.z);
    // A pooled copy may still carry the turn of its last use.
    go->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
    // The meaning of extend depends on the kind: a whole number for the movers, the boost type for
    // a Boost, the length for a CoinLine. In the same way extend2 is the coin switch of Car3 or
    // the yaw of a line.
    switch (info.name) {
        case ItemName::Bus1:
        case ItemName::Car1:
        case ItemName::Car2:
        case ItemName::Car3:
        case ItemName::ShoolBus1:
        case ItemName::Missile:
            PlaceMover(*go, world, static_cast<int>(info.extend));
            if (info.name == ItemName::Car3)
                if (auto* cwc = go->GetComponent<CarWithCoin>()) cwc->isEnableCoin = info.extend2 == 1.0f;
            break;
        case ItemName::Boost:
            go->transform().SetPosition(world);
            if (auto* b = go->GetComponent<BoostItem>()) b->boostType = static_cast<BoostType>(static_cast<int>(info.extend));
            break;
        case ItemName::CoinLine:
            go->transform().SetPosition(world);
            if (auto* line = go->GetComponent<CoinLine>()) line->length = info.extend;
            go->transform().SetLocalEulerAngles({0.0f, info.extend2, 0.0f});
            break;
        default: go->transform().SetPosition(world); break;
    }
    // Spawn order is removal order, so each item placed here joins at the tail.
    gameItemQueue.Enqueue(eng::Ref<GameItem>(item));
    // Show comes after the pose and the settings above, because it reads them: a coin line lays
    // its coins from its position along its forward axis, and the car checks isEnableCoin.
    item->Show();
    // With a far plane of 1000, an item at z 1500 makes the next entry wait until the camera is
    // beyond 500, when this item's place comes within view range.
    nextCheckAddPos = world.z - farPlane;
    return true;
}

// Unlike SetObj, which skips one bad entry, this gives up the rest of the pattern when an item
// cannot be had. The items join the same queue and are retired like the others, but
// nextCheckAddPos does not change.
void GameItemManager::AddBuildingFallItem(const ItemPattern* pattern, eng::Transform* root) {
    if (!pattern) return;
    for (const ItemInfo& info : pattern->itemArray) {
        ItemPool* pool = GetPool(info.name);
        eng::GameObject* go = pool ? pool->GetOne() : nullptr;
        if (!go) {
            eng::Log::Error("Get Item Pool Error");
            return;
        }
        GameItem* item = go->GetComponent<GameItem>();
        if (!item) {
            eng::Log::Error("GameItem not found : {}", ItemNameText(info.name));
            pool->Destory(go);
            return;
        }
        // The parent comes first, since the position and the turns that follow are local to the
        // anchor.
        go->transform().SetParent(root, false);
        go->transform().SetLocalPosition(info.position);
        go->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
        switch (info.name) {
            case ItemName::TiaoLou_GangGin:
            case ItemName::TiaoLou_JingJieXian1:
            case ItemName::TiaoLou_JingJieXian2: go->transform().SetLocalEulerAngles({0.0f, 0.0f, info.extend}); break;
            case ItemName::CoinLine:
                if (auto* line = go->GetComponent<CoinLine>()) line->length = info.extend;
                go->transform().SetLocalEulerAngles({0.0f, info.extend2, 0.0f});
                break;
            default: break;
        }
        gameItemQueue.Enqueue(eng::Ref<GameItem>(item));
        item->Show();
    }
}

void GameItemManager::RemoveOldest() {
    eng::Ref<GameItem> ref = gameItemQueue.Dequeue();
    if (GameItem* item = ref.get()) item->OnInvisible();
}

// Caches the z at which the head of the queue may go: an item at 100 with length 8 goes once the
// camera is past 108. The value is kept until the head changes, so a head that moves meanwhile is
// still judged by the old figure.
void GameItemManager::ComputeRemovePos() {
    GameItem* oldest = gameItemQueue.Count() > 0 ? gameItemQueue.Top().get() : nullptr;
    hasSetRemovePos = oldest != nullptr;
    if (oldest) nextCheckRemovePos = oldest->RemovePosition();
}

// The head alone is tested, so a long item holds back the ones behind it: a line at 50 with length
// 96 keeps an item at 60 in play until the camera passes 146.
bool GameItemManager::TryRemoveObj() {
    if (gameItemQueue.Count() == 0) return false;
    if (!hasSetRemovePos) ComputeRemovePos();
    // A destroyed item at the head (never in play, but possible in tests) goes at once.
    if (!hasSetRemovePos || CameraZ(cameraTransform) > nextCheckRemovePos) {
        RemoveOldest();
        ComputeRemovePos();
        return true;
    }
    return false;
}

// The pattern and its index are kept, so ChangeMode has to follow before the next GameUpdate, or
// the rest of the old pattern would be laid from startOffset.
void GameItemManager::Clear() {
    while (gameItemQueue.Count() > 0) RemoveOldest();
    nextCheckRemovePos = -100.0f;
    nextCheckAddPos = -100.0f;
    hasSetRemovePos = false;
    currentModeStartPos = startOffset;
}

void GameItemManager::Revive() {
    // Speed 10 gives 25 and is raised to 40; speed 20 gives 50.
    float range = std::max(runner_link::Speed() * 2.5f, 40.0f);
    float limit = CameraZ(cameraTransform) + range;
    while (gameItemQueue.Count() > 0) {
        GameItem* oldest = gameItemQueue.Top().get();
        if (oldest && oldest->transform().position().z > limit) break;
        RemoveOldest();
    }
    // The queue gives up items at its head only, and a mover or an unsorted entry can stand within
    // the range behind a farther head. Such items are switched off here but stay queued, and reach
    // their pools when their turn comes.
    for (int i = 0; i < gameItemQueue.Count(); ++i)
        if (GameItem* item = gameItemQueue.CheckObj(i).get())
            if (item->transform().position().z < limit) item->gameObject().SetActive(false);
    hasSetRemovePos = false;
    ComputeRemovePos();
}

void GameItemManager::LoadStartItem() {
    int r = eng::Random::Range(0, 4);
    // The random number is added to Trick01, so the trick kinds must stay next to each other in
    // ItemName.
    ItemPool* pool = GetPool(static_cast<ItemName>(static_cast<int>(ItemName::Trick01) + r));
    eng::GameObject* go = pool ? pool->GetOne() : nullptr;
    if (!go) return;
    go->transform().SetPosition({0.0f, 0.0f, 5.0f});
    // The prop is not queued, so the camera does not retire it; the timer below does.
    startItem = eng::Ref<GameItem>(go->GetComponent<GameItem>());
    Invoke("HideStartItem", 10.0f, [this] { HideStartItem(); });
}

void GameItemManager::HideStartItem() {
    // The reference is emptied afterwards, so a second call finds nothing to return.
    if (GameItem* item = startItem.get()) item->OnInvisible();
    startItem = {};
}

// Before Awake the list is empty, so every name gives null.
ItemPool* GameItemManager::GetPool(ItemName name) {
    int i = static_cast<int>(name);
    if (i < 0 || i >= static_cast<int>(itemPools_.size())) return nullptr;
    return itemPools_[static_cast<size_t>(i)].get();
}

namespace {
eng::GameObject* GetFrom(std::vector<std::unique_ptr<ItemPool>>& pools, int idx, int& misses) {
    if (idx < 0 || idx >= static_cast<int>(pools.size()) || !pools[static_cast<size_t>(idx)]) return nullptr;
    eng::GameObject* go = pools[static_cast<size_t>(idx)]->GetOne();
    // A miss means a pool that ran dry; a bad index or a model without a pool is not counted.
    if (!go) ++misses;
    return go;
}
// The index must be the one the model was taken with, or it ends up in another model's pool. It is
// detached first, so that it does not stay under the item that carried it.
void ReturnTo(std::vector<std::unique_ptr<ItemPool>>& pools, int idx, eng::GameObject* obj) {
    if (!obj) return;
    obj->transform().SetParent(nullptr);
    if (idx >= 0 && idx < static_cast<int>(pools.size()) && pools[static_cast<size_t>(idx)])
        pools[static_cast<size_t>(idx)]->Destory(obj);
    else
        obj->SetActive(false);
}
}  // namespace

eng::GameObject* GameItemManager::GetPatch(int idx) { return GetFrom(patchPools_, idx, modelMisses_); }
eng::GameObject* GameItemManager::GetBoost(int idx) { return GetFrom(boostPools_, idx, modelMisses_); }
eng::GameObject* GameItemManager::GetShootObject(int idx) { return GetFrom(shootItemPools_, idx, modelMisses_); }
void GameItemManager::DestoryPatch(int idx, eng::GameObject* obj) { ReturnTo(patchPools_, idx, obj); }
void GameItemManager::DestoryBoost(int idx, eng::GameObject* obj) { ReturnTo(boostPools_, idx, obj); }
void GameItemManager::DestoryShootObject(int idx, eng::GameObject* obj) { ReturnTo(shootItemPools_, idx, obj); }

int GameItemManager::PoolMisses() const {
    int n = modelMisses_;
    for (auto& p : itemPools_)
        if (p) n += p->misses();
    return n;
}

GameItem* GameItemManager::GetShootItem() {
    eng::Vec3 runner = runner_link::Position();
    GameItem* best = nullptr;
    float bestZ = 0.0f;
    // The whole queue is searched, because spawn order need not be order of distance once items
    // move.
    for (int i = 0; i < gameItemQueue.Count(); ++i) {
        GameItem* item = gameItemQueue.CheckObj(i).get();
        if (!item || !item->CanBeShoot || !item->gameObject().activeInHierarchy()) continue;
        eng::Vec3 p = item->transform().position();
        // The limits themselves are outside: an item level with the runner, or exactly 0.5 to the
        // side, does not count. With the runner at z 100 and targets in lane at 112 and 125, the
        // one at 112 wins.
        if (p.z <= runner.z || p.z >= runner.z + Pet::Shoot_Distance || std::abs(p.x - runner.x) >= 0.5f) continue;
        if (!best || p.z < bestZ) {
            best = item;
            bestZ = p.z;
        }
    }
    return best;
}

void GameItemManager::ShowCoin(float x, float y, float z) {
    std::array<eng::Ref<eng::GameObject>, ShootCoin> coins{};
    ItemPool* pool = GetPool(ItemName::Coin);
    for (auto& c : coins) {
        eng::GameObject* go = pool ? pool->GetOne() : nullptr;
        // A dry pool leaves an empty slot, which the burst steps over; the reward is then shown
        // with fewer coins.
        if (!go) continue;
        go->transform().SetPosition({x, y, z});
        c = eng::Ref<eng::GameObject>(go);
    }
    StartCoroutine(RewardBurst(coins));
}

// The array is taken by value on purpose: the coroutine runs on long after ShowCoin and its local
// array are gone. These coins are not in the queue, so this routine is also what returns them to
// the pool.
eng::Routine GameItemManager::RewardBurst(std::array<eng::Ref<eng::GameObject>, ShootCoin> coins) {
    PlayerController* pc = runner_link::Controller();
    for (auto& c : coins) {
        if (eng::GameObject* go = c.get())
            if (Coin* coin = go->GetComponent<Coin>(); coin && pc && pc->coinTarget) coin->MoveToTarget(pc->coinTarget);
        // Real time keeps the rhythm when the game's clock is slowed; seven slots take 7 * 0.06 =
        // 0.42 s.
        co_await eng::WaitForSecondsRealtime(0.06f);
    }
    // Time for the last coins to arrive before they are collected back.
    co_await eng::WaitForSeconds(3.0f);
    for (auto& c : coins)
        if (eng::GameObject* go = c.get())
            if (GameItem* item = go->GetComponent<GameItem>()) item->OnInvisible();
}

// Each remembered z drops by the same dz, so distances to the camera hold: a threshold of 4600
// becomes 600 after a shift of 4000. A new field that stores a world z belongs in this method too.
void GameItemManager::OnWorldShift(float dz) {
    nextCheckAddPos -= dz;
    nextCheckRemovePos -= dz;
    currentModeStartPos -= dz;
    basePos.z -= dz;
    for (int i = 0; i < gameItemQueue.Count(); ++i)
        if (GameItem* item = gameItemQueue.CheckObj(i).get()) {
            // Car and missile movers are components beside the item, while the dog and the target
            // are items themselves, hence the two ways of finding them.
            if (auto* car = item->gameObject().GetComponent<CarMove>()) car->triggerPos -= dz;
            if (auto* missile = item->gameObject().GetComponent<MissileMove>()) missile->triggerPos -= dz;
            if (auto* dog = dynamic_cast<DogMove*>(item)) dog->triggerPos -= dz;
            if (auto* target = dynamic_cast<ShootItem*>(item)) target->OnWorldShift(dz);
        }
}

void GameItemManager::RegisterTraceFields() {
    eng::TraceWriter* trace = engine().trace();
    if (!trace) return;
    trace->AddField(this, "liveItems", [this](eng::TraceOut& o) { o.Int(LiveCount()); });
    trace->AddField(this, "poolMisses", [this](eng::TraceOut& o) { o.Int(PoolMisses()); });
    // The shift is added back, so the traced figure does not jump when the world moves.
    trace->AddField(this, "cameraZ", [this](eng::TraceOut& o) { o.Float(CameraZ(cameraTransform) + world_shift::OffsetZ()); });
    trace->AddField(this, "contacts", [](eng::TraceOut& o) { track_events::WriteContacts(o); });
    trace->AddField(this, "pickups", [](eng::TraceOut& o) { track_events::WritePickups(o); });
}
