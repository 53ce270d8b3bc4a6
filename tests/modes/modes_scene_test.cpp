// The tower and the flights in the run scene over a plain library: every phase in order, the
// fade and the elevator's timing, tilt steering and the landing lane, the bonus flight's
// heights, speed, clouds and lanes, what a revive does to either mode, and a flying level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../run/run_test_support.h"
#include "engine/anim/animation.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/fsm/state_id.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/modes/player_fly_state.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/run/quality_manager.h"
#include "src/track/data_manager.h"
#include "src/track/scene_manager.h"

namespace {

// Sets nothing but the length, so the rest of the pattern keeps its defaults and the tests depend
// on distances alone.
ItemPattern Plain(float length) {
    ItemPattern p;
    p.length = length;
    return p;
}

class ModesScene : public RunTest {
protected:
    // The base fixture goes first. The fixed seed makes the scene's random picks repeat from run
    // to run, and the library is handed over before any scene loads.
    void SetUp() override {
        RunTest::SetUp();
        eng::Random::InitState(7);
        lib.runningModes = {Plain(60.0f), Plain(50.0f)};
        lib.buildingTop = {Plain(60.0f)};
        lib.buildingModes = {Plain(100.0f)};
        lib.flyModes = {Plain(200.0f), Plain(240.0f)};
        lib.flyBonusModes = {Plain(300.0f)};
        DataManager::UseLibrary(&lib);
        engine.scenes().Register(1, "Game", BuildRunScene);
    }
    // DataManager was given a pointer to this fixture's own lib, so it is dropped here, before the
    // members are destroyed. The quality settings are static and would otherwise carry over into
    // the next test.
    void TearDown() override {
        DataManager::UseLibrary(nullptr);
        QualityManager::Reset();
        RunTest::TearDown();
    }
    // A level run over `modes` (level 10: random picks, so [1, 120] alternates), live and running.
    void Start(std::vector<int> modes, GameMode mode = GameMode::Running, int buildingMission = 8) {
        MissionData row = LevelRow(buildingMission, 900000, 8, 900001, 8, 900002, 9.0f);
        // The row's scene number differs for a flying level, but both kinds of level load through
        // scene 1, the only one registered here.
        row.scene = mode == GameMode::FLy ? 2 : 1;
        row.mode = std::move(modes);
        SetLevel(10, row);
        GlobalData::startGameMode = mode;
        GlobalData::SelectedLevelIndex = 10;
        engine.scenes().LoadScene(1);
        // Taken again after each load, because the controller belongs to the scene just built.
        gc = GameController::instance;
        ASSERT_NE(gc, nullptr);
        StateID live = mode == GameMode::FLy ? StateID::Fly : StateID::Rock;
        // Waits at most 900 steps, 15 seconds at 60 steps a second, until the run has started, the
        // runner is in the state its mode calls for and it has moved past z 5. Tests can then send
        // messages without landing in the opening.
        for (int i = 0; i < 900 && !(gc->hasStart && State() == live && Z() > 5.0f); ++i) engine.Step();
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // needs the helper to return void.
        ASSERT_EQ(State(), live);
    }
    PlayerController& Runner() { return *gc->playerController; }
    StateID State() { return Runner().fsm.CurrentStateID(); }
    eng::Vec3 Pos() { return Runner().transform().position(); }
    float Z() { return Pos().z; }
    BuildingModeMgr& Tower() { return *BuildingModeMgr::instance; }
    FlyModeManager& Fly() { return *FlyModeManager::instance(); }
    StateID CamState() { return CameraController::instance->fsm.CurrentStateID(); }
    // Valid only while the runner is in its flying state. In any other state the cast gives null,
    // and the read goes through it.
    FlyState Phase() { return dynamic_cast<PlayerFlyState*>(Runner().fsm.CurrentState())->state; }
    // Steps the engine until done() holds or the time runs out, at 60 steps a second, so 0.5 is 30
    // steps. The check comes before each step, so a condition that already holds costs no frame,
    // and once more after the last. With a predicate that is always false it is a plain wait, and
    // the result is ignored.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            engine.Step();
        }
        return done();
    }
    // The tilt that the fall reads as force f (the run's sensitivity squares and scales it).
    void Tilt(float f) {
        // Inverts f = sensitivity * x * x: the root gives the size of x, and the sign is put back
        // afterwards because squaring loses it. The second axis completes a vector of length one,
        // so |f| must not exceed the sensitivity, or its root would be of a negative number.
        float x = std::sqrt(std::fabs(f) / gc->controlSensitivity) * (f < 0.0f ? -1.0f : 1.0f);
        input.Push({eng::InputEvent::Kind::Accel, 0, x, -std::sqrt(1.0f - x * x), 0.0f});
    }

    // Both systems are built on the inherited engine, which is constructed before these members
    // and outlives them.
    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    PatternLibrary lib;
    GameController* gc = nullptr;
};

// ---- the tower ----

struct TiltCase {
    float force;
    AnimationType clip;
    // Degrees about z. It is eight times the force in the gentle cases (0.3 gives 2.4) and zero in
    // the strong ones, where a sideways clip plays instead.
    float roll;
    float drift;  // x the fall heads for
    Position lane;
};

class TowerTilt : public ModesScene, public ::testing::WithParamInterface<TiltCase> {};

// Follows one visit to the tower frame by frame, steers once during the fall, then checks the
// recorded phases, the timing and the state left behind on the street.
TEST_P(TowerTilt, GoesThroughEveryPhaseOnceAndLandsOnTheLaneItSteeredTo) {
    const TiltCase c = GetParam();
    Start({1, 120});
    ASSERT_TRUE(StepUntil([&] { return Tower().isEnable; }, 60.0f)) << "the tower was never reached";
    // Seeded with the phase already under way, then extended only on a change. A skipped, repeated
    // or reordered phase therefore makes the final comparison fail.
    std::vector<BuildingModeState> phases{Tower().currentState};
    const float door = Tower().playerInPos->position().z;
    CameraFade* fade = UIManager::instance()->cameraFade;
    int fades = 0;
    float fadeAt = 0.0f, inElevator = 0.0f, outElevator = 0.0f;
    bool wasFading = fade->isRunning, tilted = false;
    for (int i = 0; i < 60 * 60 && Tower().isEnable; ++i) {
        engine.Step();
        BuildingModeState s = Tower().currentState;
        // The step may have ended the visit, and a phase read after that must not be recorded.
        if (!Tower().isEnable) break;
        if (s != phases.back()) {
            phases.push_back(s);
            if (s == BuildingModeState::InElevator) inElevator = eng::Time::time();
            if (s == BuildingModeState::OutElevator) outElevator = eng::Time::time();
        }
        // Counts only the frame in which the fade begins, since isRunning stays true for as long
        // as it lasts.
        if (fade->isRunning && !wasFading && s == BuildingModeState::EnterBuilding) {
            ++fades;
            fadeAt = Z();
        }
        wasFading = fade->isRunning;
        if (s == BuildingModeState::Fall && !tilted) {
            // Tilts once, then steps on inside this loop until the runner is within 20 of the
            // start floor's height. By then the clip, the roll and the sideways drift have had
            // time to settle.
            Tilt(c.force);
            tilted = true;
            StepUntil([&] { return Pos().y < Tower().StartFloorHeight() + 20.0f; }, 5.0f);
            EXPECT_TRUE(Runner().playerAnimation->IsPlay(c.clip));
            // Euler angles may come back as 357.6 for a roll of -2.4. The remainder brings both
            // into the range from -180 to 180 before comparing.
            EXPECT_NEAR(std::remainder(Runner().transform().eulerAngles().z, 360.0f), c.roll, 0.05f);
            EXPECT_NEAR(Pos().x, c.drift, 0.1f);
        }
    }
    using S = BuildingModeState;
    EXPECT_EQ(phases, (std::vector<S>{S::EnterBuilding, S::MoveToElevator, S::InElevator, S::OutElevator, S::BuildingTop,
                                      S::JumpDown, S::Fall, S::GetGround}));
    EXPECT_EQ(fades, 1);
    // Half a second at a walking speed of 5 puts the start of the fade 2.5 short of the door.
    EXPECT_NEAR(fadeAt, door - 0.5f * 5.0f, 0.2f) << "half a second of walking before the door";
    // 0.5 s, three 1.5 s turns of the lights less the last, the doors' second and a frame.
    EXPECT_NEAR(outElevator - inElevator, 4.5f, 0.1f);
    EXPECT_EQ(State(), StateID::Rock);
    EXPECT_EQ(Runner().positionStand, c.lane);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Running);
    EXPECT_EQ(CamState(), StateID::CamFollowOnGround);
    EXPECT_NEAR(Pos().y, 0.4f, 0.05f) << "set down on the street";
    EXPECT_EQ(gc->playerState->buildingCnt, 1);
    // Three more seconds show that the visit is counted once, not again on later frames, and that
    // the runner settles from 0.4 to street level.
    StepUntil([&] { return false; }, 3.0f);
    EXPECT_EQ(gc->playerState->buildingCnt, 1);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    EXPECT_FALSE(SceneManager::instance->buildingMode);
    EXPECT_TRUE(record->playerData->hasShowJumpBuilding) << "the first fall showed the tutorial";
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

// Drift is three times the force: 0.7 gives 2.1 and 0.3 gives 0.9. The gentle cases are not mirror
// images: 0.9 lands on the right lane, while -0.9 still lands on the middle one.
INSTANTIATE_TEST_SUITE_P(Tilts, TowerTilt,
                         ::testing::Values(TiltCase{0.7f, AnimationType::FallRight, 0.0f, 2.1f, Position::Right},
                                           TiltCase{0.3f, AnimationType::Fall, 2.4f, 0.9f, Position::Right},
                                           TiltCase{-0.3f, AnimationType::Fall, -2.4f, -0.9f, Position::Middle},
                                           TiltCase{-0.7f, AnimationType::FallLeft, 0.0f, -2.1f, Position::Left}));

TEST_F(ModesScene, ACrashInTheFallRevivesOnTheStreetWithBuildingModeOver) {
    record->playerData->hasShowJumpBuilding = true;  // not the first fall: no tutorial
    Start({1, 120});
    ASSERT_TRUE(StepUntil([&] { return Tower().isEnable && Tower().currentState == BuildingModeState::Fall; }, 90.0f));
    // With the tutorial already marked as shown, the fall runs at normal speed from its start.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    StepUntil([&] { return false; }, 0.5f);
    // The crash is sent as a message, so the test needs no obstacle in the library.
    Runner().OnMessage(MsgType::HitOb);
    ASSERT_EQ(State(), StateID::Die);
    StepUntil([&] { return false; }, 0.5f);
    gc->Revive();
    EXPECT_FALSE(Tower().isEnable);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Running);
    EXPECT_EQ(CamState(), StateID::CamFollowOnGround);
    EXPECT_FALSE(SceneManager::instance->buildingMode);
    // Running again may take a moment after a revive from the fall, so up to two seconds are
    // allowed. The later check shows that the state then holds.
    EXPECT_TRUE(StepUntil([&] { return State() == StateID::Rock; }, 2.0f));
    StepUntil([&] { return false; }, 2.0f);
    EXPECT_EQ(State(), StateID::Rock);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    EXPECT_EQ(gc->playerState->buildingCnt, 0) << "a crashed tower is not a completed one";
}

struct LowCase {
    int buildingMission;
    // The mode number looked for: 120 is the tower, and 1 stands for a run without one.
    int expected;
};

class LowQualityTower : public ModesScene, public ::testing::WithParamInterface<LowCase> {};

TEST_P(LowQualityTower, IsLaidOnlyWhenTheLevelAsksForATower) {
    // Set before Start so that the scene is built under low quality.
    QualityManager::currentQuality = Quality::Low;
    QualityManager::hasInit = true;
    Start({1, 120}, GameMode::Running, GetParam().buildingMission);
    SceneManager* sm = SceneManager::instance;
    // The level alternates between 1 and 120, so the segments from index 1 to 3 must include a
    // tower if towers are laid at all.
    for (int i = 0; i < 60 * 30 && sm->laidSegments < 4; ++i) engine.Step();
    bool sawTower = false;
    // LaidAt can give null for an index, so it is tested before the mode is read.
    for (int i = 1; i < sm->laidSegments; ++i) sawTower |= sm->LaidAt(i) && sm->LaidAt(i)->mode == 120;
    EXPECT_EQ(sawTower, GetParam().expected == 120);
    if (GetParam().expected == 120) {
        EXPECT_TRUE(StepUntil([&] { return Tower().isEnable; }, 60.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, LowQualityTower, ::testing::Values(LowCase{3, 120}, LowCase{8, 1}));

// ---- the bonus flight ----

TEST_F(ModesScene, ABonusFlightRisesCruisesOverTheCloudsAndComesDownCounted) {
    Start({1, 2});
    // Read before the flight starts, with no step in between, so the first cloud can be compared
    // with it almost exactly.
    const float camZ = CameraController::instance->transform().position().z;
    ASSERT_TRUE(Fly().StartFlyMode());
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::FLy);
    EXPECT_FALSE(Fly().StartFlyMode()) << "a second pickup in the air starts nothing";
    EXPECT_EQ(Phase(), FlyState::Up);
    // The floor: ten clouds from the camera's z, 30 apart, under the flight.
    ASSERT_EQ(Fly().CloudCount(), 10);
    EXPECT_NEAR(Fly().activeCloudQueue.Top()->transform().position().z, camZ, 1e-3f);
    EXPECT_NEAR(Fly().activeCloudQueue.CheckObj(1)->transform().position().z, camZ + 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Fly().activeCloudQueue.Top()->transform().position().y, 95.5f);
    ASSERT_TRUE(StepUntil([&] { return Phase() == FlyState::Mid; }, 6.0f));
    EXPECT_NEAR(Pos().y, 100.5f, 0.1f);
    EXPECT_FLOAT_EQ(Runner().currentSpeed, Runner().gameSpeed + 20.0f);
    // The sky lanes.
    struct LaneStep {
        MsgType m;
        float x;
    };
    // The order matters, as each move starts from the lane the last one reached: middle to -4,
    // back to 0, then on to 4.
    for (LaneStep s : {LaneStep{MsgType::Left, -4.0f}, LaneStep{MsgType::Right, 0.0f}, LaneStep{MsgType::Right, 4.0f}}) {
        Runner().OnMessage(s.m);
        StepUntil([&] { return false; }, 0.5f);
        EXPECT_NEAR(Pos().x, s.x, 0.01f);
    }
    // Recycled as the camera passes: always ten, none more than 30 behind the camera.
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        float cz = CameraController::instance->transform().position().z;
        ASSERT_EQ(Fly().CloudCount(), 10);
        // One spacing of 30 plus half a unit of slack for the frame in which a cloud is moved on.
        ASSERT_GT(Fly().activeCloudQueue.Top()->transform().position().z, cz - 30.5f);
    }
    EXPECT_EQ(gc->playerState->superFlyCnt, 0) << "not before the flight is over";
    ASSERT_TRUE(StepUntil([&] { return State() == StateID::Rock; }, 15.0f));
    EXPECT_EQ(gc->playerState->superFlyCnt, 1);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Running);
    EXPECT_EQ(CamState(), StateID::CamFollowOnGround);
    EXPECT_EQ(Fly().CloudCount(), 0);
    EXPECT_FALSE(PlaneController::instance->plane->activeSelf());
    StepUntil([&] { return false; }, 1.0f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    // The last sky lane was the right one, yet the landing puts the runner in the middle.
    EXPECT_EQ(Runner().positionStand, Position::Middle);
}

TEST_F(ModesScene, ABonusFlightFromTheRaisedTrackFliesAndCloudsHigher) {
    Start({1, 2});
    SceneManager::instance->isOnSlope = false;  // out of step with where the runner is
    // Moved by hand with no step before the flight starts, so the height is still 13.3 while the
    // flag says otherwise. StartFlyMode has to correct the flag.
    Runner().transform().SetPositionAxis(eng::Axis::Y, 13.3f);
    ASSERT_TRUE(Fly().StartFlyMode());
    EXPECT_TRUE(SceneManager::instance->isOnSlope);
    // This is 95.5 + 13.28, and the cruising height below is 100.5 + 13.28. Both rise by the same
    // fixed amount, not by the runner's own 13.3.
    EXPECT_FLOAT_EQ(Fly().activeCloudQueue.Top()->transform().position().y, 108.78f);
    ASSERT_TRUE(StepUntil([&] { return Phase() == FlyState::Mid; }, 6.0f));
    EXPECT_NEAR(Pos().y, 113.78f, 0.1f);
}

TEST_F(ModesScene, AFlightEndedWhileRisingStillLandsOnTheStreet) {
    Start({1, 2});
    ASSERT_TRUE(Fly().StartFlyMode());
    engine.Step();
    // Ended one frame into the rise, far below cruising height. The lowest point is tracked all
    // the way down, so a dip through the street is caught even if the runner recovers.
    Fly().EndFlyMode();
    float lowest = Pos().y;
    for (int i = 0; i < 60 * 10 && State() != StateID::Rock; ++i) {
        engine.Step();
        lowest = std::min(lowest, Pos().y);
    }
    EXPECT_EQ(State(), StateID::Rock);
    EXPECT_GE(lowest, -0.01f);
    StepUntil([&] { return false; }, 1.0f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
}

class BonusFlightCrash : public ModesScene, public ::testing::WithParamInterface<FlyState> {};

// Crashes 0.2 seconds into the given phase, either cruising or coming down, and expects the revive
// to end the flight at once, with no step in between.
TEST_P(BonusFlightCrash, RevivesOnTheStreetWithTheFlightOverAndUncounted) {
    Start({1, 2});
    ASSERT_TRUE(Fly().StartFlyMode());
    ASSERT_TRUE(StepUntil([&] { return Phase() == GetParam(); }, 15.0f));
    StepUntil([&] { return false; }, 0.2f);
    Runner().OnMessage(MsgType::HitOb);
    ASSERT_EQ(State(), StateID::Die);
    StepUntil([&] { return false; }, 0.5f);
    gc->Revive();
    EXPECT_EQ(State(), StateID::Rock);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Running);
    EXPECT_EQ(CamState(), StateID::CamFollowOnGround);
    EXPECT_FALSE(Fly().working());
    EXPECT_FALSE(PlaneController::instance->plane->activeSelf());
    StepUntil([&] { return false; }, 12.0f);  // past the flight's planned end
    EXPECT_EQ(State(), StateID::Rock);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    // A camera still following the clouds would be far above this.
    EXPECT_LT(CameraController::instance->transform().position().y, 3.0f);
    EXPECT_EQ(gc->playerState->superFlyCnt, 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, BonusFlightCrash, ::testing::Values(FlyState::Mid, FlyState::Down));

// On the roof the request must be refused outright: the mode stays Building and no clouds are
// made.
TEST_F(ModesScene, NoFlightStartsFromTheRoof) {
    Start({1, 120});
    ASSERT_TRUE(StepUntil([&] { return Tower().isEnable && Tower().currentState == BuildingModeState::BuildingTop; }, 90.0f));
    EXPECT_FALSE(Fly().StartFlyMode());
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Building);
    EXPECT_EQ(Fly().CloudCount(), 0);
}

// ---- a flying level ----

TEST_F(ModesScene, AFlyingLevelFliesFromStartToEndWithoutTouchingDown) {
    Start({200, 201}, GameMode::FLy);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::FLy) << "kept whatever the order the scene made its objects in";
    EXPECT_FALSE(Fly().StartFlyMode()) << "a pickup in a flying level starts nothing";
    // A full minute checked on every frame, so even a brief touchdown or change of state fails.
    for (int i = 0; i < 60 * 60; ++i) {
        engine.Step();
        ASSERT_EQ(State(), StateID::Fly);
        ASSERT_NEAR(Pos().y, 100.5f, 0.01f) << "frame " << i;
        ASSERT_EQ(Fly().CloudCount(), 10);
    }
    // The flight patterns are 200 and 240 long, so passing 400 takes more than one of them and
    // crosses a seam in the air.
    EXPECT_GT(Z(), 400.0f);
    EXPECT_EQ(CamState(), StateID::CamFollowOnCloud);
    EXPECT_TRUE(PlaneController::instance->plane->activeSelf());
    // A crash and a revive keep it in the air.
    Runner().OnMessage(MsgType::HitOb);
    StepUntil([&] { return false; }, 0.5f);
    gc->Revive();
    // Unlike a bonus flight, a flying level revives straight back into flight, at the same height.
    EXPECT_EQ(State(), StateID::Fly);
    StepUntil([&] { return false; }, 1.0f);
    EXPECT_NEAR(Pos().y, 100.5f, 0.01f);
}

}  // namespace
