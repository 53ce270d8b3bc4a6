// Level 5 (its first mission: shoot targets) played headless by a script that taps twice a
// second all the way: the taps in front of the targets complete the shooting mission, and
// every tap with nothing in reach leaves the ammunition as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Column `col` of level `level`'s row in the shipped level table (the columns before the
// quoted segment list hold no commas).
int LevelColumn(int level, int col) {
    std::ifstream in(std::string(RUNNER_SOURCE_DIR) + "/content/Assets/csv/mission.csv");
    std::string line;
    for (int i = 0; i <= level && std::getline(in, line); ++i) {}
    std::stringstream ss(line);
    std::string cell;
    for (int i = 0; i <= col && std::getline(ss, cell, ','); ++i) {}
    return std::stoi(cell);
}

TEST(ShootingRun, TapsInFrontOfTheTargetsCompleteLevelFivesShootingMission) {
    ASSERT_EQ(LevelColumn(5, 3), 7) << "level 5's first mission is no longer the shooting mission";
    const int need = LevelColumn(5, 9);
    fs::path dir = fs::temp_directory_path() / ("runner-shoot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<int> taps;
    {
        std::ofstream script(dir / "taps.txt");
        for (int f = 120; f < 1480; f += 30) {
            script << f << " tap\n";
            taps.push_back(f);
        }
    }
    std::string cmd = std::string(RUNNER_EXE) + " --headless --scene 1 --level 5 --seed 3 --frames 1500 --config-dir " +
                      (dir / "cfg").string() + " --data-dir " + (dir / "data").string() + " --input " +
                      (dir / "taps.txt").string() + " --trace " + (dir / "t.jsonl").string() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / "t.jsonl");
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(nlohmann::json::parse(l));
    fs::remove_all(dir);
    ASSERT_GE(lines.size(), 1500u);
    auto at = [&](int frame) -> const nlohmann::json& { return lines[static_cast<size_t>(frame - 1)]; };

    int fired = 0, idle = 0;
    for (int f : taps) {
        // The finger lifts a frame after it went down; the shot, if any, is in that frame.
        bool target = false;
        for (int k = f; k <= f + 1; ++k) target |= !at(k)["shootTarget"].is_null();
        int before = at(f - 1)["ammo"], after = at(f + 2)["ammo"];
        if (!target) {
            ++idle;
            EXPECT_EQ(after, before) << "a tap at frame " << f << " with nothing in reach spent a shot";
        } else if (after < before) {
            ++fired;
        }
    }
    EXPECT_GT(idle, 20);
    EXPECT_GE(fired, need);
    EXPECT_GE(lines.back()["shootCnt"].get<int>(), need);
    // One mission of three done at least: the bar shows its third.
    EXPECT_GE(lines.back()["progress"].get<double>(), 1.0 / 3.0 - 1e-3);
}
}  // namespace
