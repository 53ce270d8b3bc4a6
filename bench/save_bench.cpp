// Saving and loading a full player record: in memory, and through the save file on disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "src/save/data_helper.h"
#include "src/save/save_codec.h"

namespace {

// Every member set, every array at full length, every string present.
PlayerData FullRecord() {
    PlayerData d;
    d.coin = 123456;
    d.gem = 789;
    d.shopStartItems = {3, 1, 4, 1};
    d.hasBoughtSkates.assign(10, true);
    for (int i = 0; i < 10; ++i) d.skatesLv[i] = d.skatePatch[i] = i;
    d.chestTime = {std::string("2024-03-01 08:15:00"), std::string("2024-03-01 09:15:00"),
                   std::string("2024-03-02 10:00:00"), std::string("2024-03-03 00:00:00")};
    d.levelStar().assign(PlayerData::kLevelCount, 3);
    d.levelPlayCount().assign(PlayerData::kLevelCount, 1);
    d.lastMissionDate = "3/1/2024 8:15:00 AM";
    return d;
}

void BM_EncodeRecord(benchmark::State& state) {
    PlayerData d = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save_codec::Encode(d));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    std::string bytes = save_codec::Encode(FullRecord());
    std::string error;
    for (auto _ : state) {
        PlayerData d;
        if (!save_codec::Decode(bytes, d, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeRecord);

// A scratch data folder for the disk benchmarks, removed afterwards.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-save-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        eng::Application::SetPersistentDataPath(path);
        eng::Log::SetConsoleQuiet(true);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Temporary file, flush to disk, backup of the old file, rename, folder sync.
void BM_SaveToDisk(benchmark::State& state) {
    DataFolder folder;
    PlayerData d = FullRecord();
    for (auto _ : state)
        if (!DataHelper::Save(d)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    DataFolder folder;
    DataHelper::Save(FullRecord());
    for (auto _ : state) {
        std::optional<PlayerData> d = DataHelper::Load();
        if (!d) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
