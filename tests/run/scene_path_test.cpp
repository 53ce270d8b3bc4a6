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
#include "src/ui/window_view.h"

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
    // The menu switches the run's bend off, whatever its own street's look asked for.
    ASSERT_EQ(eng::Shader::GetGlobalFloat("OffsetOn", -1.0f), 0.0f);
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

// Ends the run of the loaded run scene as lost and waits for the results.
class RunEnd : public ScenePath {
protected:
    void SetUp() override {
        ScenePath::SetUp();
        eng::ui::RegisterLayoutLoader();
        SetLevel(3, LevelRow(8, 900000, 8, 900001, 8, 900002));
        GlobalData::SelectedLevelIndex = 3;
    }
    WindowBase* ToResults() {
        engine.scenes().LoadScene(1);
        Steps(240);
        GameController* gc = GameController::instance;
        EXPECT_NE(gc, nullptr);
        if (!gc) return nullptr;
        gc->GameOver(false);
        engine.Step();
        UIManager* ui = UIManager::instance();
        return ui && ui->currentWin == ui->resultWin ? ui->resultWin : nullptr;
    }
    void Press(WindowBase* win, const char* part) {
        ASSERT_NE(win, nullptr);
        ASSERT_NE(win->view, nullptr);
        eng::GameObject* go = win->view->FindPart(part);
        ASSERT_NE(go, nullptr) << part;
        auto* target = go->GetComponent<eng::UIEventTarget>();
        ASSERT_NE(target, nullptr);
        eng::Vec2 c[4];
        target->ScreenCorners(c);
        eng::Vec2 mid = (c[0] + c[2]) * 0.5f;
        input.Push({eng::InputEvent::Kind::Down, 0, mid.x, mid.y});
        engine.Step();
        input.Push({eng::InputEvent::Kind::Up, 0, mid.x, mid.y});
        engine.Step();
    }
};

TEST_F(RunEnd, MenuFromTheResultsLandsInAFlatMenu) {
    Press(ToResults(), "menuBt");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
    Steps(5);
    EXPECT_EQ(eng::Shader::GetGlobalFloat("OffsetOn", -1.0f), 0.0f);  // the run's bend is off
    // And the menu works: its button starts the next run through the loading scene.
    Tap("Button");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 2);
    for (int i = 0; i < 300 && engine.scenes().activeSceneIndex() != 1; ++i) engine.Step();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(eng::Shader::GetGlobalFloat("OffsetOn", -1.0f), RunLook().offsetOn);
}

TEST_F(RunEnd, RetryReloadsTheRunAtOnceAndNextGoesThroughTheLoadingScreen) {
    int loads = engine.scenes().loadCount();
    Press(ToResults(), "retryBt");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(engine.scenes().loadCount(), loads + 2);  // the first run, then straight into the next
    Steps(300);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_TRUE(GameController::instance->hasStart);
    EXPECT_FALSE(GameController::instance->hasStopGame);

    Press(ToResults(), "nextBt");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 2);
    EXPECT_TRUE(GlobalData::ShowLevel);
    for (int i = 0; i < 300 && engine.scenes().activeSceneIndex() != 0; ++i) engine.Step();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
}

TEST_F(RunEnd, HomeFromThePauseWindowPassesThroughTheLoadingScreen) {
    engine.scenes().LoadScene(1);
    Steps(240);
    input.Push({eng::InputEvent::Kind::Back});
    Steps(3);
    UIManager* ui = UIManager::instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->currentWin, ui->pauseWin);
    Press(ui->pauseWin, "homeBt");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 2);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    for (int i = 0; i < 300 && engine.scenes().activeSceneIndex() != 0; ++i) engine.Step();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
}

}  // namespace
