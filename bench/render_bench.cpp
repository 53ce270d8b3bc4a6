// Renderer benchmarks on the busy street (60 buildings, 200 coins, 20 vehicles): building a
// render list per frame (allocations and batches counted), and whole frames drawn by the
// desktop renderer offscreen at 540 x 960 (frames per second and draw calls).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "alloc_counter.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "src/screens/demo_scene.h"
#ifdef RUNNER_HAVE_DESKTOP
#include "engine/platform/platform.h"
#endif

using namespace eng;

static void BM_RenderListBusyStreet(benchmark::State& state) {
    Log::SetConsoleQuiet(true);
    Engine e;
    BuildStreetBenchScene(e);
    for (int i = 0; i < 3; ++i) e.Step();
    const Camera* cam = Camera::main();
    if (!cam) {
        state.SkipWithError("the street has no main camera");
        return;
    }
    RenderList list;
    list.Build(*cam, 540, 960);  // first build sizes the buffers
    uint64_t a0 = bench::AllocCount();
    uint64_t n = 0;
    for (auto _ : state) {
        list.Build(*cam, 540, 960);
        benchmark::DoNotOptimize(list.batches().data());
        ++n;
    }
    state.counters["allocs/build"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(n);
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["instances"] = static_cast<double>(list.instances().size());
    state.counters["culled"] = static_cast<double>(list.culled);
}
BENCHMARK(BM_RenderListBusyStreet);

#ifdef RUNNER_HAVE_DESKTOP
// Whole frames: update, render list, GL drawing and the buffer swap, without vsync.
static void BM_DesktopFrameBusyStreet(benchmark::State& state) {
    Log::SetConsoleQuiet(true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display is used when the caller asks for one
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine e;
    InputSystem input(e);
    AudioMixer mixer(e);
    e.scenes().Register(100, "StreetBench", BuildStreetBenchScene);
    auto platform = MakeDesktopPlatform(e, input, mixer);
    PlatformConfig cfg;
    cfg.benchmark = true;
    std::string err;
    if (!platform || !platform->Open(cfg, err)) {
        state.SkipWithError(("no OpenGL context: " + err).c_str());
        return;
    }
    e.scenes().LoadScene(100);
    for (int i = 0; i < 5; ++i) e.Step();  // uploads and shader warm-up
    uint64_t a0 = bench::AllocCount();
    for (auto _ : state) e.Step();
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));  // items/s = frames per second
}
BENCHMARK(BM_DesktopFrameBusyStreet)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
#endif

BENCHMARK_MAIN();
