// A new player's first level, headless with the bot beside a scripted host: every lesson comes
// in its order with its prompts, the lessons end, and the host hears each tutorial step once.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(TutorialRun, TheFirstLevelTeachesEachLessonInOrderAndReportsEveryStepOnce) {
    fs::path dir = fs::temp_directory_path() / ("runner-tutorial-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "host.json") << "{}";
    std::string cmd = std::string(RUNNER_EXE) + " --headless --scene 1 --level 1 --bot --seed 3 --frames 4000" +
                      " --data-dir " + (dir / "data").string() + " --config-dir " + (dir / "cfg").string() +
                      " --host " + (dir / "host.json").string() + " --trace " + (dir / "trace.jsonl").string() +
                      " >" + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

    // The lessons as they follow one another, and the prompts as they come up (a change of
    // what shows, nothing showing left out).
    std::vector<std::string> lessons, runs;
    std::ifstream trace(dir / "trace.jsonl");
    std::string last;
    for (std::string line; std::getline(trace, line);) {
        auto f = nlohmann::json::parse(line);
        if (!f.contains("tutorial")) continue;
        std::string lesson = f["tutorial"], shown = f["tutorialPrompt"];
        if (lessons.empty() || lessons.back() != lesson) lessons.push_back(lesson);
        if (shown != last && !shown.empty()) runs.push_back(shown);
        last = shown;
    }
    EXPECT_EQ(lessons, (std::vector<std::string>{"jump", "lane", "slide", "shoot", "done"}));
    // The still hint before each lesson's obstacles, then its swipes; praise after the lanes
    // and the slides; then the drone.
    std::vector<std::string> expected = {"upShow", "up", "up", "leftOrRightShow", "left", "right", "right", "left",
                                         "tiptxt", "squatShow", "down", "down", "tiptxt", "shootTxt"};
    ASSERT_GE(runs.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(runs.begin(), runs.begin() + static_cast<long>(expected.size())), expected);

    std::ifstream out(dir / "out.txt");
    std::map<int, int> steps;
    std::regex call(R"re(Host call: flurryLog\("Tutorial", "Step", "(\d+)"\))re");
    for (std::string line; std::getline(out, line);) {
        std::smatch m;
        if (std::regex_search(line, m, call)) ++steps[std::stoi(m[1])];
    }
    for (int s = 2; s <= 11; ++s) EXPECT_EQ(steps[s], 1) << "step " << s;
    EXPECT_EQ(steps.size(), 10u) << "only steps 2 to 11 come from the run";
    fs::remove_all(dir);
}
