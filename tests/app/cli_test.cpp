// Runs the game executable: bad input is refused with exit code 2 and nothing written;
// a scripted headless run is reproducible, traced and recorded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct Result {
    int code;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("runner-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with the arguments, data and config kept inside the test folder.
    Result Run(const std::string& args) {
        std::string errFile = (dir / "stderr.txt").string();
        std::string cmd = std::string(RUNNER_EXE) + " --config-dir " + (dir / "cfg").string() + " " + args +
                          " >" + (dir / "stdout.txt").string() + " 2>" + errFile;
        int status = std::system(cmd.c_str());
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        fs::remove(errFile);
        fs::remove(dir / "stdout.txt");
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
    }
    std::string P(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};
}  // namespace

TEST_F(Cli, BadInputIsOneLineExitTwoAndWritesNothing) {
    std::ofstream(P("bad.txt")) << "12 swipe sideways\n";
    std::ofstream(P("afile")) << "not a folder";
    std::ofstream(P("host.json")) << "{\"GetLoginDay\": 9}";
    struct Case {
        std::string args;
        std::string names;  // what the error line must name
    };
    const Case cases[] = {
        {"--headless --scene 7", "7"},
        {"--headless --input " + P("bad.txt"), P("bad.txt")},
        {"--headless --input " + P("missing.txt"), P("missing.txt")},
        {"--headless --data-dir " + P("afile") + "/save", P("afile")},
        {"--headless --quality ultra", "ultra"},
        {"--headless --frames many", "many"},
        {"--headless --frames -1", "-1"},
        {"--headless --frames -18446744073709551615", "-18446744073709551615"},
        {"--headless --frames 18446744073709551616", "18446744073709551616"},
        {"--headless --frames 1e3", "1e3"},
        {"--headless --frames +5", "+5"},
        {"--headless --input " + P("."), P(".")},
        {"--headless --ui-dump " + P("nofolder") + "/ui.jsonl", P("nofolder")},
        {"--headless --scene 101 --window SettingsWin", "SettingsWin"},
        {"--headless --scene 101 --window DialogWin:NoMoney", "NoMoney"},
        {"--headless --scene 1 --window SettingWin", "--scene 101"},
        {"--headless --host " + P("nohost.json"), P("nohost.json")},
        {"--headless --host " + P("host.json"), P("host.json")},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args + " --trace " + P("trace.jsonl") + " --record " + P("rec.txt"));
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.args << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(P("trace.jsonl")));
        EXPECT_FALSE(fs::exists(P("rec.txt")));
        EXPECT_FALSE(fs::exists(P("cfg")));
    }
}

TEST_F(Cli, AScriptedHostAnswersAndLogsEveryCall) {
    std::ofstream(P("host.json")) << R"({"CanOvantAdsOnThisVersion": true, "videoFrames": 30})";
    Result r = Run("--headless --scene 1 --level 3 --frames 10 --host " + P("host.json"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Host call: CanOvantAdsOnThisVersion() -> true"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Host call: flurryLog(\"Level_start\", \"Level\", \"3\")"), std::string::npos) << r.err;
}

TEST_F(Cli, ScriptedHeadlessRunRepeatsAndRecordsWhatItReceived) {
    std::string input = std::string(RUNNER_SOURCE_DIR) + "/content/demo/demo_input.txt";
    // Each run starts from the same (new) record: what a run saves would change the next one's
    // day's draws, as it does for a player.
    std::string common = "--headless --scene 1 --level 3 --frames 700 --seed 5";
    ASSERT_EQ(Run(common + " --data-dir " + P("data-a") + " --input " + input + " --trace " + P("a.jsonl") + " --record " +
                  P("rec.txt"))
                  .code,
              0);
    // Replaying the recording gives the same run frame for frame.
    ASSERT_EQ(Run(common + " --data-dir " + P("data-b") + " --input " + P("rec.txt") + " --trace " + P("b.jsonl")).code, 0);
    std::ifstream a(P("a.jsonl")), b(P("b.jsonl"));
    std::string la, lb;
    int lines = 0;
    double minX = 0;
    while (std::getline(a, la)) {
        ASSERT_TRUE(std::getline(b, lb));
        ASSERT_EQ(la, lb) << "frame " << lines + 1;
        auto j = nlohmann::json::parse(la);
        minX = std::min(minX, j["pos"][0].get<double>());
        ++lines;
    }
    EXPECT_EQ(lines, 700);
    EXPECT_LT(minX, -1.0);  // the swipe left at frame 300 moved the runner to the left lane
    EXPECT_TRUE(fs::exists(P("data-a")));  // the record was saved on quit
}

TEST_F(Cli, RunsThatAreNotAPlayerPlayingLeaveThePlayersFoldersAlone) {
    fs::create_directories(dir / "tmp");
    const std::string env = "HOME=" + P("home") + " XDG_DATA_HOME=" + P("xdg-data") + " XDG_CONFIG_HOME=" +
                            P("xdg-config") + " TMPDIR=" + P("tmp") + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    const std::string quiet = " >/dev/null 2>&1";
    const std::string runs[] = {"--headless --scene 1 --frames 120", "--screenshot " + P("shot.png") + " --frames 5",
                                "--benchmark --scene 1 --frames 5"};
    for (const std::string& args : runs) {
        int status = std::system((env + RUNNER_EXE + " " + args + quiet).c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (args.rfind("--headless", 0) == 0) {
            EXPECT_EQ(code, 0) << args;  // the others need a window, which may be missing here
        }
        EXPECT_FALSE(fs::exists(P("xdg-data") + "/runner")) << args;
        EXPECT_FALSE(fs::exists(P("xdg-config") + "/runner")) << args;
        EXPECT_FALSE(fs::exists(P("home"))) << args;
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << args << ": the scratch folder is removed at the end";
    }
    // A named folder is used as named.
    ASSERT_EQ(std::system((env + RUNNER_EXE + " --headless --scene 1 --frames 30 --data-dir " + P("mine") + quiet).c_str()), 0);
    EXPECT_TRUE(fs::exists(P("mine") + "/data"));
    EXPECT_FALSE(fs::exists(P("xdg-data") + "/runner"));
}

TEST_F(Cli, DumpAtlasSaysWhereItWrote) {
    std::string cmd = std::string(RUNNER_EXE) + " --dump-atlas " + P("atlas.png") + " >" + P("out.txt") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(P("out.txt"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "runner: sprite atlas written to " + P("atlas.png"));
    EXPECT_GT(fs::file_size(P("atlas.png")), 1000u);
}

TEST_F(Cli, OneGamePerDataFolderAndASignalQuitsThroughTheSave) {
    // The first game runs until it is told to stop; its trace shows it is under way.
    std::string first = std::string(RUNNER_EXE) + " --headless --scene 1 --frames 100000000 --config-dir " + P("cfg") +
                        " --data-dir " + P("data") + " --trace " + P("t.jsonl") + " >" + P("first.txt") +
                        " 2>&1 & echo $! >" + P("pid");
    ASSERT_EQ(std::system(first.c_str()), 0);
    for (int i = 0; i < 500 && !(fs::exists(P("t.jsonl")) && fs::file_size(P("t.jsonl")) > 0); ++i) ::usleep(10000);
    ASSERT_TRUE(fs::exists(P("t.jsonl")));
    Result second = Run("--headless --scene 1 --frames 10 --data-dir " + P("data"));
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.err.find("is in use"), std::string::npos) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_FALSE(fs::exists(P("data") + "/data"));  // nothing saved yet
    std::ifstream pidFile(P("pid"));
    int pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) ::usleep(10000);
    EXPECT_NE(::kill(pid, 0), 0) << "still running after SIGTERM";
    EXPECT_TRUE(fs::exists(P("data") + "/data")) << "quit by signal saves as closing the window does";
    std::ifstream out(P("first.txt"));
    std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("Quit on signal 15"), std::string::npos) << all;
    EXPECT_NE(all.find("Save data..."), std::string::npos) << all;
}

TEST_F(Cli, HeadlessRunWhoseRecordIsNotSavedExitsOne) {
    fs::create_directories(P("data") + "/data");  // a folder where the save file should be: unreadable
    Result r = Run("--headless --scene 1 --frames 30 --data-dir " + P("data"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("runner: the record was not saved: "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(P("data") + "/data"));  // left where it was
}

TEST_F(Cli, ALongEndlessRunNeverStandsStill) {
    // Deaths are revived on the spot; the runner must keep moving over every seam, slope and
    // bridge the track lays (a seam of two street blocks once held it for good at z 1706).
    ASSERT_EQ(Run("--headless --scene 1 --endless --no-death --seed 11 --frames 20000 --trace " + P("long.jsonl")).code, 0);
    std::ifstream in(P("long.jsonl"));
    std::string line;
    double lastZ = -1.0;
    int still = 0, worst = 0;
    bool started = false;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        started = started || j["hasStart"].get<bool>();
        double z = j["pos"][2].get<double>();
        still = started && j["state"] == "Rock" && std::abs(z - lastZ) < 1e-4 ? still + 1 : 0;
        worst = std::max(worst, still);
        lastZ = z;
    }
    EXPECT_LT(worst, 30);
    EXPECT_GT(lastZ, 4000.0);
}

// A level run left alone dies, shows the revive window counting 3-2-1, ends in the results,
// and the saved record holds exactly the coins the results showed, once.
TEST_F(Cli, AnUnplayedLevelRunDiesAndItsResultsCoinsReachTheSavedRecord) {
    auto readTrace = [](const std::string& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    };
    std::string data = P("data");
    ASSERT_EQ(Run("--headless --scene 1 --level 3 --seed 1 --frames 2400 --data-dir " + data + " --trace " + P("run.jsonl")).code, 0);
    std::vector<nlohmann::json> run = readTrace(P("run.jsonl"));
    ASSERT_FALSE(run.empty());
    std::vector<int> digits;
    int results = -1;
    for (size_t i = 0; i < run.size(); ++i) {
        int d = run[i]["reviveDigit"].get<int>();
        if (run[i]["window"] == "SaveMeWin" && d >= 0 && (digits.empty() || digits.back() != d)) digits.push_back(d);
        if (results < 0 && run[i]["window"] == "ResultWin") results = static_cast<int>(i);
    }
    ASSERT_GE(results, 0) << "the run never reached the results";
    ASSERT_GE(digits.size(), 4u);
    EXPECT_EQ(std::vector<int>(digits.end() - 4, digits.end()), (std::vector<int>{3, 2, 1, 0}));
    const nlohmann::json& last = run.back();
    int start = run.front()["recordCoins"].get<int>();
    int shown = last["resultCoins"].get<int>();
    EXPECT_GT(last["coins"].get<int>(), 0);  // the line of the middle lane has coins to pick
    EXPECT_EQ(shown, last["coinsCredited"].get<int>());
    EXPECT_EQ(last["recordCoins"].get<int>() - start, shown);

    // The next session reads the record back with those coins in it.
    ASSERT_EQ(Run("--headless --scene 1 --level 3 --frames 2 --data-dir " + data + " --trace " + P("next.jsonl")).code, 0);
    std::vector<nlohmann::json> next = readTrace(P("next.jsonl"));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front()["recordCoins"].get<int>() - start, shown);
}

TEST_F(Cli, AButtonFoundInTheUiDumpIsPressedByName) {
    // The menu's dump names its button and where it is.
    ASSERT_EQ(Run("--headless --scene 0 --frames 20 --data-dir " + P("d1") + " --ui-dump " + P("ui.jsonl")).code, 0);
    std::ifstream dump(P("ui.jsonl"));
    std::string line, last;
    int lines = 0;
    while (std::getline(dump, line)) last = line, ++lines;
    EXPECT_EQ(lines, 20);
    auto j = nlohmann::json::parse(last);
    EXPECT_EQ(j["frame"], 20);
    ASSERT_FALSE(j["buttons"].empty()) << last;
    const auto& b = j["buttons"][0];
    std::string name = b["name"];
    double cx = b["x"].get<double>() + b["w"].get<double>() / 2;
    double cyDown = b["y"].get<double>() + b["h"].get<double>() / 2;
    // Pressing it by name taps its centre and leaves the menu; an unknown name is an error
    // that presses nothing.
    std::ofstream(P("press.txt")) << "25 press Nope\n30 press " << name << "\n";
    Result r = Run("--headless --scene 0 --frames 60 --data-dir " + P("d2") + " --input " + P("press.txt") + " --trace " +
                   P("t.jsonl") + " --record " + P("rec.txt"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("cannot press \"Nope\" at frame 25"), std::string::npos) << r.err;
    std::ifstream rec(P("rec.txt"));
    std::vector<std::string> events;
    for (std::string l; std::getline(rec, l);)
        if (!l.starts_with("#")) events.push_back(l);
    ASSERT_EQ(events.size(), 2u);  // one tap, nothing for the unknown name
    std::istringstream down(events[0]);
    std::string verb;
    int frame = 0, finger = 0;
    double x = 0, y = 0;
    down >> frame >> verb >> finger >> x >> y;
    EXPECT_EQ(frame, 30);
    EXPECT_EQ(verb, "down");
    EXPECT_NEAR(x, cx, 0.2);
    EXPECT_NEAR(y, j["screen"][1].get<double>() - cyDown, 0.2);  // the script counts y up
    EXPECT_TRUE(events[1].starts_with("31 up"));
    std::ifstream trace(P("t.jsonl"));
    int lastScene = -1;
    for (std::string l; std::getline(trace, l);) lastScene = nlohmann::json::parse(l)["scene"];
    EXPECT_NE(lastScene, 0);  // the click left the menu
}

TEST_F(Cli, PressingCloseOnAPopUpChainClosesTheTopMostFirst) {
    // Two pop-ups each with a "closeBt": a press reaches the one on top, and the dump follows
    // the chain back down to the window below.
    std::ofstream(P("close.txt")) << "40 press closeBt\n70 press closeBt\n";
    Result r = Run("--headless --scene 101 --window \"MainStub>SettingWin>DialogWin:NoCoin\" --frames 100 --data-dir " +
                   P("d") + " --input " + P("close.txt") + " --ui-dump " + P("ui.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<int, nlohmann::json> at;
    std::ifstream dump(P("ui.jsonl"));
    for (std::string l; std::getline(dump, l);) {
        auto j = nlohmann::json::parse(l);
        at[j["frame"].get<int>()] = j;
    }
    ASSERT_EQ(at.size(), 100u);
    auto closeButtons = [](const nlohmann::json& j) {
        int n = 0;
        for (const auto& b : j["buttons"]) n += b["name"] == "closeBt";
        return n;
    };
    EXPECT_EQ(at[39]["window"], "DialogWin");
    EXPECT_EQ(at[39]["chain"], nlohmann::json::array({"SettingWin", "MainStub"}));
    EXPECT_EQ(closeButtons(at[39]), 2);
    EXPECT_EQ(at[60]["window"], "SettingWin");
    EXPECT_EQ(at[60]["chain"], nlohmann::json::array({"MainStub"}));
    EXPECT_EQ(closeButtons(at[60]), 1);
    EXPECT_EQ(at[99]["window"], "MainStub");
    EXPECT_TRUE(at[99]["chain"].empty());
    EXPECT_EQ(closeButtons(at[99]), 0);
}

TEST_F(Cli, BenchmarkJsonIsOneObjectWhoseRateIsFramesOverTheMeasuredTime) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(RUNNER_EXE) + " --config-dir " +
                      P("cfg") + " --scene 100 --benchmark --json --frames 12 >" + P("out.txt") + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 1) GTEST_SKIP() << "no offscreen OpenGL here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(P("out.txt"));
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') last = line;
    ASSERT_FALSE(last.empty()) << "no JSON line printed";
    auto j = nlohmann::json::parse(last);
    EXPECT_EQ(j["frames"], 11);  // the first frame warms up and is not counted
    double secs = j["seconds"].get<double>();
    ASSERT_GT(secs, 0.0);
    EXPECT_NEAR(j["fps"].get<double>(), 11.0 / secs, 0.01 * 11.0 / secs + 0.01);
    EXPECT_LE(j["frameMsMedian"].get<double>(), j["frameMsP95"].get<double>());
    EXPECT_LE(j["frameMsP95"].get<double>(), j["frameMsP99"].get<double>());
    EXPECT_GT(j["triangles"].get<double>(), 10000.0);  // the busy street draws its buildings
    EXPECT_GT(j["instances"].get<double>(), 100.0);
    EXPECT_GT(j["drawCalls"].get<double>(), 1.0);
    EXPECT_EQ(j["width"], 540);
    EXPECT_EQ(j["height"], 960);
}
