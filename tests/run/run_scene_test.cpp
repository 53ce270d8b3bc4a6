// Scene 1 headless: the runner starts, runs faster on the ramp, obeys scripted swipes, dies
// on a crash message and comes back on a revive.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics.h"
#include "run_test_support.h"
#include "src/fsm/state_id.h"
#include "src/player/player_controller.h"
#include "src/screens/game_win.h"
#include "src/track/world_shift.h"

namespace {
// Runs the whole scene without a display, with physics and animation attached, and judges it by
// the runner's state, position and speed. Load picks the mode, builds the scene and steps until
// the runner is in Rock, its plain running state. From there the tests push swipes or messages and
// step frames until the effect should show. Time moves only through those steps, so waits are
// counted in game seconds, not real ones.
class SceneTest : public RunTest {
protected:
    // Loads scene 1 for `level` (0: endless) and runs until the run is live.
    void Load(int level, float basicSpeed = 9.0f, GameMode mode = GameMode::Running) {
        if (level == 0) {
            GlobalData::startGameMode = GameMode::EndlessMode;
        } else {
            GlobalData::startGameMode = mode;
            GlobalData::SelectedLevelIndex = level;
            // The targets start at 900000, far out of reach, so no mission ends the run while a
            // test watches it.
            SetLevel(level, LevelRow(8, 900000, 8, 900001, 8, 900002, basicSpeed));
        }
        engine.scenes().Register(1, "Game", BuildRunScene);
        engine.scenes().LoadScene(1);
        // Read right after LoadScene, which has to have built the scene by the time it returns.
        gc = GameController::instance;
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(gc->playerController, nullptr);
        // Limited to 600 frames, so a run that never starts fails at the assertion below instead
        // of hanging.
        for (int i = 0; i < 600 && !gc->hasStart; ++i) engine.Step();
        ASSERT_TRUE(gc->hasStart);
        StepSeconds(1.0f);
        // The run opens over a trick ramp; the tests start once the runner runs plainly.
        for (int i = 0; i < 600 && State() != StateID::Rock; ++i) engine.Step();
    }
    PlayerController& Runner() { return *gc->playerController; }
    StateID State() { return Runner().fsm.CurrentStateID(); }
    void Swipe(eng::Gesture::Kind kind) {
        // Each entry pairs a frame offset with an event. Frames are stepped up to the offset
        // before the event is pushed, so events with equal offsets share a frame.
        auto events = eng::Gesture::Expand(kind, 0, 720, 1280);
        int frame = 0;
        for (auto& [offset, ev] : events) {
            while (frame < offset) {
                engine.Step();
                ++frame;
            }
            input.Push(ev);
        }
        // The last event is still in the queue here and needs one more frame to be seen.
        engine.Step();
    }
    // Steps until `done` holds or `seconds` pass; true when it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // 60 frames make a second. The condition is tested before each step, so one that already
        // holds costs no frame.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            engine.Step();
        }
        return done();
    }

    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    GameController* gc = nullptr;
};

TEST_F(SceneTest, EndlessSpeedRampsByOneEveryThirtySecondsUpToTwenty) {
    Load(0);
    float t0 = gc->gameStartTime;
    // The speed is 9 plus one for each full 30 seconds: 10 steps by 329.8 give 19, the 11th at 330
    // gives 20, and then it stays. Times must rise down the list, since the clock can't be turned
    // back.
    struct Check {
        float at, speed;
    } checks[] = {{29.8f, 9}, {30.2f, 10}, {60.2f, 11}, {329.8f, 19}, {330.2f, 20}, {335.0f, 20}};
    // After 335 seconds even the first speed of 9 covers about 3015 units. The distance bound of
    // 2900 therefore holds without counting on the faster steps, and it adds the world's shift
    // because the scene is moved back during the run.
    for (const Check& c : checks) {
        while (eng::Time::time() - t0 < c.at) engine.Step();
        EXPECT_FLOAT_EQ(gc->gameSpeed(), c.speed) << "at " << c.at;
    }
    // The runner takes up a new speed only when it enters its running state again.
    EXPECT_GT(Runner().transform().position().z + world_shift::OffsetZ(), 2900.0f);
}

TEST_F(SceneTest, LevelStartSpeedAboveTheCapDropsToTwentyAtTheFirstStep) {
    Load(3, 25.0f);
    float t0 = gc->gameStartTime;
    while (eng::Time::time() - t0 < 29.8f) engine.Step();
    // The cap applies only when a step is taken, so 25 lasts for the first 30 seconds.
    EXPECT_FLOAT_EQ(gc->gameSpeed(), 25.0f);
    while (eng::Time::time() - t0 < 30.2f) engine.Step();
    EXPECT_FLOAT_EQ(gc->gameSpeed(), 20.0f);
}

TEST_F(SceneTest, FlightLevelKeepsItsStartSpeed) {
    Load(3, 12.0f, GameMode::FLy);
    // Long enough for two steps, which would have made the speed 14.
    StepSeconds(65.0f);
    EXPECT_FLOAT_EQ(gc->gameSpeed(), 12.0f);
}

TEST_F(SceneTest, SwipesSteerTheRunner) {
    Load(0);
    ASSERT_EQ(State(), StateID::Rock);
    // Taken before the swipe, whose own frames already carry the runner forward.
    float z0 = Runner().transform().position().z;
    Swipe(eng::Gesture::Kind::SwipeLeft);
    EXPECT_EQ(Runner().positionStand, Position::Left);
    StepSeconds(0.5f);
    // The left lane lies at x = -1.8, and half a second is enough to reach it. At speed 9 the
    // runner also covers about 4.5 units in that time.
    EXPECT_NEAR(Runner().transform().position().x, -1.8f, 0.05f);
    EXPECT_GT(Runner().transform().position().z, z0 + 4.0f);

    Swipe(eng::Gesture::Kind::SwipeUp);
    EXPECT_TRUE(StepUntil([&] { return Runner().transform().position().y > 1.0f; }, 0.6f));
    EXPECT_TRUE(StepUntil([&] { return State() == StateID::Rock; }, 2.0f));

    Swipe(eng::Gesture::Kind::SwipeDown);
    // The state has changed by the end of the swipe, with no extra wait.
    EXPECT_EQ(State(), StateID::Down);
    EXPECT_TRUE(StepUntil([&] { return State() == StateID::Rock; }, 2.0f));
}

TEST_F(SceneTest, FingerDownBeforeTheStartIsIgnoredUntilLifted) {
    input.Push({eng::InputEvent::Kind::Down, 0, 360, 640, 0});  // lands in the first frame
    Load(0);
    // 160 pixels to the left would be a swipe, but the touch began before the run was live, so the
    // runner keeps its lane.
    input.Push({eng::InputEvent::Kind::Move, 0, 200, 640, 0});
    StepSeconds(0.5f);
    EXPECT_EQ(Runner().positionStand, Position::Middle);
    input.Push({eng::InputEvent::Kind::Up, 0, 200, 640, 0});
    engine.Step();
    Swipe(eng::Gesture::Kind::SwipeRight);
    EXPECT_EQ(Runner().positionStand, Position::Right);
}

TEST_F(SceneTest, SwipesAreLostWhileInvincible) {
    Load(0);
    Runner().invincible(true);
    Swipe(eng::Gesture::Kind::SwipeRight);
    StepSeconds(0.5f);
    EXPECT_EQ(Runner().positionStand, Position::Middle);
    Runner().invincible(false);
    StepSeconds(0.5f);
    EXPECT_EQ(Runner().positionStand, Position::Middle);  // not replayed
}

TEST_F(SceneTest, CrashKillsAndReviveRuns) {
    Load(0);
    UIManager* ui = UIManager::instance();
    // The message goes straight to the runner, so no obstacle has to be placed and met.
    Runner().OnMessage(MsgType::HitOb);
    EXPECT_EQ(State(), StateID::Die);
    float z = Runner().transform().position().z;
    // The revive window comes up a moment after the death, not on the same frame.
    StepSeconds(0.4f);
    EXPECT_EQ(ui->currentWin, ui->saveMeWin);
    StepSeconds(1.0f);
    // A live runner would cover about 9 units in this second.
    EXPECT_NEAR(Runner().transform().position().z, z, 1.0f);  // the dead stay put
    gc->Revive();
    EXPECT_EQ(ui->currentWin, ui->gameWin);
    // The runner is not back in Rock at once; the revive has its own time before plain running.
    EXPECT_TRUE(StepUntil([&] { return State() == StateID::Rock; }, 3.0f));
    StepSeconds(1.0f);
    EXPECT_GT(Runner().transform().position().z, z + 4.0f);
}
TEST_F(SceneTest, TraceCarriesTheRunFields) {
    // The process id keeps test processes that run side by side from writing to the same file.
    std::string path = std::filesystem::temp_directory_path() / ("runner-trace-" + std::to_string(::getpid()));
    auto trace = std::make_unique<eng::TraceWriter>();
    ASSERT_TRUE(trace->Open(path));
    engine.SetTrace(std::move(trace));
    Load(0);
    // Done before reading, or the last lines might not be in the file yet.
    engine.SetTrace(nullptr);  // flushes and closes
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    std::filesystem::remove(path);
    // Each line is a JSON object of its own. The last one was written after the run went live, so
    // it must show Rock and the start speed of 9.
    nlohmann::json j = nlohmann::json::parse(last);
    for (const char* key : {"pos", "lane", "state", "clip", "clipTime", "speed", "score", "coins", "multiply",
                            "progress", "hasStart", "hasFinishedMission", "hasStopGame"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["state"], "Rock");
    EXPECT_EQ(j["hasStart"], true);
    EXPECT_FLOAT_EQ(j["speed"].get<float>(), 9.0f);
    EXPECT_GT(j["pos"][2].get<float>(), 1.0f);
    EXPECT_FALSE(j["clip"].get<std::string>().empty());
}
}  // namespace
