// The runner's positioning steps for building mode and flight, and a revive during the roof fall.
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "tests/player/runner_fixture.h"

namespace {

// One landing from the roof: the x before the step, whether the track counts as raised, and the
// lane and ground height expected afterwards.
struct FloorCase {
    float x;
    bool raised;
    Position lane;
    float ground;
};

TEST_F(RunnerTest, LandingFromTheRoofPicksLaneAndGroundHeight) {
    // The landing steps 0.1 to the right before the lane is read from x.
    const FloorCase cases[] = {{0.85f, false, Position::Right, 0.0f},
                               {-1.1f, true, Position::Left, 13.28f},
                               {-0.95f, false, Position::Middle, 0.0f}};
    for (const auto& c : cases) {
        // The flag is copied into the lambda, so the static hook holds no reference to the loop
        // variable.
        PlayerController::trackIsRaised = [raised = c.raised] { return raised; };
        runner->transform().SetPosition({c.x, 30.0f, 100.0f});
        pc->FinishFloor();
        EXPECT_EQ(pc->positionStand, c.lane) << c.x;
        EXPECT_FLOAT_EQ(pc->lastYPos, c.ground);
        // The drop from 30 to 22.1 and the advance from 100 to 103.9 are the same for a raised and
        // a flat track; only lastYPos tells them apart.
        EXPECT_NEAR(Y(), 22.1f, 1e-4f);
        EXPECT_NEAR(Z(), 103.9f, 1e-4f);
    }
    // The hook is static and outlives the test, so it is cleared before another test can read it.
    PlayerController::trackIsRaised = nullptr;
}

TEST_F(RunnerTest, RoofFallStopsAtTheFloorHeight) {
    StopDriving();  // the building state drives the fall; no ground state may move the runner
    BuildingModeMgr* mgr = engine.CreateObject("BuildingModeMgr")->AddComponent<BuildingModeMgr>();
    struct {
        bool raised;
        float floor;
    } const cases[] = {{false, 8.3f}, {true, 21.58f}};
    for (const auto& c : cases) {
        PlayerController::trackIsRaised = [raised = c.raised] { return raised; };
        runner->transform().SetPosition({1.0f, c.floor + 10.0f, 50.0f});
        // Sixty frames are one second of falling, enough to cover the 10 units above the floor.
        for (int i = 0; i < 60; ++i) {
            pc->Fall();
            engine.Step();
        }
        // The raised floor is the flat one plus the 13.28 of a raised track: 8.3 + 13.28 = 21.58.
        EXPECT_NEAR(mgr->StartFloorHeight(), c.floor, 1e-4f);
        EXPECT_NEAR(Y(), c.floor - 0.001f, 1e-4f);
        EXPECT_LT(X(), 1.0f) << "no tilt: drawn back to the middle";
        EXPECT_TRUE(anim->IsPlay(AnimationType::Fall));
    }
    PlayerController::trackIsRaised = nullptr;
}

TEST_F(RunnerTest, ReviveDuringTheRoofFallEndsBuildingMode) {
    BuildingModeMgr* mgr = engine.CreateObject("BuildingModeMgr")->AddComponent<BuildingModeMgr>();
    mgr->isEnable = true;
    mgr->currentState = BuildingModeState::Fall;
    GlobalData::currentGameMode = GameMode::Building;
    runner->transform().SetPosition({0.0f, 20.0f, 80.0f});
    // The hit comes first so that Revive starts from a crash while the building mode is still in
    // its fall.
    Send(MsgType::HitOb);
    pc->Revive();
    EXPECT_EQ(Current(), StateID::Rock);
    EXPECT_EQ(mgr->currentState, BuildingModeState::GetGround);
    EXPECT_FALSE(mgr->isEnable);
    EXPECT_EQ(GlobalData::currentGameMode, GameMode::Running);
    EXPECT_FLOAT_EQ(Y(), 0.0f) << "put on the ground height the landing set";
    // The same 3.9 forward as in the landing test: 80 + 3.9.
    EXPECT_NEAR(Z(), 83.9f, 0.01f);
}

TEST_F(RunnerTest, FlightStepsMoveBetweenTheGroundAndTheSky) {
    StopDriving();  // the flight state drives these steps
    engine.CreateObject("Plane")->AddComponent<PlaneController>();
    // Starting on the right lane makes the move to the middle visible in both positionStand and X.
    PlaceOnLane(Position::Right);
    pc->StartFly();
    EXPECT_TRUE(PlaneController::instance->isUp);
    EXPECT_EQ(pc->positionStand, Position::Middle);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(pc->lastYPos, 100.5f);
    EXPECT_FLOAT_EQ(pc->characterController->radius(), 2.0f);
    // Read after StartFly, so the difference below is the rise of FinishSummonUp alone.
    float y = Y();
    pc->FinishSummonUp();
    EXPECT_FLOAT_EQ(Y(), y + 100.0f);
    runner->transform().SetPositionAxis(eng::Axis::Y, 90.0f);
    int frames = 0;
    // LerpToPosition returns true on arrival; the frame limit ends the loop if it never does.
    while (!pc->LerpToPosition() && frames < 600) {
        engine.Step();
        ++frames;
    }
    EXPECT_NEAR(Y(), 100.5f, 0.1f);
    EXPECT_LT(frames, 360) << "eases in over about a second";
    pc->positionStand = Position::Left;
    pc->currentSpeed = 12.0f;
    float z = Z();
    // No engine step runs between the calls, so each one uses the same frame time: 60 calls of
    // 1/60 s at speed 12 give 12 units. The left lane in flight lies at -4, further out than the
    // -1.8 on the ground.
    for (int i = 0; i < 60; ++i) pc->FlyMove();
    EXPECT_NEAR(X(), -4.0f, 0.01f);
    EXPECT_NEAR(Z() - z, 12.0f, 0.3f);
    pc->EndFly();
    EXPECT_FLOAT_EQ(pc->lastYPos, 0.0f);
    EXPECT_FLOAT_EQ(pc->characterController->radius(), 0.3f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

}  // namespace
