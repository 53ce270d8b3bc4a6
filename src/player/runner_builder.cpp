// The runner object of the run scene and its drone.
#include "src/player/runner_builder.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/player/drone_model.h"
#include "src/player/laser.h"
#include "src/player/pet.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/player/projector_shadow.h"
#include "src/player/runner_models.h"

namespace {

// Capsule of the running figure: 0.3 wide as the flight code expects, about a person tall.
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.6f;

eng::GameObject* Child(eng::GameObject* parent, const char* name, const eng::Vec3& pos, bool active) {
    eng::GameObject* go = eng::GameObject::Create(name, &parent->transform(), active);
    go->transform().SetLocalPosition(pos);
    return go;
}

void LoadClipSets(PlayerAnimation& anim) {
    if (auto d = PlayerAnimationData::Load("anim/skateboard.json")) anim.skateAnimationData = std::move(*d);
    if (auto d = PlayerAnimationData::Load("anim/hoverboard.json")) anim.hoverAnimationData = std::move(*d);
}

void LoadJumpCurve(PlayerController& pc) {
    std::string text;
    if (!eng::Resources::LoadText("anim/jump_helper_curve.json", text)) return;
    if (!pc.jumpHelperCurve.FromJson(text)) eng::Log::Error("Jump curve anim/jump_helper_curve.json: not a list of [time, value] keys");
}

// The layer of the invincible sphere; named here when the scene has not named it yet.
int InvincibleLayer() {
    int layer = eng::LayerMask::NameToLayer("Invincible");
    if (layer >= 0) return layer;
    constexpr int kInvincibleLayer = 10;
    if (eng::LayerMask::SetLayerName(kInvincibleLayer, "Invincible")) return kInvincibleLayer;
    eng::Log::Error("Layer {} is taken: the invincible sphere stays on the default layer", kInvincibleLayer);
    return 0;
}

// The layer of the runner's visible parts: the shadow camera draws only it and the shadow
// is not cast onto it. Named here when the scene has not named it yet.
int RunnerLayer() {
    int layer = eng::LayerMask::NameToLayer("Player");
    if (layer >= 0) return layer;
    constexpr int kRunnerLayer = 9;
    if (eng::LayerMask::SetLayerName(kRunnerLayer, "Player")) return kRunnerLayer;
    eng::Log::Error("Layer {} is taken: the runner's parts stay on the default layer", kRunnerLayer);
    return 0;
}

// The silhouette picture and its cast; the parts go on their layer when the model loads.
void AddShadow(eng::GameObject* shadowProject, PlayerController& pc) {
    pc.modelLayer = RunnerLayer();
    auto* shadow = shadowProject->AddComponent<ProjectorShadow>();
    shadow->projectorMaterial = eng::Material::Make("ShadowProjector", eng::Vec4(1.0f));
    shadow->characterShadow = eng::Material::Make("CharacterShadow", {0.0f, 0.0f, 0.0f, 1.0f}, true);
    shadow->shadowIgnoreLayer = pc.modelLayer > 0 ? 1u << pc.modelLayer : 0u;
}

// A camera for the result pose, off until the pose shows.
eng::GameObject* ResultCamera(eng::GameObject* runner, const char* name, const eng::Vec3& pos, float yaw) {
    eng::GameObject* go = Child(runner, name, pos, false);
    go->transform().SetLocalEulerAngles({10.0f, yaw, 0.0f});
    go->AddComponent<eng::Camera>();
    return go;
}

void AddVolumes(eng::GameObject* runner, PlayerController& pc, PlayerState& ps) {
    // Coins inside this box are pulled to the runner while the magnet is on.
    eng::GameObject* magnet = Child(runner, "Magnet", {0.0f, 1.0f, 4.0f}, false);
    auto* box = magnet->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = {9.0f, 4.0f, 14.0f};
    ps.magnet = magnet;
    // Obstacles touching this sphere are removed while the runner is invincible.
    eng::GameObject* sphere = Child(runner, "InvincibleSphere", {0.0f, 1.0f, 2.0f}, false);
    sphere->SetLayer(InvincibleLayer());
    auto* ball = sphere->AddComponent<eng::SphereCollider>();
    ball->isTrigger = true;
    ball->radius = 3.0f;
    pc.invincibleSphere = sphere;
}

void AddMarkers(eng::GameObject* runner, PlayerController& pc, PlayerState& ps) {
    pc.coinTarget = &Child(runner, "CoinTarget", {0.0f, 1.0f, 0.3f}, true)->transform();
    pc.magnetEffect = &Child(runner, "MagnetEffect", {0.0f, 1.0f, 0.0f}, false)->transform();
    pc.shadowProject = Child(runner, "ShadowProject", {0.0f, 3.0f, 0.0f}, false);
    AddShadow(pc.shadowProject, pc);
    ps.coinCollectedParticle = Child(runner, "CoinCollectedParticle", {0.0f, 1.0f, 0.0f}, false);
    pc.failCamera = ResultCamera(runner, "FailCamera", {1.5f, 1.6f, -3.0f}, -20.0f);
    pc.successCamera = ResultCamera(runner, "SuccessCamera", {0.0f, 1.4f, 3.0f}, 180.0f);
}

}  // namespace

eng::GameObject* BuildRunner(eng::Engine& engine) {
    eng::GameObject* runner = engine.CreateObject("Player");
    runner->SetTag("Player");
    RegisterRunnerModels();  // before the controller loads the chosen model
    auto* capsule = runner->AddComponent<eng::CharacterController>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    capsule->center = {0.0f, kCapsuleHeight * 0.5f, 0.0f};
    auto* state = runner->AddComponent<PlayerState>();
    auto* anim = runner->AddComponent<PlayerAnimation>();
    LoadClipSets(*anim);
    // Added last: its creation step looks the other parts up.
    auto* pc = runner->AddComponent<PlayerController>();
    LoadJumpCurve(*pc);
    AddVolumes(runner, *pc, *state);
    AddMarkers(runner, *pc, *state);
    BuildPet(engine);
    return runner;
}

eng::GameObject* BuildPet(eng::Engine& engine) {
    RegisterDroneModels();
    eng::GameObject* pet = engine.CreateObject("Pet");
    pet->transform().SetPosition({-0.5f, 2.6f, -0.3f});
    eng::GameObject* model = eng::Instantiate(eng::Resources::Load("Model/Pet"), &pet->transform());
    // The bolt flies in the world, not with the drone: a root of its own, out until a shot.
    eng::GameObject* bolt = engine.CreateObject("Laser", nullptr, false);
    eng::GameObject* beam = eng::Instantiate(eng::Resources::Load("Model/Laser"), &bolt->transform());
    auto* laser = bolt->AddComponent<Laser>();
    laser->beam = &beam->transform();
    auto* drone = pet->AddComponent<Pet>();
    drone->laser = laser;
    if (eng::Transform* body = model->transform().Find("Body")) {
        drone->body = body;
        for (eng::Transform* c : body->children())
            if (c->gameObject().name() == "Rotor") drone->rotors.push_back(c);
    }
    return pet;
}
