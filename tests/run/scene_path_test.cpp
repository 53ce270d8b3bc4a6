// The player's own way into a run: the menu's PLAY button, the loading scene, then the run.
// Each scene sets its own look, so the run's road is where the camera sees it whatever came
// before (starting straight in the run once hid a road thrown off screen by the menu's bend).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "run_test_support.h"
#include "src/run/run_look.h"
#include "src/screens/scenes.h"

namespace {
class ScenePath : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        SetLevel(1, LevelRow(8, 900000, 8, 900001, 8, 900002));
        GlobalData::SelectedLevelIndex = 1;
        GlobalData::startGameMode = GameMode::Running;
        RegisterGameScenes(engine);
    }
    void TearDown() override {
        eng::Shader::ClearGlobals();
        eng::RenderSettings::Reset();
        RunTest::TearDown();
    }
    // Taps the middle of the named button as a finger would.
    void Tap(const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* button = go->GetComponent<eng::UIButton>();
        ASSERT_NE(button, nullptr) << name;
        eng::Vec2 c[4];
        button->ScreenCorners(c);
        eng::Vec2 mid = (c[0] + c[2]) * 0.5f;
        input.Push({eng::InputEvent::Kind::Down, 0, mid.x, mid.y});
        engine.Step();
        input.Push({eng::InputEvent::Kind::Up, 0, mid.x, mid.y});
        engine.Step();
    }
    // Where a world point is drawn, bend included, in pixels of the input's screen.
    eng::Vec3 Drawn(const eng::Camera& cam, const eng::Vec3& world) const {
        eng::Vec4 view = cam.worldToCameraMatrix() * eng::Vec4(world, 1.0f);
        float ahead = std::max(-view.z, 0.0f);
        view.y -= eng::Shader::GetGlobalFloat("OffsetOn") * eng::RenderSettings::Current().bendPerSquareUnit * ahead * ahead;
        float w = static_cast<float>(input.screenWidth()), h = static_cast<float>(input.screenHeight());
        eng::Vec4 clip = cam.ProjectionMatrix(w / h) * view;
        return {(clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h, clip.w};
    }

    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    eng::UISystem ui{engine};
};

TEST_F(ScenePath, PlayFromTheMenuLeadsToARunWithItsRoadInView) {
    engine.scenes().LoadScene(0);
    Steps(60);
    ASSERT_EQ(eng::Shader::GetGlobalFloat("OffsetOn"), 1.0f);  // the menu street bends too
    Tap("Button");
    ASSERT_EQ(engine.scenes().activeSceneIndex(), 2);
    EXPECT_EQ(eng::Shader::GetGlobalFloat("OffsetOn", -1.0f), 0.0f);
    for (int i = 0; i < 300 && engine.scenes().activeSceneIndex() != 1; ++i) engine.Step();
    ASSERT_EQ(engine.scenes().activeSceneIndex(), 1);
    Steps(300);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_TRUE(GameController::instance->hasStart);

    EXPECT_EQ(eng::Shader::GetGlobalFloat("OffsetOn", -1.0f), RunLook().offsetOn);
    EXPECT_EQ(eng::RenderSettings::Current().fogEndDistance, RunLook().settings.fogEndDistance);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    eng::GameObject* runner = eng::GameObject::FindWithTag("Player");
    ASSERT_NE(runner, nullptr);
    // The road fills the lower half of the screen: walking out from the camera, every row of
    // the lower half where the road's middle is drawn has road from edge to edge, and its
    // middle starts below the bottom and climbs past the half.
    const float w = static_cast<float>(input.screenWidth()), half = input.screenHeight() * 0.5f;
    const float z0 = runner->transform().position().z;
    bool fromBelow = false, pastHalf = false;
    for (float ahead = -10.0f; ahead <= 60.0f; ahead += 0.25f) {
        eng::Vec3 mid = Drawn(*cam, {0.0f, 0.0f, z0 + ahead});
        if (mid.z < cam->nearClipPlane) continue;
        fromBelow = fromBelow || (mid.y < 0.0f && !pastHalf);
        pastHalf = pastHalf || mid.y > half;
        if (mid.y < 0.0f || mid.y > half) continue;
        EXPECT_LE(Drawn(*cam, {-6.0f, 0.0f, z0 + ahead}).x, 0.0f) << ahead;
        EXPECT_GE(Drawn(*cam, {6.0f, 0.0f, z0 + ahead}).x, w) << ahead;
    }
    EXPECT_TRUE(fromBelow);
    EXPECT_TRUE(pastHalf);
    // And the renderer keeps the street's slices there in its list.
    eng::RenderList list;
    list.Build(*cam, input.screenWidth(), input.screenHeight());
    auto road = std::find_if(list.batches().begin(), list.batches().end(),
                             [](const eng::RenderBatch& b) { return b.mesh->name == "StreetSlice"; });
    ASSERT_NE(road, list.batches().end());
    EXPECT_GE(road->count, 3u);
}

}  // namespace
