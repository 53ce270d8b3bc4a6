// How long the game takes to read its fourteen tables (goal: under 5 ms for all of them).
#include <benchmark/benchmark.h>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "src/data/csv_data.h"

namespace {
void Quiet() {
    eng::Log::SetConsoleQuiet(true);
    eng::Application::SetContentPath(DATA_BENCH_CONTENT_DIR);
}

void LoadAllTables(benchmark::State& state) {
    Quiet();
    for (auto _ : state) {
        CSVData data;
        int loaded = data.LoadAll();
        if (loaded != 14) state.SkipWithError("a table failed to load");
        benchmark::DoNotOptimize(data.missionData);
    }
}
BENCHMARK(LoadAllTables)->Unit(benchmark::kMillisecond);

// The largest table's parse alone, from memory, to tell parsing from file reading.
void ParseLevelTable(benchmark::State& state) {
    Quiet();
    std::string text;
    eng::Application::ReadFile(eng::Application::ContentFile("Assets/csv/mission.csv"), text);
    for (auto _ : state) benchmark::DoNotOptimize(CSVReader::ParseObjects<MissionData>(text));
}
BENCHMARK(ParseLevelTable)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
