// Shared scene effects of the run.
#include "src/items/scene_objects_manager.h"

#include "engine/render/render.h"
#include "src/run/quality_manager.h"
#include "src/run/run_services.h"
#include "src/screens/game_win.h"

namespace {
bool Low() { return QualityManager::CurrentQuality() <= Quality::Low; }

// Hides its object once its particles are gone.
class ParticleAutoDestroy : public eng::Component {
public:
    void OnEnable() override {
        if (auto* ps = gameObject().GetComponent<eng::ParticleSystem>()) ps->Play();
    }
    void Update() override {
        auto* ps = gameObject().GetComponent<eng::ParticleSystem>();
        if (!ps || !ps->IsAlive()) {
            if (ps) ps->Stop(true);
            gameObject().SetActive(false);
        }
    }
};

eng::GameObject* Burst(eng::Transform* parent, const char* name, const eng::Vec4& colour, int count, float speed, float size) {
    eng::GameObject* go = eng::GameObject::Create(name, parent, false);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->emissionRate = 0.0f;
    ps->burstCount = count;
    ps->maxParticles = count;
    ps->startLifetime = 0.7f;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->coneAngle = 80.0f;
    ps->gravityModifier = 0.4f;
    ps->startColor = colour;
    ps->shrink = true;
    go->AddComponent<ParticleAutoDestroy>();
    return go;
}

eng::GameObject* Marker(eng::Transform* parent) {
    eng::GameObject* go = eng::GameObject::Create("AimMarker", parent, false);
    auto red = eng::Material::Make("AimMarker", {1.0f, 0.25f, 0.2f, 1.0f}, true);
    auto bar = eng::Mesh::Box({0.9f, 0.08f, 0.08f});
    for (float y : {2.2f, 3.6f}) {
        eng::GameObject* b = eng::GameObject::Create("Bar", &go->transform());
        b->transform().SetLocalPosition({0.0f, y, -0.6f});
        b->AddComponent<eng::MeshRenderer>(bar, red);
    }
    for (float x : {-0.45f, 0.45f}) {
        eng::GameObject* b = eng::GameObject::Create("Side", &go->transform());
        b->transform().SetLocalPosition({x, 2.9f, -0.6f});
        b->transform().SetLocalScale({0.09f / 0.9f, 1.4f / 0.08f, 1.0f});
        b->AddComponent<eng::MeshRenderer>(bar, red);
    }
    return go;
}
}  // namespace

void SceneObjectsManager::Awake() {
    instance = this;
    eng::Transform* t = &transform();
    if (!Low()) boom = Burst(t, "Boom", {1.0f, 0.55f, 0.15f, 1.0f}, 40, 7.0f, 0.35f);
    target = Marker(t);
    bgStar = Burst(t, "BgStar", {1.0f, 0.9f, 0.3f, 1.0f}, 60, 5.0f, 0.2f);
    bigStar = Burst(t, "BigStar", {1.0f, 1.0f, 0.7f, 1.0f}, 12, 3.0f, 0.5f);
}

void SceneObjectsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneObjectsManager::ShowBoom(float x, float y, float z) {
    if (!boom) return;
    boom->transform().SetPosition({x, y + 1.0f, z});
    boom->SetActive(false);
    boom->SetActive(true);
}

void SceneObjectsManager::SetOnTarget(eng::GameObject* owner) {
    if (targetOn || !target || !owner) return;
    target->transform().SetParent(&owner->transform(), false);
    target->transform().SetLocalPosition(eng::Vec3(0.0f));
    target->SetActive(true);
    targetOn = true;
}

void SceneObjectsManager::RemoveTarget() {
    if (!targetOn) return;
    if (target) target->SetActive(false);
    targetOn = false;
}

void SceneObjectsManager::LateUpdate() {
    GameWin* hud = run_services::Hud();
    if (!hud) return;
    bool on = targetOn && target && target->activeInHierarchy();
    eng::Camera* cam = on ? eng::Camera::main() : nullptr;
    if (cam) {
        eng::Vec3 p = cam->WorldToScreenPoint(target->transform().TransformPoint(kAimCentre));
        hud->SetAim(p.z > 0.0f, {p.x, p.y});
        aimSent_ = true;
    } else if (aimSent_) {
        hud->SetAim(false, eng::Vec2(0.0f));
        aimSent_ = false;
    }
}

void SceneObjectsManager::ShowStar() {
    starShown = true;
    if (Low()) return;
    if (bgStar) bgStar->SetActive(true);
    if (bigStar) bigStar->SetActive(true);
}

void SceneObjectsManager::HideStar() {
    starShown = false;
    if (bgStar) bgStar->SetActive(false);
    if (bigStar) bigStar->SetActive(false);
}
