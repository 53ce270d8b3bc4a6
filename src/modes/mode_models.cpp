// The plane and the clouds, low-poly and bright like the rest of the track.
#include "src/modes/mode_models.h"

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/player/model_kit.h"

namespace {
using eng::GameObject;
using eng::Transform;
using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;

constexpr uint32_t kPlaneBody = 0xE53935, kPlaneWing = 0xF6C445, kPlaneTrim = 0xFFFFFF, kPlaneDark = 0x2B3A55;

// Nose along +z, up +y; the runner's feet rest on the deck at y 1.28, 1.12 ahead of the
// origin. Small enough that the tail stays well clear of the camera behind the runner.
std::shared_ptr<eng::Mesh> PlaneMesh() {
    MeshBuilder b;
    b.Box({0.6f, 0.6f, 2.8f}, {0.0f, 0.95f, 1.3f}, kPlaneBody);
    b.Tapered({0.6f, 0.6f, 0.4f}, {0.0f, 0.95f, 2.9f}, kPlaneBody, 0.7f, 0.6f);
    b.Cylinder(0.17f, 0.22f, {0.0f, 0.95f, 3.2f}, kPlaneTrim, {90.0f, 0.0f, 0.0f}, 10);  // the spinner's base
    b.Box({0.55f, 0.04f, 1.0f}, {0.0f, 1.27f, 1.1f}, kPlaneDark);                         // the deck the runner stands on
    b.Box({4.2f, 0.1f, 0.8f}, {0.0f, 0.8f, 1.6f}, kPlaneWing);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({0.6f, 0.11f, 0.82f}, {s * 1.85f, 0.81f, 1.6f}, kPlaneTrim);  // wing tips
        b.Box({0.1f, 0.35f, 0.4f}, {s * 0.8f, 0.55f, 1.8f}, kPlaneDark);    // wheel struts
        b.Cylinder(0.13f, 0.08f, {s * 0.8f, 0.38f, 1.8f}, kPlaneDark, {0.0f, 0.0f, 90.0f}, 10);
    }
    b.Box({1.6f, 0.08f, 0.45f}, {0.0f, 1.0f, 0.15f}, kPlaneWing);
    b.Box({0.08f, 0.55f, 0.45f}, {0.0f, 1.45f, 0.12f}, kPlaneWing);
    b.Box({0.62f, 0.08f, 2.2f}, {0.0f, 0.85f, 1.4f}, kPlaneTrim);  // a stripe along the side
    return b.Done("Plane");
}

std::shared_ptr<eng::Mesh> PropellerMesh() {
    MeshBuilder b;
    b.Box({1.4f, 0.05f, 0.14f}, Vec3(0.0f), kPlaneDark);
    b.Sphere(0.11f, Vec3(0.0f), kPlaneTrim);
    return b.Done("Propeller");
}

GameObject* BuildPlane(Transform* parent) {
    GameObject* root = GameObject::Create("Plane", parent);
    GameObject* body = Node(&root->transform(), "Body", Vec3(0.0f), PlaneMesh(), model_kit::VertexColour());
    body->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // undoes the rig's (270, 0, 0)
    GameObject* prop = Node(&body->transform(), "Propeller", {0.0f, 0.95f, 3.36f}, PropellerMesh(), model_kit::VertexColour());
    prop->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // its up axis along the nose
    return root;
}

// One stretch of the floor: soft white puffs over a wide flat base, a little over 30 long so
// that neighbours overlap.
std::shared_ptr<eng::Mesh> CloudMesh() {
    MeshBuilder b;
    eng::Rng rng(0xC10Du);
    b.Box({90.0f, 1.2f, 34.0f}, {0.0f, -0.6f, 15.0f}, 0xF4F8FF);
    for (int i = 0; i < 26; ++i) {
        float x = rng.Range(-40.0f, 40.0f), z = rng.Range(0.0f, 30.0f);
        float r = rng.Range(2.5f, 6.0f);
        // Puffs near the lanes stay low, so nothing hides the runner or the sky items.
        float lift = std::abs(x) < 9.0f ? 0.0f : rng.Range(0.3f, 1.6f);
        uint32_t hex = i % 3 == 0 ? 0xE6EEFA : 0xFFFFFF;
        b.Sphere(r, {x, lift * r * 0.4f - r * 0.25f, z}, hex, {1.3f, 0.45f, 1.0f});
    }
    return b.Done("Cloud");
}

GameObject* BuildCloud(Transform* parent, const std::shared_ptr<eng::Mesh>& mesh) {
    GameObject* root = GameObject::Create("Cloud", parent);
    Node(&root->transform(), "Puffs", Vec3(0.0f), mesh, model_kit::VertexColour());
    return root;
}
}  // namespace

namespace mode_models {
void Register() {
    if (!eng::Resources::TryLoad("Model/Plane")) eng::Resources::RegisterTemplate("Model/Plane", [](Transform* p) { return BuildPlane(p); });
    if (!eng::Resources::TryLoad("Model/Cloud")) {
        auto mesh = CloudMesh();
        eng::Resources::RegisterTemplate("Model/Cloud", [mesh](Transform* p) { return BuildCloud(p, mesh); });
    }
}
}  // namespace mode_models
