// The preview templates under "3DUI/": the game's own models turned to face the preview
// camera, the boards with their wheels, and two small sparkle effects.
#include <string>

#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "src/items/item_models.h"
#include "src/player/runner_models.h"
#include "src/ui/box_model.h"
#include "src/ui/ui3d_loader.h"

namespace {
using eng::Vec3;

// A root holding a copy of `model`, placed and turned within it.
eng::GameObject* Holder(const char* name, const std::string& model, eng::Transform* parent, const Vec3& pos,
                        const Vec3& euler) {
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    if (eng::GameObject* m = eng::Instantiate(eng::Resources::Load(model), &root->transform())) {
        m->transform().SetLocalPosition(pos);
        m->transform().SetLocalEulerAngles(euler);
    }
    return root;
}

eng::GameObject* Sparkles(const char* name, eng::Transform* parent, uint32_t rgb, float rate) {
    eng::GameObject* root = eng::GameObject::Create(name, parent);
    auto* ps = root->AddComponent<eng::ParticleSystem>();
    ps->emissionRate = rate;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 0.8f;
    ps->startSize = 0.05f;
    ps->coneAngle = 35.0f;
    ps->maxParticles = 60;
    ps->shrink = true;
    ps->material = eng::Material::Make(name, {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f,
                                              (rgb & 255) / 255.0f, 0.9f},
                                       true);
    ps->material->transparent = true;
    return root;
}
}  // namespace

void RegisterPreviewModels() {
    RegisterChestModels();
    if (eng::Resources::TryLoad("3DUI/Board1")) return;
    if (!eng::Resources::TryLoad("Model/Man")) RegisterRunnerModels();
    if (!eng::Resources::TryLoad("Model/Target_a3")) RegisterItemModels();
    // The runners face the camera, a little turned so their build reads.
    for (const char* who : {"Woman", "Man"}) {
        std::string path = std::string("3DUI/") + who, model = std::string("Model/") + who;
        eng::Resources::RegisterTemplate(path, [who, model](eng::Transform* p) {
            return Holder(who, model, p, Vec3(0.0f), {0.0f, 200.0f, 0.0f});
        });
    }
    for (int n = 1; n <= 10; ++n) {
        bool hover = n % 2 == 1;
        std::string kind = hover ? "hb" : "sk";
        std::string deck = "Model/" + kind + "_board" + std::to_string(n);
        std::string wheels = "Model/" + kind + "_wheel" + std::to_string(n);
        eng::Resources::RegisterTemplate("3DUI/Board" + std::to_string(n), [deck, wheels, hover](eng::Transform* p) {
            eng::GameObject* root = eng::GameObject::Create("Board", p);
            // The preview's turns expect a board lying along x; ours run along z.
            eng::GameObject* body = eng::GameObject::Create("Body", &root->transform());
            // Hoverboards tip their deck towards the camera (their turn shows it nearly edge-on).
            body->transform().SetLocalEulerAngles({0.0f, 90.0f, hover ? -40.0f : 0.0f});
            eng::Instantiate(eng::Resources::Load(deck), &body->transform());
            // A skateboard's wheels hang under the deck; a hoverboard's glow sits flush.
            if (eng::GameObject* w = eng::Instantiate(eng::Resources::Load(wheels), &body->transform()))
                w->transform().SetLocalPosition({0.0f, hover ? 0.0f : -0.095f, 0.0f});
            return root;
        });
    }
    // Drone and super power stand at the loader's origin: the model sits in front of the camera.
    eng::Resources::RegisterTemplate("3DUI/UAV", [](eng::Transform* p) {
        return Holder("UAV", "Model/Target_a3", p, {0.0f, -1.25f, 2.6f}, {12.0f, 200.0f, 0.0f});
    });
    eng::Resources::RegisterTemplate("3DUI/SuperPower", [](eng::Transform* p) {
        return Holder("SuperPower", "Model/Boost_FlyMode", p, {0.0f, -1.05f, 2.2f}, {0.0f, 215.0f, 0.0f});
    });
    eng::Resources::RegisterTemplate("3DUI/CharacterUpgrade",
                                     [](eng::Transform* p) { return Sparkles("CharacterUpgrade", p, 0xFFE066, 30.0f); });
    eng::Resources::RegisterTemplate("3DUI/UIUpdate",
                                     [](eng::Transform* p) { return Sparkles("UIUpdate", p, 0x8FF4FF, 20.0f); });
}

void RegisterPreviewComponents() {
    eng::ui::RegisterComponent("UI3DPreview", [](eng::GameObject& go) { go.AddComponent<UI3DPreview>(); });
}
