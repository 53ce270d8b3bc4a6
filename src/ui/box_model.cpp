// The three chest models: one build, three colourings, and the lid's opening.
#include "src/ui/box_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "src/player/model_kit.h"

namespace {
using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;

// The colours of the chest pictures in the atlas, so the model and the sprite agree.
struct Paint {
    uint32_t body, dark, shine, trim, light;
};
constexpr Paint kPaint[3] = {
    {0xC8D4E4, 0x7A8AA4, 0xF4F8FF, 0x9AA8C0, 0xEAF4FF},  // silver
    {0xC8782A, 0x7A3C12, 0xFFE27A, 0xD89A10, 0xFFF0A0},  // gold bands on wood
    {0x4A3A5A, 0x1A1224, 0xC88AFF, 0x7A3AD0, 0xE2C0FF},  // black with violet
};

constexpr float kW = 1.0f, kH = 0.56f, kD = 0.66f;  // the chest's body
constexpr uint32_t kCoin = 0xFFC629, kCoinDark = 0xD89A10;

std::shared_ptr<eng::Mesh> BodyMesh(const Paint& c, int level) {
    MeshBuilder b;
    b.Box({kW, kH, kD}, {0.0f, kH * 0.5f, 0.0f}, c.body);
    b.Box({kW + 0.05f, 0.08f, kD + 0.05f}, {0.0f, 0.04f, 0.0f}, c.dark);       // foot rim
    b.Box({kW + 0.04f, 0.06f, kD + 0.04f}, {0.0f, kH - 0.03f, 0.0f}, c.trim);  // top rim
    for (float x : {-0.3f, 0.3f}) b.Box({0.1f, kH, kD + 0.03f}, {x, kH * 0.5f, 0.0f}, c.trim);
    for (float x : {-kW * 0.5f, kW * 0.5f})
        for (float z : {-kD * 0.5f, kD * 0.5f}) b.Box({0.08f, kH + 0.02f, 0.08f}, {x, kH * 0.5f, z}, c.dark);
    b.Box({0.22f, 0.24f, 0.05f}, {0.0f, kH - 0.14f, -kD * 0.5f - 0.02f}, c.shine);  // lock plate
    b.Box({0.05f, 0.09f, 0.02f}, {0.0f, kH - 0.16f, -kD * 0.5f - 0.05f}, c.dark);   // keyhole
    // The treasure inside, seen once the lid is up: more of it in the better chests.
    b.Box({kW - 0.1f, 0.02f, kD - 0.1f}, {0.0f, kH + 0.005f, 0.0f}, c.dark);
    const Vec3 heaps[5] = {{-0.22f, 0.0f, 0.05f}, {0.2f, 0.0f, -0.06f}, {0.0f, 0.0f, 0.12f},
                           {-0.05f, 0.0f, -0.14f}, {0.3f, 0.0f, 0.14f}};
    for (int i = 0; i < 2 + level; ++i) {
        Vec3 p = heaps[i] + Vec3(0.0f, kH + 0.01f, 0.0f);
        b.Sphere(0.14f, p, kCoin, {1.0f, 0.45f, 1.0f});
        b.Cylinder(0.06f, 0.02f, p + Vec3(0.04f, 0.06f, -0.02f), kCoinDark, {20.0f, 0.0f, 15.0f});
    }
    if (level >= 2) b.Sphere(0.07f, {0.12f, kH + 0.08f, 0.02f}, 0x3AE0FF);  // a gem
    if (level >= 3) b.Sphere(0.07f, {-0.14f, kH + 0.08f, -0.04f}, 0xFF4FA0);
    return b.Done("ChestBody");
}

// Built from the hinge: the lid runs from z 0 (back) to -kD (front).
std::shared_ptr<eng::Mesh> LidMesh(const Paint& c) {
    MeshBuilder b;
    const float d = kD + 0.04f, zc = -kD * 0.5f;
    // The slab sits a hair above the bands and the edge so their undersides do not flicker.
    b.Box({kW + 0.04f, 0.09f, d}, {0.0f, 0.055f, zc}, c.body);
    b.Tapered({kW + 0.04f, 0.16f, d}, {0.0f, 0.18f, zc}, c.body, 1.0f, 0.55f);  // the rounded roof
    for (float x : {-0.3f, 0.3f}) {
        b.Box({0.11f, 0.095f, d + 0.02f}, {x, 0.0525f, zc}, c.trim);
        b.Tapered({0.11f, 0.165f, d + 0.02f}, {x, 0.18f, zc}, c.trim, 1.0f, 0.56f);
    }
    b.Box({kW + 0.06f, 0.05f, d + 0.02f}, {0.0f, 0.02f, zc}, c.dark);  // lower edge
    b.Box({0.16f, 0.16f, 0.04f}, {0.0f, -0.02f, -d - 0.005f}, c.shine); // hasp
    return b.Done("ChestLid");
}

// Rays fanning up out of the chest and a few sparks, drawn unlit.
std::shared_ptr<eng::Mesh> BurstMesh(const Paint& c) {
    MeshBuilder b;
    for (int i = 0; i < 7; ++i) {
        float a = -54.0f + 18.0f * static_cast<float>(i);
        float r = a * 3.14159265f / 180.0f, len = i % 2 == 0 ? 1.1f : 0.8f;
        b.Box({0.09f, len, 0.01f}, {-std::sin(r) * len * 0.5f, std::cos(r) * len * 0.5f, 0.0f}, c.light,
              {0.0f, 0.0f, a});
    }
    b.Sphere(0.3f, Vec3(0.0f, 0.06f, 0.0f), 0xFFFFFF, {1.4f, 0.35f, 1.0f});  // the glow at the mouth
    const Vec3 sparks[6] = {{-0.5f, 0.6f, 0.0f}, {0.45f, 0.75f, 0.0f}, {-0.2f, 1.0f, 0.0f},
                            {0.25f, 1.05f, 0.0f}, {0.62f, 0.35f, 0.0f}, {-0.66f, 0.3f, 0.0f}};
    for (const Vec3& s : sparks) b.Box({0.06f, 0.06f, 0.06f}, s, 0xFFFFFF, {0.0f, 0.0f, 45.0f});
    return b.Done("ChestBurst");
}

eng::GameObject* BuildChest(int level, eng::Transform* parent) {
    const Paint& c = kPaint[std::clamp(level, 1, 3) - 1];
    eng::GameObject* root = eng::GameObject::Create("Box" + std::to_string(level), parent);
    Node(&root->transform(), "Body", Vec3(0.0f), BodyMesh(c, level));
    eng::GameObject* hinge = Node(&root->transform(), "Lid", {0.0f, kH, kD * 0.5f});
    Node(&hinge->transform(), "LidModel", Vec3(0.0f), LidMesh(c));
    auto mat = eng::Material::Make("ChestBurst", eng::Vec4(1.0f), true);
    mat->transparent = true;
    eng::GameObject* burst = Node(&root->transform(), "Burst", {0.0f, kH, 0.0f}, BurstMesh(c), mat);
    auto* box = root->AddComponent<Box>();
    box->lid = &hinge->transform();
    box->burst = burst;
    box->burstMaterial = mat;
    box->Reset();
    return root;
}

// A swing that overshoots a little and settles, as a heavy lid does.
float BackOut(float x) {
    const float s = 1.6f;
    x -= 1.0f;
    return x * x * ((s + 1.0f) * x + s) + 1.0f;
}
}  // namespace

void Box::OpenBox() {
    opened = true;
    t_ = 0.0f;
    Pose();
}

void Box::Reset() {
    opened = false;
    t_ = 0.0f;
    Pose();
}

void Box::Update() {
    if (!opened || t_ > kLidTime + kBurstTime) return;
    t_ += eng::Time::unscaledDeltaTime();
    Pose();
}

void Box::Pose() {
    float k = opened ? std::min(1.0f, t_ / kLidTime) : 0.0f;
    angle_ = kOpenAngle * (opened ? BackOut(k) : 0.0f);
    // The hinge is at the back: turning it this way about x lifts the front edge.
    if (lid) lid->SetLocalEulerAngles({angle_, 0.0f, 0.0f});
    if (!burst) return;
    burst->SetActive(opened);
    if (!opened) return;
    // The light flares as the lid clears the rim, then settles to a steady glow.
    float f = std::clamp((t_ - 0.08f) / 0.22f, 0.0f, 1.0f);
    float settle = std::clamp((t_ - 0.3f) / kBurstTime, 0.0f, 1.0f);
    float size = 0.2f + 1.05f * f - 0.2f * settle;
    burst->transform().SetLocalScale(Vec3(size));
    if (burstMaterial) burstMaterial->color.w = f * (1.0f - 0.45f * settle);
}

void RegisterChestModels() {
    if (eng::Resources::TryLoad("3DUI/box1")) return;
    for (int level = 1; level <= 3; ++level)
        eng::Resources::RegisterTemplate("3DUI/box" + std::to_string(level),
                                         [level](eng::Transform* p) { return BuildChest(level, p); });
}
