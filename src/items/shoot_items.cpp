// Shooting targets.
#include "src/items/shoot_items.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "src/items/game_item_manager.h"
#include "src/items/runner_link.h"
#include "src/items/scene_objects_manager.h"
#include "src/player/pet.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_services.h"
#include "src/screens/game_win.h"

namespace {
// Offers the drone's shot at a street target and takes the offer back. ShootItem borrows a model
// from a pool, parents it to itself and then calls Place, which reads the model's world position
// to fix the band across the street and the z of the target. From then on ShowTarget::Update
// compares the runner with those stored values and drives the HUD button, the shared marker and
// the turn of the face. The marker belongs to the whole scene, so a target checks that it holds it
// before releasing it.
void SetClick(bool visible) {
    if (GameWin* hud = run_services::Hud()) hud->SetClick(visible);
}
}  // namespace

// The type is stored because OnInvisible needs it to hand the model back to the pool it came from.
void ShootItem::Show() {
    bool plain = (GameController::instance && GameController::instance->isShootMission) || GlobalData::IsLevelOne();
    itemType = plain ? ShootItemType::Slot : static_cast<ShootItemType>(eng::Random::Range(0, 3));
    GameItemManager* m = GameItemManager::instance;
    eng::GameObject* model = m ? m->GetShootObject(static_cast<int>(itemType)) : nullptr;
    child = eng::Ref<eng::GameObject>(model);
    if (!model) return;
    model->transform().SetParent(&transform(), false);
    model->transform().SetLocalPosition(eng::Vec3(0.0f));
    model->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
    // Comes after parenting and zeroing, since Place stores the world position the model has at
    // that moment.
    if (auto* approach = model->GetComponent<ShowTarget>()) approach->Place();
}

void ShootItem::OnInvisible() {
    if (eng::GameObject* model = child.get())
        if (GameItemManager* m = GameItemManager::instance) m->DestoryShootObject(static_cast<int>(itemType), model);
    // Dropped before the base class takes over, so that a pooled target no longer refers to a
    // model it gave back.
    child = {};
    GameItem::OnInvisible();
}

void ShootItem::OnWorldShift(float dz) {
    // myZPos is a stored world position and does not follow the transform. With a target at 120
    // and a shift of 100 it becomes 20.
    if (eng::GameObject* model = child.get())
        if (auto* approach = model->GetComponent<ShowTarget>()) approach->myZPos -= dz;
}

void ShowTarget::Place() {
    pet = runner_link::Drone();
    eng::Vec3 at = transform().position();
    // With xOffset 1 and a target at x = 2 the band is 1 to 3.
    myXPosMin = at.x - xOffset;
    myXPosMax = at.x + xOffset;
    myZPos = at.z;
    isShowFace = false;
}

bool ShowTarget::HoldsMarker() const {
    SceneObjectsManager* s = SceneObjectsManager::instance;
    // The parent alone proves nothing, because a hidden marker stays under its last owner;
    // targetOn must be set too.
    return s && s->targetOn && s->target && aimPoint && s->target->transform().parent() == aimPoint;
}

void ShowTarget::ReleaseMarker() {
    // Only its own marker: another target may hold it by now.
    if (HoldsMarker()) SceneObjectsManager::instance->RemoveTarget();
}

void ShowTarget::Update() {
    eng::Vec3 runner = runner_link::Position();
    if (runner.z >= myZPos) {
        // Passed: the shot is gone, and the marker is free for the next target.
        if (isShowFace && HoldsMarker()) {
            ReleaseMarker();
            if (pet) SetClick(false);
        }
        return;
    }
    // The offer only changes between Shoot_Distance before the target and the target itself.
    if (runner.z + Pet::Shoot_Distance < myZPos) return;
    // The band's edges count as outside here and in the test for entering, so a runner exactly on
    // an edge cannot flip the state every frame.
    if (isShowFace && (runner.x >= myXPosMax || runner.x <= myXPosMin)) {
        isShowFace = false;
        if (pet) {
            SetClick(false);
            ReleaseMarker();
        }
        Turn(false);
    } else if (!isShowFace && runner.x > myXPosMin && runner.x < myXPosMax) {
        isShowFace = true;
        // The face turns even when the drone has no shots left; only the button and the marker
        // depend on numHave.
        if (pet && pet->numHave > 0) {
            SetClick(true);
            if (SceneObjectsManager* s = SceneObjectsManager::instance) s->SetOnTarget(aimPoint ? &aimPoint->gameObject() : &gameObject());
        }
        Turn(true);
    }
}

void ShowTarget::OnDisable() {
    ReleaseMarker();
    isShowFace = false;
}

void ShootTarget::Place() {
    ShowTarget::Place();
    // An end time far in the past makes Update skip the face, so the pose set here stays until the
    // first Turn.
    changeEndTime = -100.0f;
    eulerAngle = HideTargetEuler;
    if (face) face->SetLocalEulerAngles(eulerAngle);
}

// The direction is not taken from the argument: Update reads isShowFace, which must be set before
// this call.
void ShootTarget::Turn(bool) { changeEndTime = eng::Time::time() + changeTime; }

void ShootTarget::Update() {
    ShowTarget::Update();
    float now = eng::Time::time();
    // A turn runs its course even when the runner passes meanwhile (it is behind the camera).
    if (!face || now > changeEndTime + 1.0f) return;
    // For a turn started at 10.0 with changeTime 0.2 the end is 10.2. At 10.1 u is 0.5, which
    // gives 90 degrees on the way from 0 to 180.
    float u = std::clamp(1.0f - (changeEndTime - now) / changeTime, 0.0f, 1.0f);
    float from = isShowFace ? HideTargetEuler.y : ShowTargetEuler.y;
    float to = isShowFace ? ShowTargetEuler.y : HideTargetEuler.y;
    eulerAngle.y = from + (to - from) * u;
    face->SetLocalEulerAngles({eulerAngle.x, eulerAngle.y, eulerAngle.z});
}

std::string RegisterShootModel(const std::string& modelPath) {
    // Without a slash, find gives npos, and adding 1 wraps to 0, so the whole path is the name.
    std::string name = modelPath.substr(modelPath.find('/') + 1);
    std::string path = "Item/" + name;
    eng::Resources::RegisterTemplate(path, [name, modelPath](eng::Transform* parent) {
        eng::GameObject* root = eng::GameObject::Create(name, parent);
        eng::GameObject* face = eng::GameObject::Create("Face", &root->transform());
        // The models face the runner; at rest the face is turned away and shows its back.
        if (const eng::Template* t = eng::Resources::TryLoad(modelPath))
            eng::Instantiate(t, &face->transform())->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        // The marker's frame (0.9 wide, 2.2 to 3.6 up: made to hover over a vehicle) is
        // widened and lowered here so that it frames the model, centred 1 up.
        eng::GameObject* aim = eng::GameObject::Create("AimPoint", &root->transform());
        const eng::Vec3 scale{1.5f, 1.25f, 1.0f};
        aim->transform().SetLocalScale(scale);
        // 1 - 2.9 * 1.25 = -2.625. The frame then spans 0.125 to 1.875 in height. It hangs on the
        // root and not on the face, so it does not turn.
        aim->transform().SetLocalPosition({0.0f, 1.0f - SceneObjectsManager::kAimCentre.y * scale.y, 0.0f});
        auto* approach = root->AddComponent<ShootTarget>();
        approach->face = &face->transform();
        approach->aimPoint = &aim->transform();
        return root;
    });
    return path;
}
