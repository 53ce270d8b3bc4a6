// A small white quadcopter with an orange band, a cyan eye and a gun under its chin, and the
// cyan bolt it fires.
#include "src/player/drone_model.h"

#include <memory>

#include "engine/core/resources.h"
#include "src/player/model_kit.h"

namespace {

using eng::Vec3;
using model_kit::MeshBuilder;
using model_kit::Node;
using MeshPtr = std::shared_ptr<eng::Mesh>;

constexpr uint32_t kShell = 0xF1F4F8, kBand = 0xFF7A1A, kDark = 0x2F3540, kSteel = 0x8E98A6, kEye = 0x39E6FF,
                   kBlade = 0x1D2128;
constexpr Vec3 kAlongZ{90.0f, 0.0f, 0.0f};

struct DroneMeshes {
    MeshPtr body, glow, rotor;
};

DroneMeshes Meshes() {
    MeshBuilder b;
    b.Sphere(0.2f, Vec3(0.0f), kShell, {1.25f, 0.72f, 1.35f});  // the shell
    b.Cylinder(0.235f, 0.06f, {0.0f, 0.0f, 0.0f}, kBand, Vec3(0.0f), 14);  // a band round its waist
    b.Sphere(0.12f, {0.0f, 0.1f, -0.03f}, kShell, {1.2f, 0.6f, 1.3f});  // the dome
    b.Cylinder(0.085f, 0.05f, {0.0f, 0.0f, 0.25f}, kDark, kAlongZ, 12);  // the eye's rim
    b.Box({0.12f, 0.08f, 0.16f}, {0.0f, -0.14f, 0.1f}, kDark);  // the gun's housing
    b.Cylinder(0.03f, 0.22f, {0.0f, -0.15f, 0.24f}, kSteel, kAlongZ, 8);  // its barrel
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            Vec3 hub{sx * 0.34f, 0.04f, sz * 0.3f};
            b.Box({0.36f, 0.04f, 0.05f}, {hub.x * 0.55f, 0.03f, hub.z * 0.55f}, kDark, {0.0f, sx * sz * -41.0f, 0.0f});
            b.Cylinder(0.05f, 0.09f, hub, kDark, Vec3(0.0f), 10);  // the motor
            b.Cylinder(0.075f, 0.02f, {hub.x, hub.y - 0.045f, hub.z}, kBand, Vec3(0.0f), 10);
        }
        b.Box({0.03f, 0.1f, 0.03f}, {sx * 0.09f, -0.17f, -0.06f}, kDark);  // legs
        b.Box({0.035f, 0.025f, 0.26f}, {sx * 0.09f, -0.22f, -0.04f}, kDark);  // skids
    }
    MeshBuilder g;
    g.Sphere(0.065f, {0.0f, 0.0f, 0.262f}, kEye);
    for (float sx : {-1.0f, 1.0f}) g.Box({0.03f, 0.03f, 0.03f}, {sx * 0.24f, 0.01f, -0.22f}, sx < 0 ? 0xFF3030u : 0x30FF60u);
    MeshBuilder r;
    r.Cylinder(0.02f, 0.03f, Vec3(0.0f), kSteel, Vec3(0.0f), 6);
    for (float a : {0.0f, 90.0f}) r.Box({0.34f, 0.012f, 0.045f}, {0.0f, 0.01f, 0.0f}, kBlade, {0.0f, a, 6.0f});
    return {b.Done("Pet"), g.Done("PetLights"), r.Done("PetRotor")};
}

MeshPtr BoltMesh() {
    MeshBuilder b;
    // Long enough to read as one streak at 200 units a second (3.3 units a frame).
    b.Capsule(0.07f, 3.2f, Vec3(0.0f), 0xF2FEFF, kAlongZ);      // the white-hot core
    b.Capsule(0.13f, 2.6f, {0.0f, 0.0f, 0.3f}, kEye, kAlongZ);  // its cyan sheath, thicker at the head
    return b.Done("Laser");
}

}  // namespace

void RegisterDroneModels() {
    auto m = std::make_shared<const DroneMeshes>(Meshes());
    eng::Resources::RegisterTemplate("Model/Pet", [m](eng::Transform* parent) {
        eng::GameObject* root = eng::GameObject::Create("PetModel", parent);
        eng::GameObject* body = Node(&root->transform(), "Body", Vec3(0.0f), m->body);
        Node(&body->transform(), "Lights", Vec3(0.0f), m->glow, model_kit::Glow());
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                eng::GameObject* rotor = Node(&body->transform(), "Rotor", {sx * 0.34f, 0.095f, sz * 0.3f}, m->rotor);
                rotor->transform().SetLocalEulerAngles({0.0f, sx * sz * 30.0f, 0.0f});  // out of step
            }
        return root;
    });
    MeshPtr bolt = BoltMesh();
    eng::Resources::RegisterTemplate("Model/Laser", [bolt](eng::Transform* parent) {
        eng::GameObject* root = eng::GameObject::Create("LaserModel", parent);
        Node(&root->transform(), "Beam", Vec3(0.0f), bolt, model_kit::Glow());
        return root;
    });
}
