// A whole visit of the menus from the command line alone, as a player would make it: the
// title, the main menu, level 2's preview, the run, its results, and back to the main menu;
// pressed by button name from what the UI dump shows, headless. The record keeps level 2 played.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(MenuSession, TitleMainMenuPreviewRunResultsAndBack) {
    fs::path dir = fs::temp_directory_path() / ("runner-menu-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "data");
    // A player back for more: not the first launch, level 1 won with one star.
    std::ofstream(dir / "cfg" / "prefs.json") << R"({"FirstEnter": 1})";
    nlohmann::json record = {{"_levelStar", std::vector<int>(99, 0)}, {"nextLevel", 2}, {"hasShowRate", true}};
    record["_levelStar"][0] = 1;
    std::ofstream(dir / "record.json") << record.dump();
    std::string save = std::string(RUNNER_SAVE_EXE) + " write " + (dir / "record.json").string() + " " +
                       (dir / "data" / "data").string() + " >/dev/null";
    ASSERT_EQ(std::system(save.c_str()), 0);
    // The title, the day's login reward greeting closed, the main menu's next level, the
    // preview's play; then the results' menu button
    // as soon as the results are up (a press of a button not on screen presses nothing).
    {
        std::ofstream in(dir / "input.txt");
        in << "260 press playButton\n300 press closeBt\n360 press nextLevelBt\n420 press playBt\n";
        for (int f = 900; f < 7800; f += 40) in << f << " press menuBt\n";
    }
    std::string cmd = std::string(RUNNER_EXE) + " --headless --scene 0 --seed 3 --frames 8000 --input " +
                      (dir / "input.txt").string() + " --ui-dump " + (dir / "ui.jsonl").string() + " --trace " +
                      (dir / "trace.jsonl").string() + " --data-dir " + (dir / "data").string() + " --config-dir " +
                      (dir / "cfg").string() + " >" + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

    // The windows in the order they were current, each once per visit.
    std::vector<std::string> windows;
    nlohmann::json last;
    std::ifstream dump(dir / "ui.jsonl");
    for (std::string line; std::getline(dump, line);) {
        last = nlohmann::json::parse(line);
        std::string w = last["window"].is_null() ? "" : last["window"].get<std::string>();
        if (!w.empty() && (windows.empty() || windows.back() != w)) windows.push_back(w);
    }
    auto at = [&](const std::string& w, size_t from) {
        for (size_t i = from; i < windows.size(); ++i)
            if (windows[i] == w) return i;
        return windows.size();
    };
    size_t title = at("PlayWin", 0), menu = at("MainWin", title), preview = at("MissionWin", menu),
           hud = at("GameWin", preview), results = at("ResultWin", hud), back = at("MainWin", results);
    std::string seen;
    for (const auto& w : windows) seen += w + " ";
    ASSERT_LT(back, windows.size()) << seen;
    EXPECT_EQ(last["window"], "MainWin") << seen;
    EXPECT_TRUE(last["chain"].empty());
    // The scenes: menu, loading, run, and straight back to the menu from the results.
    std::vector<int> scenes;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        int s = nlohmann::json::parse(line)["scene"];
        if (scenes.empty() || scenes.back() != s) scenes.push_back(s);
    }
    EXPECT_EQ(scenes, (std::vector<int>{0, 2, 1, 0}));
    // The record: level 2 was played.
    std::string show = std::string(RUNNER_SAVE_EXE) + " show " + (dir / "data" / "data").string() + " >" +
                       (dir / "after.json").string();
    ASSERT_EQ(std::system(show.c_str()), 0);
    std::ifstream after(dir / "after.json");
    nlohmann::json saved = nlohmann::json::parse(after);
    ASSERT_TRUE(saved["_levelPlayCount"].is_array()) << saved.dump();
    EXPECT_GE(saved["_levelPlayCount"][1].get<int>(), 1);
    EXPECT_EQ(saved["_levelPlayCount"][0].get<int>(), 0);
    fs::remove_all(dir);
}
