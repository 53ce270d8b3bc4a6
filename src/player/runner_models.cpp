// The two runners and their boards: low-poly, flat-shaded parts on a small skeleton whose bone
// names the controller and the clip sets expect.
#include "src/player/runner_models.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/resources.h"
#include "src/player/model_kit.h"

namespace {

using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;
using namespace runner_models;

// What tells the two runners apart: colours and build.
struct Look {
    const char* name;
    uint32_t skin, hair, top, accent, pants, shoes, laces;
    float neck;       // height of the neck above the spine's base
    float shoulder;   // half the shoulder width
    float girth;      // torso thickness
    bool woman;
};

constexpr Look kWoman{"Woman", 0xF2C29B, 0x7A3B22, 0x2EC4B6, 0xFFFFFF, 0x7B4FD6, 0xFF5C8A, 0xFFFFFF,
                      0.44f, 0.19f, 0.15f, true};
constexpr Look kMan{"Man", 0xC98E62, 0x2B2B30, 0xF57C22, 0x27A69A, 0x3556A8, 0xF5F5F5, 0xE53935,
                    0.48f, 0.22f, 0.17f, false};

// The meshes of one runner, one per moving part, each pivoting at its joint.
struct BodyMeshes {
    std::shared_ptr<eng::Mesh> hips, torso, head, upperArm, forearm, thigh, shin, foot;
};

std::shared_ptr<eng::Mesh> TorsoMesh(const Look& k) {
    MeshBuilder b;
    float h = k.neck - 0.02f;
    b.Capsule(k.girth, h + 0.06f, {0, h * 0.5f, 0}, k.top, Vec3(0.0f), {1.18f, 1.0f, 0.72f});
    b.Box({k.shoulder * 1.7f, 0.03f, k.girth * 1.5f}, {0, h * 0.55f, 0}, k.accent);  // a chest stripe
    if (k.woman) {
        b.Box({k.girth * 1.6f, 0.14f, 0.06f}, {0, h * 0.68f, -k.girth * 0.66f}, k.accent);  // a hood on the back
    } else {
        b.Box({0.3f, 0.34f, 0.14f}, {0, h * 0.55f, -k.girth * 0.8f}, k.accent);  // the backpack
        b.Box({0.24f, 0.08f, 0.05f}, {0, h * 0.4f, -k.girth * 0.8f - 0.08f}, 0xF6C445);
        for (float x : {-0.09f, 0.09f}) b.Box({0.035f, 0.3f, 0.03f}, {x, h * 0.6f, k.girth * 0.55f}, 0x1F6F66);
    }
    return b.Done("Torso");
}

std::shared_ptr<eng::Mesh> HeadMesh(const Look& k) {
    MeshBuilder b;
    b.Cylinder(0.045f, 0.08f, {0, 0.03f, 0}, k.skin);
    b.Sphere(0.135f, {0, 0.17f, 0.005f}, k.skin, {1.0f, 1.06f, 1.0f});
    for (float x : {-0.045f, 0.045f}) b.Box({0.028f, 0.04f, 0.02f}, {x, 0.185f, 0.125f}, 0x2B2B30);
    b.Box({0.05f, 0.012f, 0.02f}, {0, 0.12f, 0.125f}, 0xC2554B);
    if (k.woman) {
        b.Sphere(0.145f, {0, 0.215f, -0.035f}, k.hair, {1.0f, 0.88f, 1.0f});
        b.Box({0.2f, 0.05f, 0.05f}, {0, 0.28f, 0.1f}, k.hair, {-25.0f, 0, 0});       // the fringe
        b.Sphere(0.05f, {0, 0.21f, -0.145f}, k.accent);                                  // the hair tie
        b.Capsule(0.055f, 0.28f, {0, 0.1f, -0.185f}, k.hair, {-20.0f, 0, 0});           // the ponytail
    } else {
        b.Sphere(0.142f, {0, 0.235f, -0.03f}, k.hair, {1.0f, 0.68f, 1.0f});
        b.Cylinder(0.143f, 0.07f, {0, 0.27f, 0}, k.laces, Vec3(0.0f), 14);           // the cap, worn backwards
        b.Box({0.17f, 0.02f, 0.13f}, {0, 0.245f, -0.18f}, k.laces);
    }
    return b.Done("Head");
}

std::shared_ptr<eng::Mesh> UpperArmMesh(const Look& k) {
    MeshBuilder b;
    b.Capsule(0.058f, 0.3f, {0, -0.12f, 0}, k.top);
    b.Box({0.125f, 0.03f, 0.125f}, {0, -0.2f, 0}, k.accent);  // a cuff band
    return b.Done("UpperArm");
}

std::shared_ptr<eng::Mesh> ForearmMesh(const Look& k) {
    MeshBuilder b;
    b.Capsule(0.048f, 0.26f, {0, -0.11f, 0}, k.skin);
    b.Sphere(0.058f, {0, -0.25f, 0.01f}, k.skin, {0.9f, 1.1f, 1.0f});
    return b.Done("Forearm");
}

std::shared_ptr<eng::Mesh> HipsMesh(const Look& k) {
    MeshBuilder b;
    b.Capsule(0.15f, 0.26f, {0, -0.02f, 0}, k.pants, Vec3(0.0f), {1.08f, 0.7f, 0.78f});
    b.Box({0.3f, 0.04f, 0.24f}, {0, 0.07f, 0}, k.woman ? k.accent : 0x4A3A2E);  // the belt
    return b.Done("Hips");
}

std::shared_ptr<eng::Mesh> ThighMesh(const Look& k) {
    MeshBuilder b;
    b.Capsule(0.088f, 0.44f, {0, -0.18f, 0}, k.pants);
    return b.Done("Thigh");
}

std::shared_ptr<eng::Mesh> ShinMesh(const Look& k) {
    MeshBuilder b;
    b.Capsule(0.072f, 0.32f, {0, -0.14f, 0}, k.pants);
    return b.Done("Shin");
}

// The foot pivots at the ankle so that it can stay flat on the deck while the knee bends.
std::shared_ptr<eng::Mesh> FootMesh(const Look& k) {
    MeshBuilder b;
    b.Box({0.13f, 0.08f, 0.26f}, {0, -0.02f, 0.04f}, k.shoes);  // sole at -0.06: on the deck
    b.Box({0.135f, 0.02f, 0.265f}, {0, -0.05f, 0.04f}, 0x3B3F48);
    b.Box({0.07f, 0.012f, 0.1f}, {0, 0.022f, 0.08f}, k.laces);
    return b.Done("Foot");
}

BodyMeshes MakeBody(const Look& k) {
    return {HipsMesh(k), TorsoMesh(k), HeadMesh(k), UpperArmMesh(k), ForearmMesh(k), ThighMesh(k), ShinMesh(k), FootMesh(k)};
}

eng::GameObject* AddLimbPair(eng::Transform* parent, const char* side, const Vec3& pos, float joint,
                             const std::shared_ptr<eng::Mesh>& upper, const std::shared_ptr<eng::Mesh>& lower, bool arm) {
    std::string upperName = fmt::format("{}_{}", side, arm ? "Arm" : "Leg");
    std::string lowerName = fmt::format("{}_{}", side, arm ? "Forearm" : "Shin");
    eng::GameObject* top = Node(parent, upperName.c_str(), pos, upper);
    return Node(&top->transform(), lowerName.c_str(), {0.0f, -joint, 0.0f}, lower);
}

// Rest pose: hips at kHipHeight turned by kHipTurn; "Pelvis" turns back so that "Hips" and
// everything below it is posed in the model's own axes.
eng::GameObject* BuildCharacter(const Look& k, const BodyMeshes& m, eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create(k.name, parent);
    eng::GameObject* hip = Node(&root->transform(), "Bip001", {0.0f, kHipHeight, 0.0f});
    eng::Quat hipTurn = eng::EulerToQuat(kHipTurn);
    hip->transform().SetLocalRotation(hipTurn);
    eng::GameObject* pelvis = Node(&hip->transform(), "Pelvis", Vec3(0.0f));
    pelvis->transform().SetLocalRotation(glm::inverse(hipTurn));
    eng::GameObject* hips = Node(&pelvis->transform(), "Hips", Vec3(0.0f), m.hips);
    eng::GameObject* spine = Node(&hips->transform(), "Spine", {0.0f, 0.06f, 0.0f}, m.torso);
    Node(&spine->transform(), "Head", {0.0f, k.neck, 0.0f}, m.head);
    for (int s = 0; s < 2; ++s) {
        float x = s == 0 ? -1.0f : 1.0f;
        const char* side = s == 0 ? "L" : "R";
        AddLimbPair(&spine->transform(), side, {x * k.shoulder, k.neck - 0.05f, 0.0f}, 0.26f, m.upperArm, m.forearm, true);
        eng::GameObject* shin = AddLimbPair(&hips->transform(), side, {x * 0.09f, -0.03f, 0.0f}, 0.37f, m.thigh, m.shin, false);
        Node(&shin->transform(), fmt::format("{}_Foot", side).c_str(), {0.0f, -0.29f, 0.0f}, m.foot);
    }
    // The board bone under the feet, turned so that a mounted board lies in the model's axes.
    eng::GameObject* board = Node(&hip->transform(), "Bone001",
                                  glm::inverse(hipTurn) * Vec3(0.0f, kBoardBoneHeight - kHipHeight, 0.0f));
    board->transform().SetLocalRotation(hipTurn);
    Node(&board->transform(), "Bone002", Vec3(0.0f));
    return root;
}

// ---- boards ----
// Every board part is modelled in the model's axes: the rig's mounting turns cancel out (see
// kHipTurn), so only the mounting offsets remain, and those are allowed for below.

struct BoardColours {
    uint32_t deck, accent, glow;
};
constexpr std::array<BoardColours, 10> kBoards{{{0x5BAEF0, 0xFFFFFF, 0x7FF6FF},
                                               {0xF47C6A, 0xFFE066, 0xF6C445},
                                               {0x9B8CE0, 0xF6C445, 0xFF8BF0},
                                               {0x4CC3B5, 0x1F3A68, 0x2E7D6B},
                                               {0xF6C445, 0xE53935, 0xFFF3A0},
                                               {0xE86A9A, 0xFFFFFF, 0x8A2BE2},
                                               {0x7FD18B, 0x2B3A55, 0xB6FF9E},
                                               {0x2B3A55, 0xF7A35C, 0xF7A35C},
                                               {0xE53935, 0x2B2B30, 0xFFB3A8},
                                               {0x6ED3E6, 0xC9E265, 0xC9E265}}};

// Hoverboard: a rounded deck whose top is 2 cm above the board bone, dark pods underneath.
eng::GameObject* BuildHoverboard(const BoardColours& c, const std::string& name, eng::Transform* parent) {
    MeshBuilder b;
    b.Box({0.36f, 0.05f, 0.62f}, {0, -0.005f, 0}, c.deck);
    for (float z : {-0.31f, 0.31f}) b.Cylinder(0.18f, 0.05f, {0, -0.005f, z}, c.deck, Vec3(0.0f), 16);
    b.Box({0.08f, 0.012f, 0.9f}, {0, 0.022f, 0}, c.accent);
    for (float x : {-0.13f, 0.13f}) b.Box({0.03f, 0.012f, 0.7f}, {x, 0.022f, 0}, c.accent);
    for (float z : {-0.26f, 0.26f}) b.Cylinder(0.09f, 0.05f, {0, -0.05f, z}, 0x3B3F48, Vec3(0.0f), 14);
    b.Box({0.06f, 0.05f, 0.16f}, {0, -0.045f, -0.1f}, 0x3B3F48);  // the jets' housing
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    Node(&root->transform(), "Deck", Vec3(0.0f), b.Done("HoverDeck"));
    return root;
}

// Hoverboard "wheels": glowing discs under the pods.
eng::GameObject* BuildHoverWheels(const BoardColours& c, const std::string& name, eng::Transform* parent) {
    MeshBuilder b;
    for (float z : {-0.26f, 0.26f}) b.Cylinder(0.075f, 0.015f, {0, -0.08f, z}, c.glow, Vec3(0.0f), 14);
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    Node(&root->transform(), "Glow", Vec3(0.0f), b.Done("HoverGlow"), model_kit::Glow());
    return root;
}

// Skateboard: mounted 6.5 cm above the board bone; the deck top ends 2 cm above the bone.
eng::GameObject* BuildSkateboard(const BoardColours& c, const std::string& name, eng::Transform* parent) {
    MeshBuilder b;
    b.Box({0.24f, 0.03f, 0.66f}, {0, -0.06f, 0}, c.deck);
    for (float s : {-1.0f, 1.0f}) b.Box({0.24f, 0.03f, 0.14f}, {0, -0.045f, s * 0.39f}, c.deck, {-s * 18.0f, 0, 0});
    // Bright on top: from the follow camera the deck is seen almost end-on.
    b.Box({0.05f, 0.008f, 0.62f}, {0, -0.042f, 0}, c.accent);
    for (float x : {-0.085f, 0.085f}) b.Box({0.02f, 0.008f, 0.56f}, {x, -0.042f, 0}, c.accent);
    b.Box({0.25f, 0.012f, 0.66f}, {0, -0.07f, 0}, 0x2B2B30);  // the dark edge under the ply
    for (float z : {-0.25f, 0.25f}) {
        b.Box({0.08f, 0.02f, 0.1f}, {0, -0.085f, z}, 0x9AA0A8);   // base plate
        b.Box({0.2f, 0.03f, 0.05f}, {0, -0.105f, z}, 0xC9CED6);   // axle
    }
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    Node(&root->transform(), "Deck", Vec3(0.0f), b.Done("SkateDeck"));
    return root;
}

// Skateboard wheels: mounted 6.9 cm below the wheel bone, touching the ground.
eng::GameObject* BuildSkateWheels(const BoardColours& c, const std::string& name, eng::Transform* parent) {
    MeshBuilder b;
    for (float x : {-0.1f, 0.1f})
        for (float z : {-0.25f, 0.25f}) b.Cylinder(0.04f, 0.045f, {x, -0.02f, z}, c.glow, {0, 0, 90.0f}, 12);
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    Node(&root->transform(), "Wheels", Vec3(0.0f), b.Done("SkateWheels"));
    return root;
}

// A hoverboard jet: a glowing nozzle and a short trail of sparks, blowing back and down.
eng::GameObject* BuildJet(eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create("hb_effect", parent);
    MeshBuilder b;
    b.Cylinder(0.025f, 0.03f, Vec3(0.0f), 0x9FF3FF, {-110.0f, 0, 0}, 10);
    Node(&root->transform(), "Nozzle", Vec3(0.0f), b.Done("JetNozzle"), model_kit::Glow());
    eng::GameObject* sparks = Node(&root->transform(), "Sparks", Vec3(0.0f));
    sparks->transform().SetLocalEulerAngles({-110.0f, 0.0f, 0.0f});
    auto* ps = sparks->AddComponent<eng::ParticleSystem>();
    ps->emissionRate = 70.0f;
    ps->startLifetime = 0.22f;
    ps->startSpeed = 2.5f;
    ps->startSize = 0.06f;
    ps->coneAngle = 12.0f;
    ps->maxParticles = 40;
    ps->startColor = model_kit::Rgb(0x8FF4FF);
    ps->shrink = true;
    return root;
}

// The head start's rush: pale streaks long along the run, thrown back from the runner's chest
// and left behind as it races ahead.
eng::GameObject* BuildSprintEffect(eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create("Effect_Sprint", parent);
    eng::GameObject* streaks = Node(&root->transform(), "Streaks", Vec3(0.0f));
    streaks->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone's axis points back
    auto* ps = streaks->AddComponent<eng::ParticleSystem>();
    ps->emissionRate = 90.0f;
    ps->startLifetime = 0.35f;
    ps->startSpeed = 4.0f;
    ps->startSize = 1.0f;
    ps->coneAngle = 60.0f;
    ps->maxParticles = 48;
    ps->mesh = eng::Mesh::Box({0.035f, 0.035f, 0.9f});
    ps->material = eng::Material::Make("SprintStreak", model_kit::Rgb(0xE8FBFF, 0.85f), true);
    ps->shrink = true;
    return root;
}

void RegisterCharacter(const Look& look) {
    auto meshes = std::make_shared<const BodyMeshes>(MakeBody(look));
    eng::Resources::RegisterTemplate(fmt::format("Model/{}", look.name), [&look, meshes](eng::Transform* p) {
        return BuildCharacter(look, *meshes, p);
    });
}

void RegisterBoards() {
    for (int i = 0; i < 10; ++i) {
        int n = i + 1;
        const BoardColours& c = kBoards[static_cast<size_t>(i)];
        bool hover = n % 2 == 1;
        std::string board = fmt::format("{}_board{}", hover ? "hb" : "sk", n);
        std::string wheel = fmt::format("{}_wheel{}", hover ? "hb" : "sk", n);
        eng::Resources::RegisterTemplate("Model/" + board, [c, board, hover](eng::Transform* p) {
            return hover ? BuildHoverboard(c, board, p) : BuildSkateboard(c, board, p);
        });
        eng::Resources::RegisterTemplate("Model/" + wheel, [c, wheel, hover](eng::Transform* p) {
            return hover ? BuildHoverWheels(c, wheel, p) : BuildSkateWheels(c, wheel, p);
        });
    }
    eng::Resources::RegisterTemplate("Model/hb_effect", [](eng::Transform* p) { return BuildJet(p); });
    eng::Resources::RegisterTemplate("Model/Effect_Sprint", [](eng::Transform* p) { return BuildSprintEffect(p); });
}

}  // namespace

void RegisterRunnerModels() {
    RegisterCharacter(kWoman);
    RegisterCharacter(kMan);
    RegisterBoards();
}
