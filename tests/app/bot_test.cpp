// The bot from the outside: it plays through touches only (its recording replays to the same
// trace without it), it clears the first two levels, and the report says so.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class Bot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("runner-bot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game; stdout is kept in `out`.
    int Run(const std::string& args) {
        std::string cmd = std::string(RUNNER_EXE) + " --config-dir " + (dir / "cfg").string() + " " + args + " >" +
                          (dir / "stdout.txt").string() + " 2>/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream in(dir / "stdout.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    std::vector<nlohmann::json> Lines(const std::string& file) const {
        std::vector<nlohmann::json> v;
        std::ifstream in(P(file));
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) v.push_back(nlohmann::json::parse(l));
        return v;
    }
    fs::path dir;
    std::string out;
};

// Back in play: neither down nor shown behind the results.
bool Running(const nlohmann::json& frame) { return frame["state"] != "Die" && frame["state"] != "Showing"; }

bool Fatal(const nlohmann::json& frame) {
    if (!frame.contains("contacts")) return false;  // the menu after a run
    for (const auto& c : frame["contacts"]) {
        std::string o = c["outcome"];
        if (o == "HitOb" || o == "HitObRoll" || o == "Explode") return true;
    }
    return false;
}
}  // namespace

// A bot run recorded and replayed without the bot, same seed: the same trace frame for frame.
// The slow, short-sighted bot crashes, and each crash is revived: on the spot with --no-death,
// at a checkpoint by the first level's lessons, through the revive window (its taps are in the
// recording), or once in the endless run (its reserve life), which then ends at its next death.
// In the lessons it reacts in 1.5 s: at 2 s it meets the first hurdle too late on every try.
TEST_F(Bot, RecordedBotRunsReplayWithoutTheBotToTheSameTrace) {
    struct Case {
        const char* name;
        std::string args;
        bool revives;
    };
    const Case cases[] = {
        {"level with revives", "--scene 1 --level 8 --no-death --bot-reaction 2 --bot-sight 12", true},
        {"first level's lessons", "--scene 1 --level 1 --bot-reaction 1.5", true},
        {"revive window", "--scene 1 --level 3 --bot-reaction 2 --bot-sight 12", true},
        {"endless", "--scene 1 --endless --bot-reaction 0.8 --bot-sight 14", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string common = "--headless --frames 5000 --seed 4 " + c.args;
        ASSERT_EQ(Run(common + " --bot --data-dir " + P("a") + " --record " + P("rec.txt") + " --trace " + P("a.jsonl")), 0);
        ASSERT_EQ(Run(common + " --data-dir " + P("b") + " --input " + P("rec.txt") + " --trace " + P("b.jsonl")), 0);
        auto a = Lines("a.jsonl"), b = Lines("b.jsonl");
        ASSERT_EQ(a.size(), b.size());
        int crashes = 0, revived = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
            crashes += Fatal(a[i]);
            if (Fatal(a[i]))
                for (size_t j = i + 1; j < a.size() && j < i + 600; ++j)
                    if (Running(a[j])) {
                        ++revived;
                        break;
                    }
        }
        EXPECT_GT(crashes, 0);
        if (c.revives) {
            EXPECT_GT(revived, 0);
        } else {
            // The run's end: the results came up and the bot tapped its way back to the menu.
            bool results = false;
            for (const auto& f : a) results |= f.value("window", "") == "ResultWin";
            EXPECT_TRUE(results);
            EXPECT_EQ(a.back()["scene"], 0);
        }
        // What the bot did is touches and nothing else (and the quit that ends a run it saw end).
        std::ifstream rec(P("rec.txt"));
        int touches = 0;
        for (std::string line; std::getline(rec, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream w(line);
            std::string frame, verb;
            w >> frame >> verb;
            EXPECT_TRUE(verb == "down" || verb == "move" || verb == "up" || verb == "accel" || verb == "quit") << line;
            touches += verb == "down";
        }
        EXPECT_GE(touches, 3);
        fs::remove_all(dir / "a");
        fs::remove_all(dir / "b");
    }
}

// A session in a window runs on the real clock; its recording gives every frame's length, so it
// replays headless, on the fixed clock, to the same trace frame for frame.
TEST_F(Bot, ASessionInAWindowReplaysHeadlessToTheSameTrace) {
    const std::string common = "--scene 1 --level 6 --seed 3 --frames 600";
    std::string window = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    std::string cmd = window + std::string(RUNNER_EXE) + " --config-dir " + P("cfg") + " " + common + " --bot --data-dir " +
                      P("a") + " --record " + P("rec.txt") + " --trace " + P("a.jsonl") + " >" + P("win.txt") + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream log(P("win.txt"));
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (all.find("no window can be opened") != std::string::npos) GTEST_SKIP() << "no OpenGL context here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << all;
    ASSERT_EQ(Run("--headless " + common + " --data-dir " + P("b") + " --input " + P("rec.txt") + " --trace " + P("b.jsonl")), 0);
    auto a = Lines("a.jsonl"), b = Lines("b.jsonl");
    ASSERT_EQ(a.size(), 600u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
    // The window's frames were as long as the clock made them, not a fixed step.
    std::ifstream rec(P("rec.txt"));
    int lengths = 0, touches = 0;
    bool uneven = false;
    for (std::string line; std::getline(rec, line);) {
        std::istringstream w(line);
        std::string frame, verb;
        double seconds = 0.0;
        w >> frame >> verb;
        if (verb == "dt" && (w >> seconds)) {
            ++lengths;
            uneven |= std::abs(seconds - 1.0 / 60.0) > 1e-6;
        }
        touches += verb == "down";
    }
    EXPECT_EQ(lengths, 600);
    EXPECT_TRUE(uneven);
    EXPECT_GE(touches, 1);
}

// The bot wins the first two levels, taps through the chest and the results back to the menu,
// and closes the session itself a moment later.
TEST_F(Bot, ClearsTheFirstTwoLevels) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(Run("--headless --bot --scene 1 --level " + std::to_string(level) + " --seed 3 --frames 40000 --trace " +
                      P("t.jsonl")),
                  0);
        auto t = Lines("t.jsonl");
        ASSERT_FALSE(t.empty());
        EXPECT_LT(t.size(), 40000u);  // it quit: the run was over
        bool won = false, results = false;
        for (const auto& f : t) {
            won |= f.value("hasFinishedMission", false) && std::abs(f.value("progress", 0.0) - 1.0) < 1e-6;
            results |= f.value("window", "") == "ResultWin";
        }
        EXPECT_TRUE(won);
        EXPECT_TRUE(results);
        EXPECT_EQ(t.back()["scene"], 0);  // back in the menu
    }
}

// The report plays each level with each seed and sums up in JSON a machine can read.
TEST_F(Bot, ReportListsEveryRunAndASummary) {
    ASSERT_EQ(Run("--report --levels 2-3 --seeds 2 --json"), 0) << out;
    std::istringstream in(out);
    int runs = 0;
    bool summary = false;
    for (std::string l; std::getline(in, l);) {
        auto j = nlohmann::json::parse(l);
        if (j.contains("summary")) {
            summary = true;
            EXPECT_EQ(j["summary"]["levels"], 2);
            EXPECT_TRUE(j["summary"]["ok"].get<bool>());
        } else if (j.contains("level")) {
            ++runs;
            EXPECT_GE(j["stars"].get<int>(), 1) << l;
            EXPECT_GT(j["distance"].get<double>(), 100.0) << l;
            for (const auto& d : j["deaths"]) EXPECT_FALSE(d["item"].get<std::string>().empty()) << l;
        }
    }
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(summary);
}

// A report run starts with the record of a player arriving at the level: at level 2 nothing
// bought yet, at level 40 the score ladder paid with the stars and coins of the levels before
// (the late score missions count on it). Each run lists its missions and how far it got.
TEST_F(Bot, ReportRunsStartWithTheRecordOfAPlayerArrivingThere) {
    for (auto [level, atLeast, atMost] : {std::tuple{2, 1, 1}, std::tuple{40, 6, 24}}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(Run("--report --seeds 1 --json --levels " + std::to_string(level)), 0) << out;
        std::istringstream in(out);
        int runs = 0;
        for (std::string l; std::getline(in, l);) {
            auto j = nlohmann::json::parse(l);
            if (!j.contains("level")) continue;
            ++runs;
            EXPECT_GE(j["multiplier"].get<int>(), atLeast) << l;
            EXPECT_LE(j["multiplier"].get<int>(), atMost) << l;
            ASSERT_EQ(j["missions"].size(), 3u) << l;
            for (const auto& m : j["missions"]) EXPECT_GT(m["need"].get<int>(), 0) << l;
        }
        EXPECT_EQ(runs, 1);
    }
}

namespace {
struct Played {
    int revives = 0;       // back from Die to running
    int taps = 0;          // a finger down and up again on the same spot
    bool results = false;  // the results window came up
    bool reviveWindow = false;
};
Played Summary(const std::vector<nlohmann::json>& t, const std::string& recording) {
    Played p;
    for (size_t i = 1; i < t.size(); ++i) {
        p.revives += t[i - 1]["state"] == "Die" && Running(t[i]);
        p.results |= t[i]["window"] == "ResultWin";
        p.reviveWindow |= t[i]["window"] == "SaveMeWin";
    }
    std::ifstream rec(recording);
    std::string last;
    for (std::string line; std::getline(rec, line);) {
        std::istringstream w(line);
        std::string frame, verb;
        w >> frame >> verb;
        if (verb == "up" && last == "down") ++p.taps;
        if (!verb.empty() && line[0] != '#') last = verb;
    }
    return p;
}
}  // namespace

// The revive window is answered as a player would: the run's reserve life is waited for, a free
// revive (the first five levels) is tapped, a revive that costs gems is declined with the close
// button, and then the results come up, the bot taps back to the menu and ends the session.
TEST_F(Bot, AnswersTheReviveWindowAndPlaysOnToTheResults) {
    struct Case {
        const char* name;
        int level;
        int minRevives, maxRevives;
        bool gameOver;  // the run ends at a death (else it may go on, or be won)
    };
    const Case cases[] = {
        {"free revives in the first levels", 3, 2, 1000, false},
        {"the reserve life, then no gems", 8, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run("--headless --bot --bot-reaction 2 --bot-sight 12 --seed 4 --frames 6000 --scene 1 --level " + std::to_string(c.level) +
                      " --data-dir " + P("d") + " --record " + P("rec.txt") + " --trace " + P("t.jsonl")),
                  0);
        auto t = Lines("t.jsonl");
        ASSERT_FALSE(t.empty());
        Played p = Summary(t, P("rec.txt"));
        EXPECT_TRUE(p.reviveWindow);
        EXPECT_GE(p.revives, c.minRevives);
        EXPECT_LE(p.revives, c.maxRevives);
        EXPECT_GE(p.taps, 1);  // the revive or the close button
        if (c.gameOver) {
            EXPECT_TRUE(p.results);
            EXPECT_LT(t.size(), 6000u);  // the session ended a moment after the results
            EXPECT_EQ(t.back()["scene"], 0);  // ... tapped away to the menu
        }
        fs::remove_all(dir / "d");
    }
}

// In the sky the bot steers the plane between the pillars, and down a tower's face it leans the
// phone to keep clear of the beams: both survive, and the leaning replays to the same trace.
TEST_F(Bot, FliesAFlyingLevelAndLeansDownTheTowers) {
    ASSERT_EQ(Run("--headless --bot --seed 2 --frames 4000 --scene 1 --level 12 --trace " + P("fly.jsonl")), 0);
    auto fly = Lines("fly.jsonl");
    int flying = 0, laneChanges = 0;
    for (size_t i = 1; i < fly.size(); ++i) {
        flying += fly[i]["state"] == "Fly";
        laneChanges += fly[i]["state"] == "Fly" && fly[i]["lane"] != fly[i - 1]["lane"];
        EXPECT_NE(fly[i]["state"], "Die") << "frame " << i + 1;
    }
    EXPECT_GT(flying, 3000);
    EXPECT_GT(laneChanges, 2);

    std::string towers = "--headless --seed 3 --frames 9000 --scene 1 --level 10 --modes 120";
    ASSERT_EQ(Run(towers + " --bot --data-dir " + P("a") + " --record " + P("rec.txt") + " --trace " + P("a.jsonl")), 0);
    ASSERT_EQ(Run(towers + " --data-dir " + P("b") + " --input " + P("rec.txt") + " --trace " + P("b.jsonl")), 0);
    auto a = Lines("a.jsonl"), b = Lines("b.jsonl");
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
        EXPECT_NE(a[i]["state"], "Die") << "frame " << i + 1;
    }
    EXPECT_GE(a.back()["buildingCnt"].get<int>(), 3);
    std::ifstream rec(P("rec.txt"));
    int leans = 0;
    for (std::string line; std::getline(rec, line);) {
        std::istringstream w(line);
        std::string frame, verb;
        float x = 0.0f;
        w >> frame >> verb >> x;
        leans += verb == "accel" && x != 0.0f;
    }
    EXPECT_GT(leans, 2);
}
