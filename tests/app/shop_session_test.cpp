// A shopping session from the command line alone: pressed buttons by name over the upgrade
// windows and the shop change exactly what was bought in the record, and the next run rides
// the board that was chosen.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {
int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json Show(const fs::path& dir) {
    fs::path out = dir / "record.json";
    EXPECT_EQ(Shell(std::string(RUNNER_SAVE_EXE) + " show " + (dir / "data" / "data").string() + " > " + out.string()), 0);
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
}
}  // namespace

TEST(ShopSession, PressesBuyChooseLevelAndShopAndTheNextRunRidesTheBoard) {
    fs::path dir = fs::temp_directory_path() / ("runner-shop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "start.json") << R"({"coin": 20000, "gem": 5, "uavPatch": 3})";
    ASSERT_EQ(Shell(std::string(RUNNER_SAVE_EXE) + " write " + (dir / "start.json").string() + " " +
                  (dir / "data" / "data").string() + " >/dev/null"),
              0);
    nlohmann::json before = Show(dir);
    std::ofstream(dir / "session.txt") << "20 press skateSelectButton1\n30 press buyButton2\n40 press selectButton\n"
                                          "50 press UAV\n80 press upgradeButton\n90 press addJewsBt\n"
                                          "110 press itemBt5\n120 press itemBt2\n";
    const std::string common = std::string("SDL_VIDEODRIVER=offscreen ") + RUNNER_EXE + " --headless --data-dir " +
                               (dir / "data").string() + " --config-dir " + (dir / "config").string();
    ASSERT_EQ(Shell(common + " --scene 101 --window SkateWin --input " + (dir / "session.txt").string() +
                  " --frames 160 >" + (dir / "menu.log").string() + " 2>&1"),
              0);
    nlohmann::json after = Show(dir);
    ASSERT_FALSE(after.is_discarded());
    // Board 2 (2000), the drone's level (800 and 3 pieces), Double Score (600), a silver chest (1000).
    nlohmann::json expected = before;
    expected["coin"] = 20000 - 2000 - 800 - 600 - 1000;
    expected["hasBoughtSkates"][1] = true;
    expected["currentSkate"] = 1;
    expected["uavLv"] = 1;
    expected["uavPatch"] = 0;
    expected["shopStartItems"][0] = 1;
    // The chest opens at once and credits its cards (drawn at random): it can only add coins,
    // gems, pieces and head-start items.
    for (const char* key : {"coin", "gem", "uavPatch", "superPowerPatch"})
        EXPECT_GE(after[key].get<int>(), expected[key].get<int>()) << key;
    for (const char* key : {"characterPatch", "skatePatch", "shopStartItems"})
        for (size_t i = 0; i < after[key].size(); ++i) EXPECT_GE(after[key][i].get<int>(), expected[key][i].get<int>()) << key;
    for (const char* key : {"coin", "gem", "uavPatch", "superPowerPatch", "characterPatch", "skatePatch", "shopStartItems"}) {
        after.erase(key);
        expected.erase(key);
    }
    EXPECT_EQ(after, expected) << after.dump();

    ASSERT_EQ(Shell(common + " --scene 1 --level 2 --frames 90 --trace " + (dir / "run.jsonl").string() + " >" +
                  (dir / "run.log").string() + " 2>&1"),
              0);
    std::ifstream trace(dir / "run.jsonl");
    std::string line, last;
    while (std::getline(trace, line)) last = line;
    nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["board"], 2);
    EXPECT_EQ(j["character"], 0);
    fs::remove_all(dir);
}
