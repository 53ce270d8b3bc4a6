// Shared pieces of the save tests: a temporary data folder, a byte builder, a rich record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/prefs.h"
#include "src/save/data_helper.h"
#include "src/save/player_data.h"

// Points the data and config folders at a fresh temporary folder for each test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldData_ = eng::Application::persistentDataPath();
        oldConfig_ = eng::Application::configPath();
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        eng::Application::SetPersistentDataPath(dir);
        eng::Application::SetConfigPath(dir + "/config");
        eng::PlayerPrefs::Reload();
    }
    void TearDown() override {
        DataHelper::failPoint = nullptr;
        DataHelper::ResetSession();
        std::filesystem::remove_all(dir);
        eng::Application::SetPersistentDataPath(oldData_);
        eng::Application::SetConfigPath(oldConfig_);
        eng::PlayerPrefs::Reload();
    }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;

private:
    std::string oldData_, oldConfig_;
};

// Little-endian bytes of a hand-assembled stream.
struct Bytes {
    std::string s;
    Bytes& u8(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // A length-prefixed string shorter than 128 bytes (one length byte).
    Bytes& str(std::string_view t) {
        u8(static_cast<int>(t.size()));
        s.append(t);
        return *this;
    }
    Bytes& raw(std::string_view t) {
        s.append(t);
        return *this;
    }
};

// A record that uses every corner of the format: negatives, non-ASCII text, null and empty
// strings, full level arrays.
inline PlayerData RichRecord() {
    PlayerData d;
    d.coin = -2147483647 - 1;
    d.gem = 2147483647;
    d.isSoundOn = false;
    d.currentMissionLevel = 7;
    d.starsRemain = -3;
    d.shopStartItems = {1, 2, 3, 4};
    d.updateItemsLv = {5, 0, 5, 1};
    d.currentCharacter = 1;
    d.hasBoughtCharacters = {true, true};
    d.charactersLv = {3, -1};
    d.characterPatch = {0, 40};
    d.superPowerLv = 2;
    d.uavPatch = 9;
    d.currentSkate = 9;
    d.hasBoughtSkates = {true, false, true, false, true, false, true, false, true, true};
    d.skatesLv = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.skatePatch = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    d.chestTime = {std::string("2024-03-01 08:15:00"), std::nullopt, std::string(), std::string("Zoë 星 ✓")};
    d.chestNum = {1, 0, 2};
    d._levelStar.emplace(PlayerData::kLevelCount);
    d._levelPlayCount.emplace(PlayerData::kLevelCount, 1);
    for (size_t i = 0; i < PlayerData::kLevelCount; ++i) (*d._levelStar)[i] = static_cast<int32_t>(i % 4);
    d.missionType = -5;
    d.missionNeedID = 4;
    d.missionHaveNum = 6;
    d.missionNeedNum = 7;
    d.isDailyMissionOn = true;
    d.lastMissionDate = "3/1/2024 8:15:00 AM";
    d.shouldShowDaily = false;
    d.nextLevel = 99;
    d.hasShowRate = true;
    d.hasShowBoxTutorial = true;
    return d;
}
