// Shared scene effects of the run.
#include "src/items/scene_objects_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/render.h"
#include "src/player/model_kit.h"
#include "src/run/quality_manager.h"
#include "src/run/run_services.h"
#include "src/screens/game_win.h"

namespace {
// Builds the run's shared effects once in Awake and reuses them: a blast, an aim marker and two
// star bursts. Showing an effect means activating its object, whose OnEnable starts the particles;
// a helper component then switches the object off when they have died out. The marker is hung
// under the targeted object, and LateUpdate projects it to the screen for the HUD. Low quality
// leaves out the blast and the stars, while the marker stays.
bool Low() { return QualityManager::CurrentQuality() <= Quality::Low; }

// Hides its object once its particles are gone.
class ParticleAutoDestroy : public eng::Component {
public:
    void OnEnable() override {
        // Playing from OnEnable lets the owner restart the effect just by switching the object off
        // and on.
        if (auto* ps = gameObject().GetComponent<eng::ParticleSystem>()) ps->Play();
    }
    void Update() override {
        auto* ps = gameObject().GetComponent<eng::ParticleSystem>();
        // An object without a particle system is hidden at its first update, since nothing would
        // ever end it.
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
    // With no steady emission all particles come from the one burst, and the maximum below is set
    // to fit exactly that burst.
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

// Hides a group of particle layers once the last of them is over.
class ParticleGroupAutoDestroy : public eng::Component {
public:
    void OnEnable() override {
        for (auto* ps : gameObject().GetComponentsInChildren<eng::ParticleSystem>()) ps->Play();
    }
    void Update() override {
        // One living layer keeps the whole group active, so short layers such as the flash do not
        // cut off the longer smoke.
        for (auto* ps : gameObject().GetComponentsInChildren<eng::ParticleSystem>())
            if (ps->IsAlive()) return;
        gameObject().SetActive(false);
    }
};

// One kind of particle in the blast, emitted from `puffs` small emitters spread round the
// centre at speeds from slow to fast (one emitter of one speed would draw a hollow ring):
// colours run from `inner` to `outer`, sizes shrink outwards.
struct Layer {
    const char* name;
    uint32_t inner, outer;
    float alpha;
    // The count is the total for the layer and is divided among its puffs.
    int count, puffs;
    // Speed, size and lifetime are base values that each puff scales; spread is the radius over
    // which the puffs are placed.
    float speed, size, lifetime, cone, gravity, spread;
    // A sphere layer draws its particles with the shared sphere mesh, and a lit layer gets its own
    // transparent material.
    bool sphere, shrink, lit;
};

// The blast of a shot: a flash, a lumpy fireball from yellow to red, sparks, bits of the
// target and a puff of smoke that rises. Sized to read at the drone's reach of 30 units.
eng::GameObject* Explosion(eng::Transform* parent) {
    eng::GameObject* go = eng::GameObject::Create("Boom", parent, false);
    static const Layer layers[] = {
        {"Flash", 0xFFF6C8, 0xFFF6C8, 0.6f, 1, 1, 0.0f, 3.4f, 0.16f, 180.0f, 0.0f, 0.0f, true, true, false},
        {"Smoke", 0x7A7E87, 0x4A4D55, 0.7f, 10, 5, 2.4f, 1.6f, 1.1f, 35.0f, -0.25f, 0.6f, true, false, true},
        {"Fire", 0xFFE14A, 0xE8380E, 0.95f, 32, 8, 4.5f, 1.5f, 0.5f, 180.0f, -0.2f, 0.7f, true, true, false},
        {"Sparks", 0xFFF7B0, 0xFFB020, 1.0f, 36, 3, 15.0f, 0.26f, 0.7f, 90.0f, 1.2f, 0.0f, false, false, false},
        {"Debris", 0x4A5260, 0x23252B, 1.0f, 15, 3, 10.0f, 0.4f, 0.9f, 75.0f, 2.0f, 0.3f, false, false, true},
    };
    auto sphere = eng::Mesh::Sphere(0.5f, 10, 6);
    for (const Layer& l : layers) {
        auto lit = l.lit ? eng::Material::Make(std::string("Boom") + l.name, eng::Vec4(1.0f)) : nullptr;
        if (lit) lit->transparent = true;
        for (int i = 0; i < l.puffs; ++i) {
            // Runs from 1/puffs up to 1, from slow, large and inner-coloured to fast, small and
            // outer-coloured. Fire has 8 puffs, so f goes from 0.125 to 1, speed from about 1.94
            // to 4.5 and size from about 1.86 to 1.2. A single puff gets f = 1, so the flash has
            // size 2.72, not 3.4.
            float f = static_cast<float>(i + 1) / static_cast<float>(l.puffs);
            // Fixed spots round the centre (golden-angle spiral): the blast looks the same
            // every time and draws nothing from the run's random numbers.
            float a = 2.39996f * static_cast<float>(i), h = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(l.puffs);
            // Radius of the unit sphere's slice at height h; the max keeps a rounding error from
            // putting a negative number under the root.
            float r = std::sqrt(std::max(0.0f, 1.0f - h * h));
            eng::Vec3 spot = eng::Vec3(r * std::cos(a), h * 0.7f, r * std::sin(a)) * l.spread;
            eng::GameObject* layer = eng::GameObject::Create(l.name, &go->transform());
            layer->transform().SetLocalPosition(spot);
            auto* ps = layer->AddComponent<eng::ParticleSystem>();
            // Integer division, so a remainder would be dropped: fire gives 32 / 8 = 4 per puff.
            // The max keeps at least one particle if a layer has more puffs than particles.
            int n = std::max(1, l.count / l.puffs);
            ps->loop = false;
            ps->duration = 0.05f;
            ps->emissionRate = 0.0f;
            ps->burstCount = n;
            ps->maxParticles = n;
            ps->startLifetime = l.lifetime * (1.15f - 0.3f * f);
            ps->startSpeed = l.speed * (0.35f + 0.65f * f);
            ps->startSize = l.size * (1.3f - 0.5f * f);
            ps->coneAngle = l.cone;
            ps->gravityModifier = l.gravity;
            ps->startColor = glm::mix(model_kit::Rgb(l.inner, l.alpha), model_kit::Rgb(l.outer, l.alpha), f);
            ps->shrink = l.shrink;
            if (l.sphere) ps->mesh = sphere;
            if (lit) ps->material = lit;
        }
    }
    go->AddComponent<ParticleGroupAutoDestroy>();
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
        // Reshapes the shared bar into an upright: 0.9 wide becomes 0.09 and 0.08 high becomes
        // 1.4. Centred at 2.9, it spans 2.2 to 3.6 and so joins the two bars.
        b->transform().SetLocalScale({0.09f / 0.9f, 1.4f / 0.08f, 1.0f});
        b->AddComponent<eng::MeshRenderer>(bar, red);
    }
    return go;
}
}  // namespace

void SceneObjectsManager::Awake() {
    instance = this;
    eng::Transform* t = &transform();
    // Quality is read once here; without a blast object ShowBoom does nothing for the rest of the
    // run.
    if (!Low()) boom = Explosion(t);
    target = Marker(t);
    bgStar = Burst(t, "BgStar", {1.0f, 0.9f, 0.3f, 1.0f}, 60, 5.0f, 0.2f);
    bigStar = Burst(t, "BigStar", {1.0f, 1.0f, 0.7f, 1.0f}, 12, 3.0f, 0.5f);
}

void SceneObjectsManager::OnDestroy() {
    // A newer manager may already have registered itself, and its entry must stay.
    if (instance == this) instance = nullptr;
}

void SceneObjectsManager::ShowBoom(float x, float y, float z) {
    if (!boom) return;
    boom->transform().SetPosition({x, y + 1.0f, z});
    // Switching off first makes OnEnable run again, so a second blast restarts the effect even
    // while the first is still playing. Both blasts share this object, so the earlier one is cut
    // short.
    boom->SetActive(false);
    boom->SetActive(true);
}

void SceneObjectsManager::SetOnTarget(eng::GameObject* owner) {
    // The first owner keeps the marker; another is refused until RemoveTarget has been called.
    if (targetOn || !target || !owner) return;
    // As a child of the owner, the marker moves with it and is hidden with it.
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
    // An owner that was switched off hides the marker while targetOn is still set, so the
    // hierarchy is checked as well.
    bool on = targetOn && target && target->activeInHierarchy();
    eng::Camera* cam = on ? eng::Camera::main() : nullptr;
    if (cam) {
        eng::Vec3 p = cam->WorldToScreenPoint(target->transform().TransformPoint(kAimCentre));
        // A point behind the camera still projects to screen coordinates, so the aim shows only
        // for a positive depth.
        hud->SetAim(p.z > 0.0f, {p.x, p.y});
        aimSent_ = true;
    } else if (aimSent_) {
        hud->SetAim(false, eng::Vec2(0.0f));
        aimSent_ = false;
    }
}

void SceneObjectsManager::ShowStar() {
    // Records the request even on low quality, where no star is drawn.
    starShown = true;
    if (Low()) return;
    if (bgStar) bgStar->SetActive(true);
    if (bigStar) bigStar->SetActive(true);
}

void SceneObjectsManager::HideStar() {
    // There is no quality test here, so stars that are already showing are hidden even if quality
    // has since dropped.
    starShown = false;
    if (bgStar) bgStar->SetActive(false);
    if (bigStar) bigStar->SetActive(false);
}
