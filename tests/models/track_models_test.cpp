// The track's models: every path the item and block catalogs name builds a drawn hierarchy,
// vehicles carry their lamps and their own paint, obstacles look as big as what hits, and
// blocks are cut finely enough along z for the curved world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/items/item_catalog.h"
#include "src/items/item_models.h"
#include "src/player/model_kit.h"
#include "src/track/block_catalog.h"
#include "src/track/block_models.h"

namespace {

class TrackModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadItemCatalog(items, error)) << error;
        ASSERT_TRUE(LoadBlockCatalog(blocks, error)) << error;
        RegisterItemModels();
        RegisterBlockModels();
    }
    eng::GameObject* Make(const std::string& path) {
        const eng::Template* t = eng::Resources::TryLoad(path);
        return t ? eng::Instantiate(t) : nullptr;
    }
    // Every model path of the item catalog: kinds' models and the four model lists.
    std::vector<std::string> ItemPaths() const {
        std::vector<std::string> out;
        for (const ItemDef& s : items.items)
            if (s.present && !s.model.empty()) out.push_back(s.model);
        for (const auto* list : {&items.boostModels, &items.patchModels, &items.shootModels, &items.boxModels})
            out.insert(out.end(), list->begin(), list->end());
        return out;
    }
    // The box around every drawn mesh of `root`, in the root's frame (roots stand at the origin).
    static eng::Bounds DrawnBounds(eng::GameObject* root) {
        bool any = false;
        eng::Vec3 lo(0.0f), hi(0.0f);
        for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>()) {
            eng::Bounds b = r->worldBounds();
            lo = any ? glm::min(lo, b.min()) : b.min();
            hi = any ? glm::max(hi, b.max()) : b.max();
            any = true;
        }
        return eng::Bounds::FromMinMax(lo, hi);
    }

    eng::Engine engine;
    ItemCatalog items;
    BlockCatalog blocks;
};

// A merged model's bounds are worked out once, when it is done: they hold every part, whatever
// kind of part came last.
TEST(MeshBuilder, TheDoneModelIsBoundedByEveryPart) {
    struct Case {
        const char* name;
        std::function<void(model_kit::MeshBuilder&)> last;
    } cases[] = {
        {"a box last", [](model_kit::MeshBuilder& b) { b.Box({1, 1, 1}, {0, 9, 0}, 0xFFFFFF); }},
        {"a quad last", [](model_kit::MeshBuilder& b) { b.Quad({0, 9, 0}, {1, 9, 0}, {1, 10, 0}, {0, 10, 0}, 0xFFFFFF); }},
        {"a cone last", [](model_kit::MeshBuilder& b) { b.Cone(0.5f, 1.0f, {0, 9.5f, 0}, 0xFFFFFF); }},
        {"a tapered box last", [](model_kit::MeshBuilder& b) { b.Tapered({1, 1, 1}, {0, 9.5f, 0}, 0xFFFFFF, 0.5f, 0.5f); }},
    };
    for (const Case& c : cases) {
        model_kit::MeshBuilder b;
        b.Box({2, 2, 2}, {-5, 0, 0}, 0xFF0000);
        b.Sphere(0.5f, {3, 0, 4}, 0x00FF00);
        c.last(b);
        std::shared_ptr<eng::Mesh> m = b.Done("Test");
        eng::Vec3 lo = m->positions.front(), hi = lo;
        for (const eng::Vec3& p : m->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_EQ(m->bounds.center, eng::Bounds::FromMinMax(lo, hi).center) << c.name;
        EXPECT_EQ(m->bounds.extents, eng::Bounds::FromMinMax(lo, hi).extents) << c.name;
        EXPECT_GE(hi.y, 9.5f) << c.name;  // the last part is in them
    }
}

TEST_F(TrackModelsTest, EveryCatalogPathBuildsADrawnModel) {
    std::vector<std::string> paths = ItemPaths();
    for (const BlockDef& b : blocks.blocks) paths.push_back(b.model);
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        eng::GameObject* go = Make(path);
        ASSERT_NE(go, nullptr);
        std::vector<eng::MeshRenderer*> renderers = go->GetComponentsInChildren<eng::MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        for (eng::MeshRenderer* r : renderers) {
            ASSERT_TRUE(r->mesh && r->material) << r->gameObject().name();
            EXPECT_GT(r->mesh->triangleCount(), 0u) << r->gameObject().name();
        }
    }
}

TEST_F(TrackModelsTest, VehiclesHaveLampsAndAPaintJobOfTheirOwn) {
    int vehicles = 0;
    for (const ItemDef& s : items.items) {
        if (!s.present || !s.lights) continue;
        SCOPED_TRACE(s.model);
        ++vehicles;
        eng::GameObject* a = Make(s.model);
        eng::GameObject* b = Make(s.model);
        ASSERT_TRUE(a && b);
        for (const char* lamp : {"Light1", "Light2"}) {
            eng::Transform* t = a->transform().Find(lamp);
            ASSERT_NE(t, nullptr) << lamp;
            EXPECT_EQ(t->parent(), &a->transform()) << lamp << " is not a direct child";
            auto* r = t->gameObject().GetComponent<eng::MeshRenderer>();
            ASSERT_NE(r, nullptr) << lamp;
            EXPECT_TRUE(r->material->unlit) << lamp;
            EXPECT_LT(r->worldBounds().center.z, -0.4f * s.length) << lamp << " is not at the front";
        }
        eng::Transform* bodyA = a->transform().Find("Body");
        eng::Transform* bodyB = b->transform().Find("Body");
        ASSERT_TRUE(bodyA && bodyB);
        std::vector<eng::MeshRenderer*> paintA = bodyA->gameObject().GetComponentsInChildren<eng::MeshRenderer>();
        std::vector<eng::MeshRenderer*> paintB = bodyB->gameObject().GetComponentsInChildren<eng::MeshRenderer>();
        ASSERT_FALSE(paintA.empty());
        ASSERT_NE(bodyA->gameObject().GetComponent<eng::MeshRenderer>(), nullptr);
        // Repainting one copy leaves the other as it was.
        eng::Vec4 before = paintB[0]->material->color;
        for (eng::MeshRenderer* r : paintA) r->material->color = eng::Vec4(0.1f, 0.9f, 0.3f, 1.0f);
        for (eng::MeshRenderer* r : paintB) EXPECT_EQ(r->material->color, before);
        // The paint covers most of the vehicle's length.
        eng::Bounds body = DrawnBounds(&bodyA->gameObject());
        EXPECT_GT(body.size().z, 0.9f * s.length);
    }
    EXPECT_GE(vehicles, 5);
}

// An obstacle is drawn as wide and as tall as its volume (within a hand), and nothing
// hangs far out of it along the run.
TEST_F(TrackModelsTest, ObstaclesLookAsBigAsTheirVolumes) {
    int checked = 0;
    for (const ItemDef& s : items.items) {
        if (!s.present || s.model.empty()) continue;
        auto v = std::find_if(s.volumes.begin(), s.volumes.end(),
                              [](const VolumeDef& vs) { return vs.kind == VolumeKind::Obstacle; });
        if (v == s.volumes.end()) continue;
        SCOPED_TRACE(s.model);
        ++checked;
        eng::Bounds drawn = DrawnBounds(Make(s.model));
        float top = v->center.y + v->size.y * 0.5f, bottom = v->center.y - v->size.y * 0.5f;
        EXPECT_NEAR(drawn.max().y, top, 0.2f);
        EXPECT_LE(drawn.min().y, bottom + 0.05f);
        EXPECT_NEAR(drawn.size().x, v->size.x, std::max(0.2f, 0.15f * v->size.x));
        EXPECT_NEAR(drawn.center.x, v->center.x, 0.1f);
        EXPECT_NEAR(drawn.size().z, v->size.z, std::max(0.25f, 0.1f * v->size.z));
        EXPECT_NEAR(drawn.center.z, v->center.z, 0.15f);
    }
    EXPECT_GE(checked, 20);
}

TEST_F(TrackModelsTest, BlocksAreCutFinelyAlongTheRunAndCoverTheirLength) {
    for (const BlockDef& b : blocks.blocks) {
        SCOPED_TRACE(b.model);
        eng::GameObject* go = Make(b.model);
        ASSERT_NE(go, nullptr);
        for (eng::MeshRenderer* r : go->GetComponentsInChildren<eng::MeshRenderer>())
            EXPECT_LE(r->worldBounds().size().z, 5.5f) << r->gameObject().name();
        eng::Bounds drawn = DrawnBounds(go);
        EXPECT_NEAR(drawn.min().z, 0.0f, 0.2f);
        EXPECT_NEAR(drawn.max().z, b.length, 0.2f);
        if (b.type != BuildingType::Bridge) {  // the bridge stands in water instead
            EXPECT_LE(drawn.min().y, -block_models::kBaseDepth + 0.5f) << "no base to stand on";
        }
    }
}

}  // namespace
