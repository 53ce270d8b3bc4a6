// The run camera: where the follow settles, what lifts it, the rigid framing, the spring
// against hand-worked numbers, shakes, the clip moves and the far clip around the rooftop jump.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "src/camera/camera_controller.h"
#include "src/modes/building_mode_mgr.h"
#include "src/player/player_controller.h"

namespace {

// The engine is declared ahead of the animation system, which takes a reference to it, so it is
// built first and destroyed last. Tests drive the state changes by calling the controller
// directly, as no game loop does it for them.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The call returns the former setting, which TearDown puts back for the tests that follow.
        quiet_ = eng::Log::SetConsoleQuiet(true);
        eng::GameObject* runner = engine.CreateObject("Runner");
        runner->SetTag("Player");
        pc = runner->AddComponent<PlayerController>();
        runner->transform().SetPosition({0.0f, 0.0f, 10.0f});
        eng::GameObject* go = engine.CreateObject("Main Camera");
        go->SetTag("MainCamera");
        lens = go->AddComponent<eng::Camera>();
        // The rooftop test expects this distance back after its landing.
        lens->farClipPlane = 180.0f;
        data = CameraData::Build(engine, *go);
        cam = go->AddComponent<CameraController>();
        // The first step starts the components, so the runner, the lens and the camera data all
        // have to exist by now.
        engine.Step();
    }
    void TearDown() override { eng::Log::SetConsoleQuiet(quiet_); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // Adding a half rounds to the nearest frame at 60 per second; without it a product just under
    // 9 would give 8 steps.
    void StepSeconds(float s) { Steps(static_cast<int>(s * 60.0f + 0.5f)); }
    eng::Transform& runner() { return pc->transform(); }
    eng::Vec3 camPos() const { return cam->transform().position(); }

    eng::Engine engine;
    eng::AnimationSystem animation{engine};
    eng::LogCapture log;
    PlayerController* pc = nullptr;
    eng::Camera* lens = nullptr;
    CameraData* data = nullptr;
    CameraController* cam = nullptr;

private:
    bool quiet_ = false;
};

TEST(CameraSmoothing, SpringMatchesHandWorkedSteps) {
    struct Case {
        float current, target, v, smooth, dt, result, vAfter;
    };
    // Worked by hand: omega = 2 / T, x = omega dt, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
    const Case cases[] = {
        {0.0f, 1.44f, 0.0f, 0.2f, 1.0f / 60.0f, 0.017582f, 2.032025f},   // first step to the right lane
        {0.0f, 1.0f, 100.0f, 0.2f, 1.0f / 60.0f, 1.0f, 0.0f},            // would pass the target: stops on it
        {5.0f, 5.0f, 0.0f, 0.1f, 1.0f / 60.0f, 5.0f, 0.0f},              // at rest stays
        {2.0f, 0.0f, 0.0f, 0.1f, 0.0f, 2.0f, 0.0f},                      // no time, no move
    };
    // The first row traced: omega is 10, x is 1/6 and k is 0.846677. The pull over one frame is
    // 1.44 * 10 / 60 = 0.24, so the result is 1.44 - (1.44 + 0.24) k = 0.017582 and the speed is
    // 10 * 0.24 k = 2.032025.
    for (const Case& c : cases) {
        // The spring updates the speed in place, so it works on a copy of the row's value.
        float v = c.v;
        EXPECT_NEAR(camera_smooth::SmoothDamp(c.current, c.target, v, c.smooth, c.dt), c.result, 1e-5f) << c.target;
        EXPECT_NEAR(v, c.vAfter, 1e-4f) << c.target;
    }
    float v = 0.0f;
    // 350 to 10 degrees goes up through 360, not down through 180.
    float a = camera_smooth::SmoothDampAngle(350.0f, 10.0f, v, 0.1f, 1.0f / 60.0f);
    EXPECT_GT(a, 350.0f);
    // The result is not wrapped: half of the 20 degree way up from 350 reads 360, not 0.
    EXPECT_NEAR(camera_smooth::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
}

TEST_F(CameraTest, SettlesAtFourFifthsOfTheRunnersX) {
    // The lanes at 1.8 and -1.8 should settle at 1.44 and -1.44. Going through them in turn also
    // shows that the follow comes back to the middle.
    for (float x : {1.8f, -1.8f, 0.0f}) {
        runner().SetPosition({x, 0.0f, 10.0f});
        StepSeconds(3.0f);
        EXPECT_NEAR(camPos().x, 0.8f * x, 1e-3f) << x;
        EXPECT_NEAR(camPos().z, 10.0f - 4.0f, 1e-4f);
    }
}

TEST_F(CameraTest, AJumpDoesNotLiftItButASlopeDoes) {
    runner().SetPosition({0.0f, 2.0f, 10.0f});  // in the air: the reference height stays 0
    StepSeconds(3.0f);
    // The camera stands 2.5 above the reference height, not above the runner, who is at 2 here.
    EXPECT_NEAR(camPos().y, 2.5f, 1e-3f);
    // The reference height is set by hand in place of a landing: 3 + 2.5 gives the 5.5 below.
    pc->lastYPos = 3.0f;  // stood on the raised track
    StepSeconds(3.0f);
    EXPECT_NEAR(camPos().y, 5.5f, 1e-3f);
}

TEST_F(CameraTest, AnInvincibleRunnerIsFramedRigidlyWithoutShake) {
    pc->invincible(true);
    runner().SetPosition({1.8f, 1.0f, 12.0f});
    cam->Shake(1.0f);
    // Three frames are far too few for the spring to arrive, so exact values prove that it is
    // bypassed. Here x is the runner's full 1.8 rather than four fifths of it, and y follows his
    // real height: 1 + 2.5.
    Steps(3);
    EXPECT_FLOAT_EQ(camPos().x, 1.8f);
    EXPECT_FLOAT_EQ(camPos().y, 3.5f);
    EXPECT_FLOAT_EQ(camPos().z, 8.0f);
}

TEST_F(CameraTest, OverlappingShakesFadeAndTheFirstToEndClearsTheFlag) {
    // The follow has to be at rest first, so that what moves afterwards is the shake alone.
    StepSeconds(1.0f);
    eng::Vec3 rest = camPos();
    cam->Shake(1.0f);
    float biggest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        engine.Step();
        biggest = std::max(biggest, std::abs(camPos().x - rest.x));
        // At strength 1 the offset stays within 0.15 sideways and 0.2 up or down.
        EXPECT_LE(std::abs(cam->shakeOffset.x), 0.15f + 1e-6f);
        EXPECT_LE(std::abs(cam->shakeOffset.y), 0.2f + 1e-6f);
    }
    // The limits above would also hold for a shake that does nothing, so some visible movement is
    // required too.
    EXPECT_GT(biggest, 0.05f);
    cam->Shake(0.4f);  // 0.2 s in: a second shake on top
    StepSeconds(0.15f);
    // This is 0.35 s after the first shake began and 0.15 s after the second.
    EXPECT_TRUE(cam->isShaking);
    StepSeconds(0.1f);  // the first one has run its 0.4 s
    // Both shakes share one flag. At 0.45 s the first has cleared it, although the second, begun
    // at 0.2 s, is not yet 0.4 s old.
    EXPECT_FALSE(cam->isShaking);
    StepSeconds(1.0f);  // the spring brings it home from the last shaken position
    EXPECT_NEAR(camPos().x, rest.x, 1e-3f);
    EXPECT_NEAR(camPos().y, rest.y, 1e-3f);
}

TEST_F(CameraTest, TricksPlayTheirClipAndComeBackToTheStreet) {
    struct Case {
        int idx;
        const char* clip;
    };
    // The clips play on the camAnim object. The camera is moved by them because it hangs under
    // that object during a trick.
    eng::Animation* clips = data->camAnim->gameObject().GetComponent<eng::Animation>();
    // Trick numbers count from 0 and clip names from 1, so trick 3 plays OverObstacles_04.
    for (Case c : {Case{0, "OverObstacles_01"}, Case{3, "OverObstacles_04"}}) {
        cam->StartTrick(c.idx);
        EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamTrick);
        EXPECT_TRUE(clips->IsPlaying(c.clip)) << c.clip;
        EXPECT_EQ(cam->transform().parent(), data->camAnim);
        StepSeconds(0.3f);
        // The end is called by hand, so the camera must detach and return to the street whether or
        // not the clip has run out.
        cam->FinishTrick();
        EXPECT_EQ(cam->transform().parent(), nullptr);
        EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamFollowOnGround);
    }
}

TEST_F(CameraTest, FlightGoesUpFliesAndComesDown) {
    cam->StartFlyUp();
    EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamFollowOnCloud);
    StepSeconds(1.0f);
    EXPECT_GT(lens->fieldOfView, 110.0f);  // eased towards the flight's 120 while the clip runs
    // The end of the climb sets the height and field of view for the flight; the end of the
    // descent below sets the height back to 2.5.
    cam->FinishUp();
    EXPECT_FLOAT_EQ(cam->height, 3.7f);
    EXPECT_FLOAT_EQ(cam->fov, 120.0f);
    cam->StartDown();
    StepSeconds(1.0f);
    EXPECT_LT(lens->fieldOfView, 100.0f);
    cam->FinishDown();
    EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamFollowOnGround);
    EXPECT_FLOAT_EQ(cam->height, 2.5f);
    // A false result means that the current state did not handle the message.
    EXPECT_FALSE(cam->fsm.OnMessage(MsgType::UpEnd));  // only the cloud state answers these
}

TEST_F(CameraTest, FarClipIsSavedForTheRooftopJumpAndRestoredOnLanding) {
    eng::GameObject* b = engine.CreateObject("BuildingModeMgr");
    auto* mgr = b->AddComponent<BuildingModeMgr>();
    // Both anchors are assigned before the building mode starts, since the jump and landing moves
    // belong to it.
    mgr->camJump = &engine.CreateObject("CamJump")->transform();
    mgr->camFloor = &engine.CreateObject("CamFloor")->transform();
    cam->StartBuildingMode();
    EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamJumpOffBuilding);
    cam->JumpDown();
    // The jump raises the far clip from the 180 of SetUp to 700. It holds through the end of the
    // jump and goes back when the floor move starts, not when that move ends.
    EXPECT_FLOAT_EQ(lens->farClipPlane, 700.0f);
    StepSeconds(1.2f);
    cam->FinishJumpDown();
    EXPECT_FLOAT_EQ(lens->farClipPlane, 700.0f);
    cam->StartFloor();
    EXPECT_FLOAT_EQ(lens->farClipPlane, 180.0f);
    cam->FinishFloor();
    EXPECT_EQ(cam->fsm.CurrentStateID(), StateID::CamFollowOnGround);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Camera Pos before Jump : "));
}

TEST_F(CameraTest, ASecondControllerLogsAndStaysInert) {
    eng::GameObject* go = engine.CreateObject("Second Camera");
    go->AddComponent<eng::Camera>();
    CameraController* second = go->AddComponent<CameraController>();
    engine.Step();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Tow Many CameraController!!"));
    EXPECT_EQ(CameraController::instance, cam);
    eng::Vec3 before = go->transform().position();
    // The runner moves well away and a shake is asked for, so a working controller would have to
    // move its camera.
    runner().SetPosition({1.8f, 0.0f, 30.0f});
    second->Shake(1.0f);
    StepSeconds(0.5f);
    EXPECT_EQ(go->transform().position(), before);
    // No state was ever entered, which is why neither the follow nor the shake has an effect.
    EXPECT_EQ(second->fsm.CurrentState(), nullptr);
}

TEST_F(CameraTest, RememberedPositionsFollowTheWorldShift) {
    StepSeconds(0.5f);
    float z = cam->camTargetPos.z;
    // The shift takes 2048 off z. A remembered target left at its old place would make the follow
    // start from a point 2048 units away.
    cam->OnWorldShift(2048.0f);
    EXPECT_FLOAT_EQ(cam->camTargetPos.z, z - 2048.0f);
}

TEST(CameraClips, TheContentFileHasEveryMoveAndBadFilesSayWhy) {
    eng::LogCapture log;
    auto clips = LoadCameraClips();
    std::vector<std::string> names;
    for (const auto& c : clips) names.push_back(c.name);
    for (const char* n : {"SummonUP", "SummonDown", "JumpDown", "Floor", "OverObstacles_01", "OverObstacles_02",
                          "OverObstacles_03", "OverObstacles_04"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    struct Bad {
        const char* text;
        const char* why;
    };
    // Each text gets one check further than the one before: no clip list, a clip without a length,
    // an unknown property, and a key at time 2 in a clip of length 1.
    for (Bad b : {Bad{"[]", "list \"clips\""}, Bad{R"({"clips":[{"name":"A"}]})", "positive length"},
                  Bad{R"({"clips":[{"name":"A","length":1,"curves":[{"property":"scale","keys":[]}]}]})", "position or euler"},
                  Bad{R"({"clips":[{"name":"A","length":1,"curves":[{"property":"position","keys":[[2,0,0,0]]}]}]})",
                      "within the clip"}}) {
        std::string why;
        EXPECT_FALSE(ParseCameraClips(b.text, &why)) << b.text;
        // Matching a part of the message is enough, so the text around it may change.
        EXPECT_NE(why.find(b.why), std::string::npos) << why;
    }
}

}  // namespace

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "src/camera/camera_fade.h"

namespace {

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size must arrive before the first step, because DrawnCover recognises the
        // cover by its 540 width.
        input.Push({eng::InputEvent::Kind::Screen, 0, 540, 960, 160});
        engine.Step();
        fade = engine.CreateObject("Fade")->AddComponent<CameraFade>();
    }
    void StepSeconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine.Step();
    }
    // The cover the window shows: the last quad of the UI canvas when it is the full black one.
    float DrawnCover() const {
        // Quads are drawn in order, so a cover over everything is the last one. Its alpha is the
        // darkness; with no such quad the answer is 0.
        const auto& q = ui.canvas().quads();
        return !q.empty() && q.back().color.x == 0.0f && q.back().pos[2].x == 540.0f ? q.back().color.w : 0.0f;
    }
    eng::Engine engine;
    eng::InputSystem input{engine};
    eng::UISystem ui{engine};
    CameraFade* fade = nullptr;
};

TEST_F(FadeTest, BlackThenLightIsBlackHalfWayAndClearAtTheEnd) {
    // The one second is split evenly: 0.5 s to black and 0.5 s back to light.
    fade->FadeBlackThenLight(1.0f);
    StepSeconds(0.25f);
    EXPECT_NEAR(DrawnCover(), 0.5f, 0.05f);  // half-way to black
    StepSeconds(0.27f);
    // The steps so far add up to 31 frames, just past the turning point at 30, so the cover is
    // still almost full.
    EXPECT_GT(DrawnCover(), 0.95f);
    StepSeconds(0.53f);
    EXPECT_FLOAT_EQ(DrawnCover(), 0.0f);
    EXPECT_FALSE(fade->coverShown);
    EXPECT_FALSE(fade->isRunning);
}

TEST_F(FadeTest, FinishIsReportedTheFrameAfterTheAlphaCrosses) {
    fade->FadeToBlack(0.3f);
    // Here -1 means not seen yet, so each loop keeps the first frame in which its condition held.
    int crossed = -1, finished = -1;
    // Forty frames are about 0.67 s, ample for a 0.3 s fade and the frame after it.
    for (int frame = 0; frame < 40; ++frame) {
        engine.Step();
        if (crossed < 0 && fade->alpha > 0.99f) crossed = frame;
        if (finished < 0 && !fade->isRunning) finished = frame;
    }
    EXPECT_EQ(finished, crossed + 1);
    EXPECT_FLOAT_EQ(DrawnCover(), 1.0f);  // held black until a fade to the scene comes
    fade->FadeToLight(0.3f);
    // Both marks are cleared, or the second search would keep the frames found for the fade to
    // black.
    crossed = finished = -1;
    for (int frame = 0; frame < 40; ++frame) {
        engine.Step();
        if (crossed < 0 && fade->alpha < 0.01f) crossed = frame;
        if (finished < 0 && !fade->isRunning) finished = frame;
    }
    EXPECT_EQ(finished, crossed + 1);
    EXPECT_FLOAT_EQ(DrawnCover(), 0.0f);
}

}  // namespace
