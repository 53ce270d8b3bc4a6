// The drone following the runner: its height stays through a jump, and after falling behind
// (a trick's landing, a revive) it closes in to its place instead of trailing for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runner_fixture.h"
#include "src/player/pet.h"

namespace {

class DroneTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        eng::GameObject* go = engine.Find("Pet");
        ASSERT_NE(go, nullptr);
        pet = go->GetComponent<Pet>();
        ASSERT_NE(pet, nullptr);
        StepSeconds(1.0f);
    }
    eng::Vec3 Drone() const { return pet->transform().position(); }
    Pet* pet = nullptr;
};

TEST_F(DroneTest, KeepsItsHeightWhileTheRunnerJumps) {
    float y = Drone().y;
    EXPECT_NEAR(y, pc->lastYPos + pet->offset.y, 0.01f);
    Send(MsgType::Up);
    float highest = Y();
    for (int i = 0; i < 50; ++i) {
        Step();
        highest = std::max(highest, Y());
        EXPECT_NEAR(Drone().y, y, 0.01f);  // ground contact jitters by a hair; the jump is over 1
    }
    EXPECT_GT(highest, 1.0f);
}

TEST_F(DroneTest, KeepsPaceAndClosesInAfterFallingBehind) {
    EXPECT_NEAR(Drone().z, Z() + pet->offset.z, 1e-3f);
    // The runner lands a trick 10 ahead: the drone eases back into its place while running on.
    runner->transform().AddPositionAxis(eng::Axis::Z, 10.0f);
    Step();
    EXPECT_GT(Z() + pet->offset.z - Drone().z, 5.0f);
    StepSeconds(3.0f);
    EXPECT_NEAR(Drone().z, Z() + pet->offset.z, 0.31f);
    // Leaning into a lane change: the drone lags sideways and banks towards the move.
    Send(MsgType::Right);
    StepSeconds(0.1f);
    EXPECT_LT(Drone().x, X() + pet->offset.x);
    EXPECT_GT(pet->transform().eulerAngles().z, 0.5f);
}

}  // namespace

namespace {
TEST(DroneInAFlightLevel, IsSwitchedOffAndOnInOtherRuns) {
    for (GameMode mode : {GameMode::FLy, GameMode::Running, GameMode::EndlessMode}) {
        GlobalData::Reset();
        GlobalData::startGameMode = mode;
        eng::Engine engine;
        eng::GameObject* go = BuildPet(engine);
        EXPECT_EQ(go->activeSelf(), mode != GameMode::FLy);
    }
    GlobalData::Reset();
}
}  // namespace
