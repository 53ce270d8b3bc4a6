// Vehicles, missiles and dogs.
#include "src/items/movers.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "src/items/runner_link.h"
#include "src/player/pet.h"
#include "src/items/scene_objects_manager.h"

// Moves cars, missiles and dogs once the runner's z has passed a trigger point. For moving cars
// and for missiles, PlaceMover sets the type before SetTriggerPos, which picks speed and start
// offset and works out triggerPos; Update then compares the runner with it. Cars also blink their
// lamps and can raise a target marker through SceneObjectsManager while the runner approaches in
// their path, and DropMarker withdraws it.
void CarMove::Awake() {
    if (type == BusMoveType::Static) SetEnabled(false);
}

void CarMove::SetLight(bool on) {
    if (!HasLights()) return;
    isShow = on;
    carLight1->SetActive(on);
    carLight2->SetActive(on);
}

void CarMove::SetTriggerPos(const eng::Vec3& pos) {
    SetLight(true);
    if (type == BusMoveType::Slow) {
        speed = CarMoveSpeed;
        SetEnabled(true);
        offset = slowCarOffset;
    } else if (type == BusMoveType::Fast) {
        speed = 2.0f * CarMoveSpeed;
        SetEnabled(true);
        offset = fastCarOffset;
    }
    transform().SetPosition({pos.x, pos.y, pos.z + offset});
    myX = pos.x;
    // The car needs offset / speed seconds to get back to pos.z and the runner covers Speed()
    // times that, so an unrotated car meets the runner at pos.z if the runner's speed holds. With
    // pos.z 100, offset 30, speed 15 and runner speed 10, the trigger is 100 - 20 = 80.
    triggerPos = pos.z - runner_link::Speed() * offset / speed;
}

void CarMove::DropMarker() {
    // The flag pairs RemoveTarget with a marker this car raised, so repeated calls do nothing.
    if (!enableTarget) return;
    enableTarget = false;
    if (SceneObjectsManager* s = SceneObjectsManager::instance) s->RemoveTarget();
}

void CarMove::Update() {
    eng::Vec3 runner = runner_link::Position();
    float z = transform().position().z;
    if (runner.z > triggerPos) transform().SetPosition(transform().position() - transform().forward() * (speed * eng::Time::deltaTime()));
    if (!HasLights()) return;
    // In the same lane, a runner at z 50 is warned by a car at 65, but not by one at 75 or one
    // already passed.
    bool warn = std::abs(runner.x - myX) < 1.5f && z < runner.z + 20.0f && runner.z < z;
    if (warn) {
        if (eng::Time::time() >= changeTime) {
            changeTime = eng::Time::time() + 0.2f;
            SetLight(!isShow);
        }
        Pet* pet = runner_link::Drone();
        if (!enableTarget && pet && pet->numHave > 0) {
            enableTarget = true;
            if (SceneObjectsManager* s = SceneObjectsManager::instance) s->SetOnTarget(&gameObject());
        }
    } else {
        SetLight(true);
        DropMarker();
    }
}

void CarMove::OnDisable() { DropMarker(); }

void CarColor::OnEnable() {
    // An empty list leaves painted_ false, so a later enable can still paint once AddMover has
    // filled carColors. After that the colour stays, even when the copy is reused.
    if (painted_ || carColors.empty()) return;
    painted_ = true;
    // Effects' own generator would do as well; the run's keeps headless runs repeatable.
    const eng::Vec4& c = carColors[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(carColors.size())))];
    if (eng::Transform* body = transform().Find("Body"))
        for (auto* r : body->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true))
            if (r->material) r->material->color = c;  // each copy's body has its own material
}

void DogMove::Show() {
    // Half of r is a lead time in seconds: r = 4 at runner speed 10 starts the dog when the runner
    // is 20 short of it.
    float r = eng::Random::Range(1.0f, 5.0f);
    triggerPos = transform().position().z - r * 0.5f * runner_link::Speed();
}

void DogMove::Update() {
    if (runner_link::Position().z > triggerPos) transform().Translate(transform().localRotation() * eng::Vec3(speed * eng::Time::deltaTime(), 0.0f, 0.0f));
}

void MissileMove::Awake() {
    if (type == BusMoveType::Static) SetEnabled(false);
}

void MissileMove::SetTriggerPos(const eng::Vec3& pos) {
    float lead = 0.0f;
    if (type == BusMoveType::Slow) {
        speed = MoveSpeed;
        lead = slowCarOffset;
        SetEnabled(true);
    } else if (type == BusMoveType::Fast) {
        speed = 2.0f * MoveSpeed;
        lead = fastCarOffset;
        SetEnabled(true);
    } else {
        SetEnabled(false);
    }
    transform().SetPosition({pos.x, pos.y, pos.z + lead});
    // Without Slow or Fast the lead is 0 and the trigger is pos.z; the test on speed avoids
    // dividing by zero.
    triggerPos = pos.z - (speed > 0.0f ? runner_link::Speed() * lead / speed : 0.0f);
}

void MissileMove::Update() {
    if (runner_link::Position().z > triggerPos)
        transform().SetPosition(transform().position() - transform().forward() * (speed * eng::Time::deltaTime()));
}

void PlaceMover(eng::GameObject& item, const eng::Vec3& world, int motion) {
    if (auto* car = item.GetComponent<CarMove>()) {
        if (motion != 0) {
            car->type = static_cast<BusMoveType>(motion);
            car->SetTriggerPos(world);
        } else {
            // A reused car may still be set moving from its last placement, so it is stopped
            // before it is placed.
            car->SetEnabled(false);
            car->SetLight(false);
            item.transform().SetPosition(world);
        }
        return;
    }
    if (auto* missile = item.GetComponent<MissileMove>()) {
        missile->type = static_cast<BusMoveType>(motion);
        missile->SetTriggerPos(world);
        return;
    }
    item.transform().SetPosition(world);
}
