// The shadow's sizing: the three bounds examples and the union of a model's parts.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "src/player/projector_shadow.h"

namespace {

// The size is 1.3 times one extent. The first case takes y (0.9 x 1.3 = 1.17). In the second y is
// below x, so the larger of x and z counts (0.8 x 1.3 = 1.04). The third takes y again although z
// is larger (0.6 x 1.3 = 0.78).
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
    // Parts are placed relative to the model, which stands at (1, 0, 5), while the bounds are in
    // world space. Checking both shows that the model's position is included.
    auto part = [&](const char* name, eng::Vec3 at, eng::Vec3 size) {
        eng::GameObject* go = eng::GameObject::Create(name, &model->transform());
        go->transform().SetLocalPosition(at);
        go->AddComponent<eng::MeshRenderer>(eng::Mesh::Box(size), eng::Material::Make("m", eng::Vec4(1.0f)));
        return go;
    };
    // A model without renderers yields zero extents instead of failing.
    EXPECT_EQ(projector_shadow::ModelBounds(*model).extents, eng::Vec3(0.0f));
    part("Body", {0.0f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.4f});
    part("Board", {0.0f, 0.1f, 0.2f}, {0.4f, 0.1f, 1.2f});
    eng::GameObject* hidden = part("Jet", {0.0f, 0.0f, -3.0f}, {0.2f, 0.2f, 0.2f});
    hidden->SetActive(false);
    eng::Bounds b = projector_shadow::ModelBounds(*model);
    // The body sets the left side and the top: 1 - 0.3 = 0.7 and 1 + 0.5 = 1.5. The board sets the
    // bottom, 0.1 - 0.05, and both ends in z: 5.2 - 0.6 and 5.2 + 0.6. The hidden part would have
    // pulled the z minimum to 1.9.
    EXPECT_NEAR(b.min().x, 0.7f, 1e-5f);
    EXPECT_NEAR(b.max().y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.min().y, 0.05f, 1e-5f);
    EXPECT_NEAR(b.min().z, 4.6f, 1e-5f);  // the board's tail, not the hidden jet
    EXPECT_NEAR(b.max().z, 5.8f, 1e-5f);
}

}  // namespace

#include "src/run/quality_manager.h"
#include "tests/player/runner_fixture.h"

namespace {

// A runner at run start on a device of the given quality.
template <Quality Q>
class ShadowAt : public RunnerTest {
protected:
    // The quality has to be set before the base SetUp, which builds the runner and steps the first
    // frames; the shadow is set up during those.
    void SetUp() override {
        QualityManager::hasInit = true;
        QualityManager::currentQuality = Q;
        RunnerTest::SetUp();
        shadow = pc->shadowProject->GetComponent<ProjectorShadow>();
    }
    void TearDown() override {
        RunnerTest::TearDown();
        // The quality is static, so it is reset to keep it from reaching the next test.
        QualityManager::Reset();
    }
    ProjectorShadow* shadow = nullptr;
};
using ShadowTest = ShadowAt<Quality::High>;
using LowQualityShadowTest = ShadowAt<Quality::Low>;

TEST_F(ShadowTest, CastsFromAboveOntoWhatLiesUnderTheRunnerAndSizesByTheModel) {
    ASSERT_TRUE(pc->shadowProject->activeSelf());
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->shadowProjector, nullptr);
    ASSERT_NE(shadow->shadowCamera, nullptr);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The cases run one after another on the same runner. The slide therefore starts in mid-air,
    // 0.3 s into the jump, and the lane change cuts that slide short.
    const Case cases[] = {
        {"running", [] {}},
        {"in a jump", [&] {
             Send(MsgType::Up);
             StepSeconds(0.3f);
         }},
        {"in a slide", [&] {
             Send(MsgType::Down);
             StepSeconds(0.2f);
         }},
        {"on the left lane", [&] {
             Send(MsgType::Left);
             StepSeconds(0.5f);
         }},
    };
    for (const Case& c : cases) {
        c.act();
        // One more frame lets the shadow follow the pose that the action has just reached.
        Step();
        eng::Bounds b = projector_shadow::ModelBounds(pc->modelTransform->gameObject());
        EXPECT_NEAR(shadow->projectSize, projector_shadow::ProjectSize(b.extents), 1e-4f) << c.what;
        // Camera and projector must share one size, or the picture would be cast larger or smaller
        // than it was taken.
        EXPECT_EQ(shadow->shadowCamera->orthographicSize, shadow->projectSize) << c.what;
        EXPECT_EQ(shadow->shadowProjector->orthographicSize, shadow->projectSize) << c.what;
        // The model's centre, and the ground straight below the projector, are the picture's centre.
        eng::Vec3 centre = shadow->shadowProjector->WorldToTexturePoint(b.center);
        EXPECT_NEAR(centre.x, 0.5f, 1e-3f) << c.what;
        EXPECT_NEAR(centre.y, 0.5f, 1e-3f) << c.what;
        // The road straight under the runner lands near the centre too, jumping or not.
        eng::Vec3 t = shadow->shadowProjector->WorldToTexturePoint({b.center.x, 0.0f, b.center.z});
        // The tolerance is wider than for the model's centre, as this point lies further along the
        // cast.
        EXPECT_NEAR(t.x, 0.5f, 0.05f) << c.what;
        EXPECT_NEAR(t.y, 0.5f, 0.05f) << c.what;
        EXPECT_GT(t.z, 0.0f) << c.what << ": the road lies inside the cast volume";
        EXPECT_LT(t.z, 1.0f) << c.what;
    }
}

TEST_F(ShadowTest, SilhouetteOfTheRunnersLayerOnlyNeverCastOntoIt) {
    const int layer = eng::LayerMask::NameToLayer("Player");
    // The layer number is used as a shift below, so a negative value must stop the test here.
    ASSERT_GT(layer, 0);
    // The true includes inactive children, so parts that are hidden now are checked too.
    for (eng::MeshRenderer* r : pc->modelTransform->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true))
        EXPECT_EQ(r->gameObject().layer(), layer) << r->gameObject().name() << ": board, wheels and body alike";
    const eng::Camera& cam = *shadow->shadowCamera;
    EXPECT_EQ(cam.cullingMask, 1u << layer);
    EXPECT_TRUE(cam.orthographic);
    // The camera draws into the texture that the projector's material casts, so both must hold the
    // same one.
    EXPECT_EQ(cam.targetTexture, shadow->shadowTexture);
    EXPECT_EQ(cam.targetTexture->width, 256);
    EXPECT_EQ(cam.targetTexture->depthBits, 16);
    // White marks the places without a silhouette.
    EXPECT_EQ(cam.backgroundColor, eng::Vec4(1.0f));
    EXPECT_NE(cam.replacementMaterial, nullptr);
    // The aspect is fixed: a 540 x 960 target would give 0.5625 if it were taken from the size.
    // The projector uses the same 0.6, which keeps the picture undistorted.
    EXPECT_FLOAT_EQ(cam.Aspect(540, 960), 0.6f);
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 10.0f);
    const eng::Projector& proj = *shadow->shadowProjector;
    // Only the runner's bit is tested, so the projector may ignore other layers as well. Without
    // this bit the shadow would fall on the runner itself.
    EXPECT_EQ(proj.ignoreLayers & (1u << layer), 1u << layer);
    EXPECT_FLOAT_EQ(proj.aspectRatio, 0.6f);
    EXPECT_FLOAT_EQ(proj.nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(proj.farClipPlane, 10.0f);
    EXPECT_EQ(proj.material->shadowTex, shadow->shadowTexture);
    EXPECT_FLOAT_EQ(eng::Shader::GetGlobalVector("_ShadowLightness").x, 0.7f);
    EXPECT_FLOAT_EQ(eng::Shader::GetGlobalVector("_ShadowLightness").w, 0.0f);
    // Drawn by the picture's camera: the runner's parts, nothing of the street.
    eng::RenderList list;
    list.Build(cam, 256, 256);
    // An empty list would let the loop below pass without checking a single batch.
    ASSERT_FALSE(list.instances().empty());
    for (const eng::RenderBatch& bt : list.batches()) {
        EXPECT_TRUE(bt.unlit);
        EXPECT_FALSE(bt.transparent);
        EXPECT_EQ(bt.texture, nullptr);
    }
}

TEST_F(ShadowTest, StaysWhereTheRunnerFell) {
    Step();
    Send(MsgType::HitOb);
    ASSERT_EQ(Current(), StateID::Die);
    // The aim, size and centre are stored right after the hit and compared exactly later, because
    // a resting shadow must not be recomputed at all.
    eng::Quat aim = shadow->projectorTransform->rotation();
    float size = shadow->projectSize;
    eng::Vec3 centre = shadow->lookAtCenter;
    StepSeconds(1.0f);  // the model falls over meanwhile
    EXPECT_EQ(shadow->projectSize, size);
    EXPECT_EQ(shadow->lookAtCenter, centre);
    EXPECT_EQ(shadow->projectorTransform->rotation(), aim);
    // Shows that the model really moved; otherwise the equal values above would prove nothing.
    EXPECT_NE(projector_shadow::ModelBounds(pc->modelTransform->gameObject()).center, centre);
}

TEST_F(LowQualityShadowTest, NoShadowOnAWeakDevice) {
    EXPECT_FALSE(pc->shadowProject->activeSelf());
    // The component is still there but has made no camera, and no projector is registered with the
    // engine either.
    EXPECT_EQ(shadow->shadowCamera, nullptr);
    std::vector<eng::Projector*> projectors;
    eng::Projector::AllProjectors(engine, projectors);
    EXPECT_TRUE(projectors.empty());
}

TEST(ProjectorShadowSetUp, DisablesItselfWithoutAModel) {
    eng::Engine e;
    eng::GameObject* parent = e.CreateObject("NoRunner");
    // Created inactive so that the component is in place before SetActive(true) triggers its
    // set-up. With no model under the parent, it disables itself before making a camera.
    eng::GameObject* go = eng::GameObject::Create("ShadowProject", &parent->transform(), false);
    auto* shadow = go->AddComponent<ProjectorShadow>();
    go->SetActive(true);
    EXPECT_FALSE(shadow->enabled());
    EXPECT_EQ(shadow->shadowCamera, nullptr);
}

}  // namespace

// Poses are compared number by number against the tolerance. A different length counts as moved
// even when all shared numbers agree, since a part was shown or hidden.
TEST(ProjectorShadowPose, MovedOnlyBeyondTheTolerance) {
    const std::vector<float> drawn{1.0f, 0.5f, -2.0f};
    struct Case {
        const char* what;
        std::vector<float> now;
        bool moved;
    };
    // Half and double the tolerance stay clear of the limit, where float rounding could decide the
    // result.
    const float tiny = projector_shadow::kPoseTolerance * 0.5f, big = projector_shadow::kPoseTolerance * 2.0f;
    const Case cases[] = {
        {"the same", drawn, false},
        {"within the tolerance", {1.0f + tiny, 0.5f - tiny, -2.0f}, false},
        {"one number past it", {1.0f, 0.5f, -2.0f + big}, true},
        {"a part more", {1.0f, 0.5f, -2.0f, 0.0f}, true},
        {"a part fewer", {1.0f, 0.5f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(projector_shadow::PoseMoved(c.now, drawn), c.moved) << c.what;
}

TEST_F(ShadowTest, SilhouetteRedrawnEveryOtherFrameWhileMovingAndRestsAfterAFall) {
    eng::Camera& cam = *shadow->shadowCamera;
    int drawn = 0;
    bool last = false, twiceInARow = false;
    for (int i = 0; i < 40; ++i) {
        Step();
        // Evaluated before last is updated, so it compares this frame with the one before.
        twiceInARow = twiceInARow || (last && cam.enabled());
        last = cam.enabled();
        drawn += last ? 1 : 0;
    }
    EXPECT_FALSE(twiceInARow);
    // Drawing every other frame gives at most 20 in 40 frames; 18 leaves a little slack.
    EXPECT_GE(drawn, 18) << "a running pose changes every frame";
    Send(MsgType::HitOb);
    ASSERT_EQ(Current(), StateID::Die);
    // The first half second after the hit is not checked; after it, the camera must stay off in
    // every frame.
    StepSeconds(0.5f);
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_FALSE(cam.enabled()) << "the cast stays where the runner fell; its picture with it";
    }
}

TEST_F(ShadowTest, CastAreaHoldsTheModelAndLeavesTheRestOfThePicture) {
    for (int i = 0; i < 20; ++i) {
        Step();
        const eng::Vec4 area = shadow->shadowProjector->castArea;
        eng::Bounds b = projector_shadow::ModelBounds(pc->modelTransform->gameObject());
        for (int c = 0; c < 8; ++c) {
            // The three bits of c choose the signs: c = 5, binary 101, is the corner at +x, -y,
            // +z. Eight values cover all corners of the box.
            eng::Vec3 corner = b.center + b.extents * eng::Vec3(c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 1.0f : -1.0f);
            eng::Vec3 t = shadow->shadowProjector->WorldToTexturePoint(corner);
            // The area is stored as minimum x, minimum y, maximum x, maximum y in texture
            // coordinates.
            EXPECT_GE(t.x, area.x);
            EXPECT_LE(t.x, area.z);
            EXPECT_GE(t.y, area.y);
            EXPECT_LE(t.y, area.w);
        }
        // An area as large as the whole picture would pass the corner checks as well, so its share
        // is limited here.
        EXPECT_LT((area.z - area.x) * (area.w - area.y), 0.9f) << "the picture is 1.3 times the model";
    }
}
