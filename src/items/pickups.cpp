// Boost pickups, coins, the magnet and the spinners.
#include "src/items/pickups.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "src/items/game_item_manager.h"
#include "src/items/runner_link.h"
#include "src/items/track_events.h"
#include "src/run/global_data.h"
#include "src/run/quality_manager.h"

// Fills pickup spots and handles their collection. Show decides what a spot becomes, a model from
// the item manager or a chest is attached as its child, and OnInvisible gives that model back
// according to the type it was taken for. Coins skip the roll: a Magnet contact starts a flight,
// and LateUpdate moves the coin until it reaches the target and is credited to the player state.
// The spinners turn their objects each frame unless stopped.
int BoostItem::GetBoxTemplateIdx() {
    float r = eng::Random::value();
    return r < 0.8f ? 0 : r < 0.95f ? 1 : 2;
}

void BoostItem::Attach(eng::GameObject* model, const eng::Vec3& local) {
    model->transform().SetParent(&transform(), false);
    model->transform().SetLocalPosition(local);
    model->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
    child = eng::Ref<eng::GameObject>(model);
}

void BoostItem::Show() {
    if (debug || itemName != ItemName::Boost) return;
    child = {};
    itemIdx = -1;
    if (static_cast<int>(boostType) > 4) return;
    // Level one skips the roll, so its spots are not left empty by chance; elsewhere only a spot
    // without a preset type rolls.
    if (GlobalData::IsLevelOne()) SetBoost();
    else if (boostType == BoostType::Null) RandomSet();
}

void BoostItem::RandomSet() { ApplyRoll(eng::Random::value()); }

void BoostItem::ApplyRoll(float r) {
    if (r < None_Item_P) {
        gameObject().SetActive(false);
        boostType = BoostType::Null;
        return;
    }
    // The limits split the 0.6 left after the empty share. With a patch wanted, chest, boost and
    // patch get 0.06, 0.12 and 0.42 (a tenth, a fifth and seven tenths of 0.6); otherwise boost
    // gets 0.54 and chest 0.06. So r = 0.5 gives a boost in both cases.
    if (runner_link::NeedPatch()) {
        if (r < 0.46f) SetBox();
        else if (r < 0.58f) SetBoost();
        else SetPatch();
    } else {
        if (r < 0.94f) SetBoost();
        else SetBox();
    }
}

void BoostItem::SetBoost() {
    // A type set beforehand is kept; only an unset one is drawn. Boost models are indexed from 0,
    // hence the minus one.
    if (boostType == BoostType::Null) boostType = static_cast<BoostType>(eng::Random::Range(1, 5));
    eng::GameObject* model = GameItemManager::instance ? GameItemManager::instance->GetBoost(static_cast<int>(boostType) - 1) : nullptr;
    if (!model) {
        // No model to show: an empty spot rather than an invisible pickup.
        gameObject().SetActive(false);
        boostType = BoostType::Null;
        return;
    }
    Attach(model, eng::Vec3(0.0f));
}

void BoostItem::SetBox() {
    GameItemManager* m = GameItemManager::instance;
    if (!hasSetBox) {
        // Marked before the model is created, so the first attempt uses up the run's chest even if
        // it fails. Later chest rolls end as empty spots.
        hasSetBox = true;
        boostType = BoostType::Chest;
        if (m && m->boxTemplate) {
            itemIdx = m->boxidx;
            if (eng::GameObject* box = eng::Instantiate(m->boxTemplate)) {
                Attach(box, {0.0f, 0.6f, 0.0f});
                return;
            }
        }
        eng::Log::Error("The run's chest model is missing");
    }
    // No chest to show: an empty spot.
    boostType = BoostType::Null;
    gameObject().SetActive(false);
}

void BoostItem::SetPatch() {
    boostType = BoostType::Patch;
    int level = runner_link::PatchForMission(), daily = runner_link::PatchForDailyMission();
    // When both missions want a piece, an even draw picks one. Otherwise the one that is not -1 is
    // used, and if neither is set the result is -1, which the range check below catches.
    int idx = level != -1 && daily != -1 ? (eng::Random::Range(0, 2) == 0 ? level : daily) : level != -1 ? level : daily;
    itemIdx = idx;
    if (idx < 0 || idx > 4) {
        eng::Log::Error("Patch index {}", idx);
        return;
    }
    eng::GameObject* model = GameItemManager::instance ? GameItemManager::instance->GetPatch(idx) : nullptr;
    if (!model) {
        gameObject().SetActive(false);
        boostType = BoostType::Null;
        return;
    }
    Attach(model, eng::Vec3(0.0f));
}

void BoostItem::ReleaseChild() {
    eng::GameObject* model = child.get();
    // The reference is cleared first, so a second call finds nothing and cannot release the model
    // twice.
    child = {};
    if (!model) return;
    GameItemManager* m = GameItemManager::instance;
    // The type and itemIdx choose where the model goes back, so neither may change between
    // attaching and releasing it.
    switch (boostType) {
        case BoostType::Chest: eng::GameObject::Destroy(model); break;
        case BoostType::Patch:
            if (m) m->DestoryPatch(itemIdx, model);
            break;
        case BoostType::Magnet:
        case BoostType::DoubleScore:
        case BoostType::SecondJump:
        case BoostType::FlyMode:
            if (m) m->DestoryBoost(static_cast<int>(boostType) - 1, model);
            break;
        default: eng::GameObject::Destroy(model); break;
    }
}

void BoostItem::OnInvisible() {
    if (itemName == ItemName::Boost) ReleaseChild();
    GameItem::OnInvisible();
}

void BoostItem::OnCollected() {
    // Only hides the pickup; its model stays attached until OnInvisible releases it.
    gameObject().SetActive(false);
    PlayerState* ps = runner_link::Stats();
    switch (boostType) {
        case BoostType::Magnet: track_events::Pickup("Magnet"); if (ps) ++ps->magnetCnt; break;
        case BoostType::DoubleScore: track_events::Pickup("DoubleScore"); if (ps) ++ps->doubleScoreCnt; break;
        case BoostType::SecondJump: track_events::Pickup("SecondJump"); if (ps) ++ps->doubleJumpCnt; break;
        case BoostType::Patch: track_events::Pickup("Patch"); if (ps) ++ps->patchCnt; break;
        case BoostType::FlyMode: track_events::Pickup("FlyMode"); break;
        case BoostType::Chest: track_events::Pickup("Chest"); break;
        case BoostType::Coin: track_events::Pickup("Coin"); break;
        default: break;
    }
}

// ---- coins ----

void Coin::Awake() {
    boostType = BoostType::Coin;
    spinner_ = gameObject().GetComponentInChildren<Rotation>(true);
}

void Coin::SetSpinPhase(float degrees) {
    if (spinner_) spinner_->transform().SetLocalEulerAngles({0.0f, degrees, 0.0f});
}

void Coin::MoveToTarget(eng::Transform* t) {
    // A coin already in flight ignores further calls, so its start time and the speed built up
    // from it are not reset.
    if (!t || !gameObject().activeInHierarchy() || flying_) return;
    target = eng::Ref<eng::GameObject>(&t->gameObject());
    startMoveTime = eng::Time::realtimeSinceStartup();
    flying_ = true;
    if (spinner_) spinner_->stop = true;
}

void Coin::StopFlight() {
    flying_ = false;
    target = {};
    if (spinner_) spinner_->stop = false;
}

// A coin switched off in mid-flight must not resume it when reused, and its spinner has to run
// again.
void Coin::OnDisable() { StopFlight(); }

void Coin::LateUpdate() {
    if (!flying_) return;
    eng::GameObject* t = target.get();
    if (!t) {
        StopFlight();
        return;
    }
    eng::Vec3 d = t->transform().position() - transform().position();
    float dist = glm::length(d);
    // Speed grows with flight time so the coin catches a running target: after half a second it is
    // 30 units per second, or about 0.5 units in a 60 Hz frame.
    speed = 20.0f + 20.0f * (eng::Time::realtimeSinceStartup() - startMoveTime);
    float step = speed * eng::Time::unscaledDeltaTime();
    // Prevents overshooting, and also covers a distance of zero, so the division at the end never
    // divides by zero.
    if (dist <= step) {
        StopFlight();
        gameObject().SetActive(false);
        track_events::Pickup("Coin");
        if (PlayerState* ps = runner_link::Stats()) ps->GetItem(BoostType::Coin, &gameObject());
        return;
    }
    transform().SetPosition(transform().position() + d / dist * step);
}

void Magnet::OnTriggerEnter(eng::Collider& other) {
    // The coin gets the magnet's own transform and reads its position every frame, so it follows
    // the runner as it moves.
    if (Coin* coin = other.gameObject().GetComponent<Coin>()) coin->MoveToTarget(&transform());
}

void Rotation::Update() {
    if (stop) return;
    // Scaled time is used here, unlike in the coin's flight, so spinning slows and stops with the
    // game's time scale.
    float a = rotateSpeed * eng::Time::deltaTime();
    transform().Rotate(rotationY ? eng::Vec3(0.0f, a, 0.0f) : eng::Vec3(0.0f, 0.0f, a));
}

void RotationX::Update() {
    if (!stop) transform().Rotate({rotateSpeed * eng::Time::deltaTime(), 0.0f, 0.0f});
}
