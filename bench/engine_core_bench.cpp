// Engine core benchmarks: a frame of 2,000 objects, 1,000 routines; allocations per frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

using namespace eng;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};

// Never returns, so a started Ticker stays in the scheduler until its host stops it or the engine
// goes away. Each resume adds one to the shared counter.
Routine Ticker(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}
}  // namespace

static void BM_Frame2000Objects(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 2000; ++i) e.CreateObject("o")->AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) e.Step();  // past Start and the first merges
    // Taken after the warm-up steps, so creating the 2,000 objects is not charged to the measured
    // frames.
    uint64_t a0 = bench::AllocCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        e.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame2000Objects);

static void BM_Start1000Routines(benchmark::State& state) {
    Engine e;
    auto* host = e.CreateObject("host")->AddComponent<Component>();
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) host->StartCoroutine(Ticker(&counter));
        e.Step();  // resume all once
        // Ticker never ends by itself: without this untimed stop, every iteration would leave
        // 1,000 more routines for the next Step to resume. After it, each iteration times 1,000
        // starts and one Step.
        state.PauseTiming();
        host->StopAllCoroutines();
        e.Step();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Start1000Routines);

static void BM_Resume1000Routines(benchmark::State& state) {
    Engine e;
    auto* host = e.CreateObject("host")->AddComponent<Component>();
    int counter = 0;
    for (int i = 0; i < 1000; ++i) host->StartCoroutine(Ticker(&counter));
    // This Step runs before the allocation baseline, so the timed loop measures only resumes of
    // the same 1,000 routines.
    e.Step();
    uint64_t a0 = bench::AllocCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        e.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocCount() - a0) / static_cast<double>(frames);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Resume1000Routines);

BENCHMARK_MAIN();
