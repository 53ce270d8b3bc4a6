// Run benchmarks: one headless frame of a live run of scene 1 (run controller, runner and its
// state machine, missions, statistics, physics), with heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/anim/animation.h"
#include "engine/core/app_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_scene.h"

namespace {
// A live run: the scene built, the opening sequence over, the runner running.
struct LiveRun {
    explicit LiveRun(GameMode mode, int level) {
        eng::Log::SetConsoleQuiet(true);
        dir = (std::filesystem::temp_directory_path() / "runner-run-bench").string();
        std::filesystem::create_directories(dir);
        eng::Application::SetPersistentDataPath(dir);
        eng::Application::SetConfigPath(dir);
        GlobalData::startGameMode = mode;
        GlobalData::SelectedLevelIndex = level;
        engine.scenes().Register(1, "Game", BuildRunScene);
        engine.scenes().LoadScene(1);
        for (int i = 0; i < 600 && !(GameController::instance && GameController::instance->hasStart); ++i)
            engine.Step();
        for (int i = 0; i < 600; ++i) engine.Step();  // past the start-item offer
    }
    ~LiveRun() { std::filesystem::remove_all(dir); }

    eng::Engine engine;
    eng::InputSystem input{engine};
    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    std::string dir;
};

void RunFrames(benchmark::State& state, GameMode mode, int level) {
    LiveRun run(mode, level);
    if (!GameController::instance || !GameController::instance->hasStart) {
        state.SkipWithError("the run did not start");
        return;
    }
    uint64_t a0 = bench::AllocCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        run.engine.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(frames);
}
}  // namespace

// About 5 minutes of game time: the runner stays on the scene's ground.
static void BM_RunFrameLevel(benchmark::State& state) { RunFrames(state, GameMode::Running, 3); }
BENCHMARK(BM_RunFrameLevel)->Iterations(18000)->Unit(benchmark::kMicrosecond);

static void BM_RunFrameEndless(benchmark::State& state) { RunFrames(state, GameMode::EndlessMode, 2); }
BENCHMARK(BM_RunFrameEndless)->Iterations(18000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
