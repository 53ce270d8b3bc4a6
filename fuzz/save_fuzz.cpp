// libFuzzer target for the save file reader: any bytes are refused with a reason or read as a
// record that writes back and reads again unchanged.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/save/nrbf.h"
#include "src/save/save_codec.h"

namespace {
// Seeds that reach deep into the format: a new record and one with every kind filled in.
void WriteSeeds(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    PlayerData rich;
    rich.coin = -7;
    rich.chestTime = {std::string("2024-01-01 00:00:00"), std::nullopt, std::string(),
                      std::string("\xC3\xA9")};
    rich._levelStar.emplace(PlayerData::kLevelCount, 3);
    rich._levelPlayCount.emplace(PlayerData::kLevelCount, 1);
    rich.lastMissionDate = "1/1/2024 12:00:00 AM";
    std::ofstream(folder + "/new", std::ios::binary) << save_codec::Encode(PlayerData{});
    std::ofstream(folder + "/rich", std::ios::binary) << save_codec::Encode(rich);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("SAVE_FUZZ_SEEDS"); folder && *folder) WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PlayerData record;
    std::string error;
    if (!save_codec::Decode(bytes, record, error)) {
        if (error.empty()) std::abort();  // a refusal must say why
        return 0;
    }
    std::string again = save_codec::Encode(record);
    // Shared strings can make a small file expand past the size limit; saving refuses those.
    if (again.size() > nrbf::kMaxStreamBytes) return 0;
    PlayerData back;
    if (!save_codec::Decode(again, back, error) || !(back == record)) std::abort();
    return 0;
}
