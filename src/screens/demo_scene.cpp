// The demonstration street and the busy benchmark street: low-poly boxes in bright colours,
// a three-lane road, spinning coins, a barrier, vehicles and a stand-in runner.
#include "src/screens/demo_scene.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#ifdef RUNNER_HAVE_UI
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#endif

namespace {
using namespace eng;

// Builds whole street scenes in code from a few primitive meshes. A Kit holds the shared meshes,
// the materials by colour and the random generator; Part and Box turn them into placed objects,
// and the Build functions combine those into roads, houses, vehicles and a figure. BuildStreet
// lays the common ground for both streets, and the public functions then add coins, obstacles and,
// where available, the user interface. Throughout, x runs across the road, y up from its surface
// at 0, and z along it, away from the camera.
constexpr float kLane = 1.8f;       // lane centres at -1.8, 0, 1.8
constexpr float kRoadHalf = 2.7f;   // three lanes of 1.8
constexpr float kWalkOuter = 6.2f;  // the pavement runs to here; buildings stand beyond
constexpr uint32_t kPalette[] = {0xF47C6A, 0x4CC3B5, 0xF6C445, 0x9B8CE0, 0x7FD18B,
                                 0x5BAEF0, 0xF7A35C, 0xE86A9A, 0x6ED3E6, 0xC9E265};

// Splits 0xRRGGBB into channels from 0 to 1: 0xF47C6A gives about 0.957, 0.486 and 0.416.
Vec4 Rgb(uint32_t hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

// Turns its object about its up axis (the coins).
class Spinner : public Component {
public:
    float degreesPerSecond = 150.0f;
    // Scaled by the frame time so the speed does not depend on the frame rate; at 150 degrees per
    // second a full turn takes 2.4 seconds.
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }
};

// Shared meshes and materials: every repeat of a mesh is drawn in the same batch.
struct Kit {
    std::shared_ptr<Mesh> box = Mesh::Box();
    // Radius 0.5 and length 2, so the x and z scales are diameters but the y scale is half the
    // length: a leg scaled 0.44 in y is 0.88 tall.
    std::shared_ptr<Mesh> limb = Mesh::Capsule(0.5f, 2.0f, 10);
    std::shared_ptr<Mesh> head = Mesh::Sphere(0.5f, 12, 8);
    std::shared_ptr<Mesh> disc = Mesh::Cylinder(0.5f, 0.02f, 20);
    std::shared_ptr<Mesh> trunk = Mesh::Cylinder(0.5f, 1.0f, 8);
    std::shared_ptr<Mesh> coin = std::make_shared<Mesh>();
    std::shared_ptr<Mesh> wheel = std::make_shared<Mesh>();
    std::shared_ptr<Material> shadow = std::make_shared<Material>();
    // For the coin and wheel meshes, which carry their colours in their vertices; white leaves
    // those colours unchanged.
    std::shared_ptr<Material> white = Material::Make("VertexColour", Vec4(1.0f));
    std::shared_ptr<Material> glow = Material::Make("Lamp", Rgb(0xFFE9A8), true);
    std::map<uint32_t, std::shared_ptr<Material>> mats;
    Rng rng{20240611};  // the street looks the same every time, and leaves the run's draws alone

    Kit() {
        // A coin faces the runner: a gold disc with a raised lighter centre.
        Mat4 upright = glm::mat4_cast(EulerToQuat({90.0f, 0.0f, 0.0f}));
        // Tipping the cylinders by 90 degrees about x turns their flat faces along the road. The
        // centre is 0.16 thick against 0.1, so it stands out 0.03 on both faces.
        coin->Append(*Mesh::Cylinder(0.42f, 0.1f, 18), upright, Rgb(0xF2B01E));
        coin->Append(*Mesh::Cylinder(0.27f, 0.16f, 18), upright, Rgb(0xFFD84A));
        auto far = std::make_shared<Mesh>();  // a dozen pixels across 40 units ahead
        far->Append(*Mesh::Cylinder(0.42f, 0.1f, 8), upright, Rgb(0xF2B01E));
        far->Append(*Mesh::Cylinder(0.27f, 0.16f, 8), upright, Rgb(0xFFD84A));
        coin->lowDetail = far;
        coin->lowDetailBeyond = 40.0f;
        // Lays the axle along x with a length of 1, so in BuildVehicle the x scale is the wheel's
        // width and the y and z scales its diameter.
        wheel->Append(*Mesh::Cylinder(0.5f, 1.0f, 14), glm::mat4_cast(EulerToQuat({0.0f, 0.0f, 90.0f})),
                      Rgb(0x2E2F36));
        shadow->shadow = true;
        shadow->name = "Shadow";
    }
    // Creates a material on the first request for a colour and returns the same one afterwards,
    // which lets parts of equal colour share a batch. The reference into the map stores the new
    // material directly.
    std::shared_ptr<Material> Mat(uint32_t hex) {
        auto& m = mats[hex];
        if (!m) m = Material::Make(fmt::format("#{:06x}", hex), Rgb(hex));
        return m;
    }
    // The upper bound has to be exclusive here: with 10 colours the index must stay within 0 to 9.
    // Each pick advances the generator shared with the building sizes, so an added pick changes
    // what follows.
    uint32_t Pick() { return kPalette[rng.Range(0, static_cast<int>(std::size(kPalette)))]; }
};

// Position, scale and rotation are local to `parent`; BuildCoin passes null for coins that belong
// to no group.
GameObject* Part(Transform* parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& mat, const Vec3& pos, const Vec3& scale,
                 const Vec3& euler = Vec3(0.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, mat);
    return go;
}

// `pos` is the centre of the box, so one that stands on the ground needs a y of half its height.
GameObject* Box(Kit& k, Transform* parent, const char* name, uint32_t hex, const Vec3& pos,
                const Vec3& size) {
    return Part(parent, name, k.box, k.Mat(hex), pos, size);
}

void BuildRoad(Kit& k, float zFrom, float zTo) {
    GameObject* road = GameObject::Create("Road");
    const float seg = 20.0f;  // pieces, so the far clip drops what lies beyond it
    for (float z = zFrom; z < zTo; z += seg) {
        float c = z + seg * 0.5f;
        // Centred 0.05 below zero with a thickness of 0.1, so the top of the road lies exactly at
        // y = 0, the level the other objects are placed against.
        Box(k, &road->transform(), "Asphalt", 0x5A5F6B, {0, -0.05f, c}, {kRoadHalf * 2.0f + 0.4f, 0.1f, seg});
        for (float side : {-1.0f, 1.0f}) {
            // The pavement's middle is at 4.55 and its width 3.1, so it spans 3.0 to 6.1 and tucks
            // under the kerb, which covers 2.875 to 3.125. Its top is at y = 0.1, the height at
            // which trees and lamps are set.
            float walkMid = (kRoadHalf + 0.2f + kWalkOuter) * 0.5f;
            Box(k, &road->transform(), "Kerb", 0xD9D4CC, {side * (kRoadHalf + 0.3f), 0.06f, c},
                {0.25f, 0.22f, seg});
            Box(k, &road->transform(), "Pavement", 0xC7B9A6, {side * walkMid, 0.04f, c},
                {kWalkOuter - kRoadHalf - 0.4f, 0.12f, seg});
        }
        // Each dash covers 0.1 to 1.9 of its 4-unit step, on the lines between lanes at x = -0.9
        // and 0.9. The piece length must stay a multiple of 4, or the rhythm breaks where two
        // pieces meet. The dashes rise slightly above the asphalt so the surfaces do not coincide.
        for (float dz = 0.0f; dz < seg; dz += 4.0f)
            for (float side : {-1.0f, 1.0f})
                Box(k, &road->transform(), "Dash", 0xF4F4F0, {side * kLane * 0.5f, 0.005f, z + dz + 1.0f},
                    {0.14f, 0.02f, 1.8f});
    }
}

void BuildBuilding(Kit& k, float side, float z, const Vec3& size, uint32_t hex) {
    GameObject* b = GameObject::Create("Building");
    // Half the width is added so that the front wall stands 6.5 from the road's middle whatever
    // the size: a building 6 wide is centred at 9.5.
    b->transform().SetLocalPosition({side * (kWalkOuter + 0.3f + size.x * 0.5f), 0.0f, z});
    Transform* t = &b->transform();
    Vec4 c = Rgb(hex);
    // The body colour at two thirds brightness: 0xF47C6A becomes 0xA25246. Channels reach 170 at
    // most, so none spills into its neighbour when shifted.
    uint32_t roof = (static_cast<uint32_t>(c.x * 170) << 16) | (static_cast<uint32_t>(c.y * 170) << 8) |
                    static_cast<uint32_t>(c.z * 170);
    Box(k, t, "Body", hex, {0, size.y * 0.5f, 0}, size);
    Box(k, t, "Roof", roof, {0, size.y + 0.15f, 0}, {size.x + 0.35f, 0.3f, size.z + 0.35f});
    // The sign flips with the side, so the front faces the road from both. The extra 0.04 is half
    // a window's thickness, which puts the pane just outside the wall instead of inside it.
    float face = -side * (size.x * 0.5f + 0.04f);  // the side that looks onto the road
    // Starts above the shop and stops short of the roof: a building 7 high gets rows at 3.0 and
    // 5.6, since 8.2 is past the limit of 5.8.
    for (float y = 3.0f; y < size.y - 1.2f; y += 2.6f) {
        Box(k, t, "Windows", 0xBFE3FF, {face, y, 0}, {0.08f, 1.1f, size.z * 0.78f});
        // Panes on the end wall towards negative z, the one the camera sees as it looks up the
        // street.
        Box(k, t, "Windows", 0xBFE3FF, {0, y, -size.z * 0.5f - 0.04f}, {size.x * 0.75f, 1.1f, 0.08f});
    }
    // A shop on the ground floor: a glass front and a door under a striped awning.
    Box(k, t, "Shopfront", 0x9FD4F0, {face, 1.15f, -size.z * 0.12f}, {0.1f, 1.7f, size.z * 0.5f});
    Box(k, t, "Door", 0x6B4A3A, {face, 1.0f, size.z * 0.3f}, {0.1f, 2.0f, 1.1f});
    // Shifted towards the road by half its depth of 0.7, so it begins at the shop front and hangs
    // over the pavement.
    Box(k, t, "Awning", k.Pick(), {face - side * 0.35f, 2.35f, 0}, {0.7f, 0.14f, size.z * 0.72f});
}

void BuildTree(Kit& k, const Vec3& pos) {
    GameObject* tree = GameObject::Create("Tree");
    tree->transform().SetLocalPosition(pos);
    Part(&tree->transform(), "Trunk", k.trunk, k.Mat(0x8A5A3C), {0, 0.9f, 0}, {0.22f, 1.8f, 0.22f});
    // Reaches down to 1.65, below the trunk's top at 1.8, so no gap shows between them.
    Part(&tree->transform(), "Crown", k.head, k.Mat(0x4DB85A), {0, 2.4f, 0}, {1.6f, 1.5f, 1.6f});
    Part(&tree->transform(), "Crown", k.head, k.Mat(0x6CCB63), {0.25f, 3.0f, -0.1f}, {1.0f, 0.9f, 1.0f});
}

void BuildLamp(Kit& k, float side, float z) {
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetLocalPosition({side * (kRoadHalf + 0.75f), 0.1f, z});
    Transform* t = &lamp->transform();
    Part(t, "Pole", k.trunk, k.Mat(0x4A5260), {0, 2.0f, 0}, {0.12f, 4.0f, 0.12f});
    // The arm points from the pole towards the road on either side. With the pole at 3.45 the
    // light hangs at 2.6, just inside the road's edge.
    Box(k, t, "Arm", 0x4A5260, {-side * 0.45f, 3.95f, 0}, {0.9f, 0.1f, 0.12f});
    Part(t, "Light", k.box, k.glow, {-side * 0.85f, 3.85f, 0}, {0.36f, 0.14f, 0.26f});
}

// Trees and lamps take turns along both pavements.
void BuildStreetFurniture(Kit& k, float zFrom, float zTo) {
    float walk = (kRoadHalf + kWalkOuter) * 0.5f + 0.5f;
    for (float z = zFrom; z < zTo; z += 14.0f)
        for (float side : {-1.0f, 1.0f}) {
            // The right side is shifted by half the step, so a tree faces a lamp across the road:
            // from z = -6 the left trees stand at -6 and 8 with lamps at 1 and 15, while the right
            // trees stand at 1 and 15.
            float zt = z + (side > 0 ? 7.0f : 0.0f);
            BuildTree(k, {side * walk, 0.1f, zt});
            BuildLamp(k, side, zt + 7.0f);
        }
}

// Both sides of the street, `count` buildings in all, from zFrom on.
void BuildBuildings(Kit& k, int count, float zFrom) {
    // The next free z for the left and the right row. They start 3 apart so the fronts do not line
    // up.
    float next[2] = {zFrom, zFrom + 3.0f};
    for (int i = 0; i < count; ++i) {
        int s = i % 2;
        Vec3 size(k.rng.Range(5.0f, 8.0f), k.rng.Range(7.0f, 21.0f), k.rng.Range(6.0f, 9.5f));
        // next[s] is the near edge, so the centre lies half a depth further: from -12, a depth of
        // 8 puts it at -8. The next edge is then -4 plus a positive gap, which keeps neighbours
        // from overlapping.
        BuildBuilding(k, s == 0 ? -1.0f : 1.0f, next[s] + size.z * 0.5f, size, k.Pick());
        next[s] += size.z + k.rng.Range(0.4f, 1.6f);
    }
}

void BuildCoin(Kit& k, const Vec3& pos) {
    GameObject* c = Part(nullptr, "Coin", k.coin, k.white, pos, Vec3(1.0f));
    c->AddComponent<Spinner>();
}

void BuildBarrier(Kit& k, const Vec3& pos) {
    GameObject* b = GameObject::Create("Barrier");
    b->transform().SetLocalPosition(pos);
    Transform* t = &b->transform();
    for (float x : {-0.75f, 0.75f}) {
        Box(k, t, "Post", 0xE8E8E8, {x, 0.55f, 0}, {0.14f, 1.1f, 0.14f});
        Box(k, t, "Foot", 0x3B3F48, {x, 0.05f, 0}, {0.5f, 0.1f, 0.45f});
    }
    for (float y : {0.95f, 0.55f})
        for (int i = 0; i < 6; ++i)
            Box(k, t, "Stripe", i % 2 ? 0xF5F5F5 : 0xE53935,
                {-0.75f + 0.3f * static_cast<float>(i) + 0.15f, y, -0.1f}, {0.3f, 0.26f, 0.08f});
}

void BuildVehicle(Kit& k, const Vec3& pos, bool bus) {
    GameObject* v = GameObject::Create(bus ? "Bus" : "Car");
    v->transform().SetLocalPosition(pos);
    Transform* t = &v->transform();
    Vec3 body = bus ? Vec3(2.2f, 2.4f, 8.0f) : Vec3(1.7f, 0.75f, 3.8f);
    // A bus has a fixed colour and draws nothing from the generator; a car takes one pick.
    uint32_t hex = bus ? 0xFFB81C : k.Pick();
    Box(k, t, "Body", hex, {0, body.y * 0.5f + 0.35f, 0}, body);
    if (bus) {
        for (float x : {-1.0f, 1.0f})
            Box(k, t, "Windows", 0x2B3A55, {x * 1.11f, 2.1f, 0.3f}, {0.04f, 0.8f, 6.6f});
        Box(k, t, "Rear", 0x2B3A55, {0, 2.1f, -4.01f}, {1.8f, 0.8f, 0.04f});
    } else {
        Box(k, t, "Cabin", 0x2B3A55, {0, 1.42f, -0.2f}, {1.5f, 0.6f, 2.0f});
    }
    // Wheels sit at half the body's width, so half of each shows outside it. Raising them by half
    // their diameter, 0.33 for a car and 0.45 for a bus, rests them on the road.
    float wx = body.x * 0.5f, wz = body.z * 0.5f - (bus ? 1.4f : 0.8f), r = bus ? 0.9f : 0.66f;
    for (float x : {-wx, wx})
        for (float z : {-wz, wz}) Part(t, "Wheel", k.wheel, k.white, {x, r * 0.5f, z}, {0.3f, r, r});
}

void BuildRunner(Kit& k) {
    GameObject* man = GameObject::Create("Runner");
    Transform* t = &man->transform();
    // Lifted a little so the shadow does not coincide with the road surface at y = 0.
    Part(t, "Shadow", k.disc, k.shadow, {0, 0.02f, 0}, {1.1f, 1.0f, 0.9f});
    for (float x : {-0.15f, 0.15f}) {
        Part(t, "Leg", k.limb, k.Mat(0x3556A8), {x, 0.46f, 0}, {0.25f, 0.44f, 0.25f});
        Box(k, t, "Shoe", 0xF5F5F5, {x, 0.07f, 0.06f}, {0.22f, 0.14f, 0.34f});
        Part(t, "Arm", k.limb, k.Mat(0xF57C22), {x * 2.45f, 1.12f, 0}, {0.17f, 0.33f, 0.17f},
             {0, 0, x > 0 ? 12.0f : -12.0f});
    }
    Part(t, "Torso", k.limb, k.Mat(0xF57C22), {0, 1.15f, 0}, {0.54f, 0.4f, 0.42f});
    // The figure runs towards positive z, away from the camera, so the backpack is on the near
    // side and the cap's brim on the far side.
    Box(k, t, "Backpack", 0x27A69A, {0, 1.2f, -0.24f}, {0.38f, 0.44f, 0.2f});
    Part(t, "Head", k.head, k.Mat(0xF2C29B), {0, 1.72f, 0}, Vec3(0.38f));
    Box(k, t, "Cap", 0xE53935, {0, 1.88f, -0.01f}, {0.38f, 0.12f, 0.38f});
    Box(k, t, "Brim", 0xE53935, {0, 1.84f, 0.22f}, {0.3f, 0.04f, 0.2f});
}

void BuildSparkles(const Vec3& pos) {
    GameObject* go = GameObject::Create("Sparkles");
    go->transform().SetLocalPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    // With a lifetime of 0.9 seconds this keeps about 13 particles alive at once.
    ps->emissionRate = 14.0f;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 1.6f;
    ps->startSize = 0.09f;
    ps->coneAngle = 55.0f;
    ps->gravityModifier = 0.15f;
    ps->startColor = Rgb(0xFFF3A0);
    ps->shrink = true;
}

}  // namespace

void SetUpDemoLook(float far) {
    SceneLook look;
    RenderSettings& rs = look.settings;
    rs.skyTopColor = Vec3(Rgb(0x3D8FEA));
    rs.skyHorizonColor = Vec3(Rgb(0xCFE8FF));
    // Fog takes the horizon's colour, so distant objects fade into the sky; the horizon must be
    // set before this line.
    rs.fogColor = rs.skyHorizonColor;
    rs.fogStartDistance = far * 0.35f;
    // Full fog comes before the far clip: for 150 it starts at 52.5 and is complete at 142.5, so
    // objects are hidden before they are cut off.
    rs.fogEndDistance = far * 0.95f;
    rs.ambientLight = {0.62f, 0.64f, 0.72f};
    look.offsetOn = 1.0f;
    look.shadowLightness = 0.7f;
    look.Apply();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetLocalEulerAngles({50.0f, 25.0f, 0.0f});
    sun->AddComponent<Light>()->intensity = 0.72f;
}

namespace {

void BuildCamera(float far) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // From 6 up and 8.5 behind the runner, the 22 degree tilt aims the middle of the view at the
    // road roughly 6 units ahead of the runner.
    cam->transform().SetLocalPosition({0.0f, 6.0f, -8.5f});
    cam->transform().SetLocalEulerAngles({22.0f, 0.0f, 0.0f});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60.0f;
    c->farClipPlane = far;
}

#ifdef RUNNER_HAVE_UI
GameObject* UiLabel(Transform* parent, const char* name, const std::string& text, int size, const Vec3& pos) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    auto* l = go->AddComponent<UILabel>();
    l->text = text;
    l->fontSize = size;
    l->effectStyle = UILabelEffect::Outline;
    l->effectColor = Rgb(0x1F3A68);
    l->depth = 10;
    return go;
}

// The title slides in; the button pulses, counts its clicks and starts a run through the
// loading scene (whose next scene is the run).
void BuildDemoUi() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UICamera>();
    GameObject* title = UiLabel(&root->transform(), "Title", "RUNNER", 96, {0, 800, 0});
    TweenPosition::Begin(*title, 0.9f, {0, 540, 0})->method = UITweenMethod::BounceOut;
    GameObject* counter = UiLabel(&root->transform(), "Counter", "Swipe to steer, tap to fire", 34, {0, -440, 0});
    GameObject* button = GameObject::Create("Button", &root->transform());
    button->transform().SetLocalPosition({0, -545, 0});
    // Either the UI system or its atlas may be absent; both cases lead to the plain plate below.
    const Atlas* atlas = UISystem::Current() ? UISystem::Current()->atlas() : nullptr;
    UIWidget* bg;
    if (atlas && atlas->Contains("lvSeAnNiu")) {
        auto* s = button->AddComponent<UISprite>();
        s->spriteName = "lvSeAnNiu";
        s->type = UISpriteType::Sliced;
        bg = s;
    } else {
        bg = button->AddComponent<UITexture>();  // no atlas yet: a plain green plate
        bg->color = Rgb(0x43B649);
    }
    bg->width = 320;
    bg->height = 100;
    UiLabel(&button->transform(), "Caption", "PLAY", 48, Vec3(0.0f))->GetComponent<UILabel>()->depth = 11;
    auto* btn = button->AddComponent<UIButton>();
    // The click handler outlives this function, so it holds a Ref and checks it on each click
    // instead of keeping a raw pointer to the label.
    Ref<UILabel> label(counter->GetComponent<UILabel>());
    // The count lives inside the handler itself, which is why the lambda is mutable.
    btn->onClick.push_back([label, clicks = 0]() mutable {
        if (UILabel* l = label.get()) l->text = fmt::format("Clicks: {} - off we go!", ++clicks);
        Engine::Current().scenes().LoadScene(2);
    });
    auto* pulse = TweenScale::Begin(*button, 0.7f, Vec3(1.06f));
    pulse->style = UITweenStyle::PingPong;
    pulse->method = UITweenMethod::EaseInOut;
}
#endif

// Look, camera, road, both rows of buildings, street furniture and the figure.
void BuildStreet(Kit& k, float far, float roadEnd, int buildings) {
    SetUpDemoLook(far);
    BuildCamera(far);
    // Starts behind the camera at -8.5, and both callers pass an end beyond the far clip, so
    // neither end of the road comes into view.
    BuildRoad(k, -20.0f, roadEnd);
    BuildBuildings(k, buildings, -12.0f);
    BuildStreetFurniture(k, -6.0f, far);
    BuildRunner(k);
}
}  // namespace

void BuildDemoStreet(eng::Engine&) {
    Kit k;
    BuildStreet(k, 150.0f, 200.0f, 40);
    for (int i = 0; i < 6; ++i) BuildCoin(k, {0.0f, 0.8f, 7.0f + 2.2f * static_cast<float>(i)});
    for (int i = 0; i < 5; ++i) {
        float f = static_cast<float>(i) / 4.0f;  // an arc over the barrier's lane
        // f runs from 0 to 1 in quarters, giving heights of 0.8, 1.625, 1.9, 1.625 and 0.8. The
        // peak at z = 21.4 lies almost over the barrier at 21.5, which is 1.1 high.
        BuildCoin(k, {kLane, 0.8f + 2.2f * f * (1.0f - f) * 2.0f, 17.0f + 2.2f * static_cast<float>(i)});
    }
    BuildBarrier(k, {kLane, 0.0f, 21.5f});
    BuildVehicle(k, {-kLane, 0.0f, 34.0f}, true);
    BuildVehicle(k, {kLane, 0.0f, 48.0f}, false);
    BuildSparkles({0.0f, 0.8f, 7.0f});
}

void BuildDemoScene(eng::Engine& e) {
    BuildDemoStreet(e);
#ifdef RUNNER_HAVE_UI
    BuildDemoUi();
#endif
}

void BuildStreetBenchScene(eng::Engine&) {
    Kit k;
    BuildStreet(k, 220.0f, 240.0f, 60);
    // Coins cycle through the three lanes from z = 6 to 205, which the clip distance of 220 still
    // reaches from the camera, so the load includes the far ones.
    for (int i = 0; i < 200; ++i) {
        float lane = static_cast<float>(i % 3 - 1) * kLane;
        BuildCoin(k, {lane, 0.8f, 6.0f + 1.0f * static_cast<float>(i)});
    }
    for (int i = 0; i < 20; ++i) {
        // Doubling i visits the lanes in the order left, right, middle. Every third vehicle is a
        // bus, and those fall in the left lane.
        float lane = static_cast<float>((i * 2) % 3 - 1) * kLane;
        BuildVehicle(k, {lane, 0.0f, 20.0f + 10.0f * static_cast<float>(i)}, i % 3 == 0);
    }
    for (int i = 0; i < 4; ++i)
        BuildBarrier(k, {static_cast<float>(i % 3 - 1) * kLane, 0.0f, 15.0f + 45.0f * i});
    BuildSparkles({0.0f, 0.8f, 6.0f});
}
