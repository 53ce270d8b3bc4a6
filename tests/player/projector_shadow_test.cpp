// The shadow's sizing: the three bounds examples and the union of a model's parts.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "src/player/projector_shadow.h"

namespace {

TEST(ProjectorShadow, SizeFollowsTheTallerOrTheWiderSide) {
    struct Case {
        eng::Vec3 extents;
        float size;
    };
    for (const Case& c : {Case{{0.3f, 0.9f, 0.4f}, 1.17f}, Case{{0.5f, 0.4f, 0.8f}, 1.04f},
                          Case{{0.5f, 0.6f, 0.9f}, 0.78f}})  // y wins when it exceeds x, whatever z is
        EXPECT_NEAR(projector_shadow::ProjectSize(c.extents), c.size, 1e-5f) << c.extents.x << c.extents.y << c.extents.z;
}

TEST(ProjectorShadow, BoundsAreTheUnionOfTheModelsActiveParts) {
    eng::Engine e;
    eng::GameObject* model = e.CreateObject("Model");
    model->transform().SetPosition({1.0f, 0.0f, 5.0f});
    auto part = [&](const char* name, eng::Vec3 at, eng::Vec3 size) {
        eng::GameObject* go = eng::GameObject::Create(name, &model->transform());
        go->transform().SetLocalPosition(at);
        go->AddComponent<eng::MeshRenderer>(eng::Mesh::Box(size), eng::Material::Make("m", eng::Vec4(1.0f)));
        return go;
    };
    EXPECT_EQ(projector_shadow::ModelBounds(*model).extents, eng::Vec3(0.0f));
    part("Body", {0.0f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.4f});
    part("Board", {0.0f, 0.1f, 0.2f}, {0.4f, 0.1f, 1.2f});
    eng::GameObject* hidden = part("Jet", {0.0f, 0.0f, -3.0f}, {0.2f, 0.2f, 0.2f});
    hidden->SetActive(false);
    eng::Bounds b = projector_shadow::ModelBounds(*model);
    EXPECT_NEAR(b.min().x, 0.7f, 1e-5f);
    EXPECT_NEAR(b.max().y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.min().y, 0.05f, 1e-5f);
    EXPECT_NEAR(b.min().z, 4.6f, 1e-5f);  // the board's tail, not the hidden jet
    EXPECT_NEAR(b.max().z, 5.8f, 1e-5f);
}

}  // namespace
