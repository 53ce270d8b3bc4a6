// The pattern tool's judge on small fixture patterns: walls it must refuse, rows it must let
// through, misplaced items, coin arcs, level missions; and the tool's exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/app_paths.h"
#include "src/track/pattern_check.h"
#include "src/track/pattern_draw.h"
#include "src/track/pattern_stats.h"

namespace {
namespace fs = std::filesystem;
// Judges small hand-made patterns with the search, the placement and level checks, the statistics
// and the drawing, then runs the built tool as a process of its own. Make turns a short item list
// into a sorted pattern, Catalog supplies item data from the test content and Pass searches with
// default options. The two case tables are built anew on each call and addressed by index, so a
// test copies its case out. L, M and R are the x of the three ground lanes.
constexpr float L = -1.8f, M = 0.0f, R = 1.8f;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const ItemCatalog& Catalog() {
    // Parsed once, on first use, and shared afterwards; a parse error is reported under the test
    // that asked first.
    static ItemCatalog cat = [] {
        ItemCatalog c;
        std::string error;
        EXPECT_TRUE(ParseItemCatalog(ReadFile(std::string(TRACK_TEST_CONTENT_DIR) + "/track/items.json"), c, error)) << error;
        return c;
    }();
    return cat;
}

struct Item {
    const char* name;
    float x, z, extend = 0.0f, y = 0.0f;
};

ItemPattern Make(float length, std::initializer_list<Item> items) {
    ItemPattern p;
    p.name = "fixture";
    p.length = length;
    for (const Item& i : items) {
        ItemInfo info;
        // The name must be one that ItemNameFromText knows, as its result is dereferenced
        // directly.
        info.name = *ItemNameFromText(i.name);
        info.position = {i.x, i.y, i.z};
        info.extend = i.extend;
        p.itemArray.push_back(info);
    }
    // Fixtures may list items in any order, such as z 40, 45, 40; the stable sort gives ascending
    // z and keeps the written order within a row.
    std::stable_sort(p.itemArray.begin(), p.itemArray.end(),
                     [](const ItemInfo& a, const ItemInfo& b) { return a.position.z < b.position.z; });
    return p;
}

PassResult Pass(const ItemPattern& p, float speed, PatternList list = PatternList::Running, float dogLead = 1.5f) {
    return SearchPass(p, Catalog(), list, speed, dogLead, CheckOptions{});
}

// ---- the search ----

enum class Expect { Clean, StumbleOnly, Blocked };

struct PassCase {
    const char* what;
    ItemPattern pattern;
    float speed;
    Expect expect;
};

class PassTable : public ::testing::TestWithParam<int> {};

std::vector<PassCase> PassCases() {
    return {
        {"three tall barriers: no clean way", Make(60, {{"Barrier3", L, 30}, {"Barrier3", M, 30}, {"Barrier3", R, 30}}), 9,
         Expect::StumbleOnly},
        // A glancing touch while changing lane only stumbles, and the runner goes on.
        {"three containers: only a stumble", Make(60, {{"Container1", L, 30}, {"Container1", M, 30}, {"Container1", R, 30}}),
         12, Expect::StumbleOnly},
        {"three low barriers: jump, slow", Make(60, {{"Barrier1", L, 30}, {"Barrier1", M, 30}, {"Barrier1", R, 30}}), 9,
         Expect::Clean},
        {"three low barriers: jump, top speed", Make(60, {{"Barrier1", L, 30}, {"Barrier1", M, 30}, {"Barrier1", R, 30}}), 20,
         Expect::Clean},
        {"three slide-unders: slide", Make(60, {{"Barrier2", L, 30}, {"Barrier2", M, 30}, {"Barrier2", R, 30}}), 15,
         Expect::Clean},
        // Jumping the low row leaves the runner in the air at the slide-unders: a slide it cannot reach.
        {"slide-unders right behind a hurdle row",
         Make(60, {{"Barrier1", L, 30}, {"Barrier1", M, 30}, {"Barrier1", R, 30}, {"Barrier2", L, 32}, {"Barrier2", M, 32},
                   {"Barrier2", R, 32}}),
         9, Expect::Blocked},
        {"the same with room to land", Make(60, {{"Barrier1", L, 25}, {"Barrier1", M, 25}, {"Barrier1", R, 25},
                                                 {"Barrier2", L, 40}, {"Barrier2", M, 40}, {"Barrier2", R, 40}}),
         9, Expect::Clean},
        {"one free lane", Make(60, {{"Barrier3", L, 30}, {"Container1", M, 30}}), 20, Expect::Clean},
        // A fast car reaches its pattern z with the runner: the only free lane is its lane.
        {"fast car in the free lane", Make(100, {{"Barrier3", L, 40}, {"Car1", M, 40, 2}, {"Barrier3", R, 40}}), 14,
         Expect::StumbleOnly},
        {"fast car beside a hurdle", Make(100, {{"Barrier3", L, 40}, {"Car1", M, 40, 2}, {"Barrier1", R, 40}}), 14,
         Expect::Clean},
        // Missiles explode on any touch; flying at 0.5 up they can be neither jumped nor slid
        // under, and with two more between the lanes there is no gap to slip through mid-change.
        {"five high missiles", Make(100, {{"Missile", L, 50, 2, 0.5f}, {"Missile", -0.9f, 50, 2, 0.5f}, {"Missile", M, 50, 2, 0.5f},
                                          {"Missile", 0.9f, 50, 2, 0.5f}, {"Missile", R, 50, 2, 0.5f}}),
         12, Expect::Blocked},
        {"three low missiles can be jumped", Make(100, {{"Missile", L, 50, 2}, {"Missile", M, 50, 2}, {"Missile", R, 50, 2}}),
         12, Expect::Clean},
    };
}

TEST_P(PassTable, FindsWaysOnlyWhereThereAreWays) {
    const PassCase c = PassCases()[static_cast<size_t>(GetParam())];
    PassResult r = Pass(c.pattern, c.speed);
    // The three outcomes map onto two flags: Clean sets both, StumbleOnly only withStumble,
    // Blocked neither. A clean way therefore counts as a way with stumbles too.
    EXPECT_EQ(r.clean, c.expect == Expect::Clean) << c.what;
    EXPECT_EQ(r.withStumble, c.expect != Expect::Blocked) << c.what;
}
// Range leaves out its end, so 0 to the table's size runs each case once and new cases join
// without a change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, PassTable, ::testing::Range(0, static_cast<int>(PassCases().size())));

TEST(Search, AWayFoundJumpsTheHurdleAndSlidesTheBar) {
    CheckOptions opt;
    // Pass uses default options, so SearchPass is called directly to ask for the path.
    opt.wantPath = true;
    // Both rows close all three lanes, so neither can be dodged, and 25 units between them leave
    // room to land before the slide.
    ItemPattern p = Make(80, {{"Barrier1", L, 25}, {"Barrier1", M, 25}, {"Barrier1", R, 25}, {"Barrier2", L, 50},
                              {"Barrier2", M, 50}, {"Barrier2", R, 50}});
    PassResult r = SearchPass(p, Catalog(), PatternList::Running, 10, 1.5f, opt);
    ASSERT_TRUE(r.clean);
    std::string all;
    for (const std::string& g : r.path) all += g + "\n";
    EXPECT_NE(all.find("jump"), std::string::npos) << all;
    EXPECT_NE(all.find("slide"), std::string::npos) << all;
}

TEST(Search, DogsAreJudgedAtBothEndsOfTheirStart) {
    // Walls leave only the dog's lane; an early dog has gone, a late one is still there to jump.
    ItemPattern p = Make(80, {{"Dog1", L, 40}, {"Barrier3", M, 41}, {"Barrier3", R, 41}});
    EXPECT_TRUE(Pass(p, 10, PatternList::Running, 0.5f).clean);
    EXPECT_TRUE(Pass(p, 10, PatternList::Running, 2.5f).clean);
    // A dog that crosses into the one free lane just as the runner gets there, with a fence
    // right behind it: jumping the dog lands on the fence.
    ItemPattern trap = Make(80, {{"Dog1", L, 40}, {"Fence2", L, 45}, {"Barrier3", R, 40}, {"Fence2", M, 45}, {"Fence2", R, 45}});
    // withStumble is the wider question: false means that not even a stumbling run gets through.
    EXPECT_FALSE(Pass(trap, 10, PatternList::Running, 0.5f).withStumble);
}

TEST(Search, FlightPatternsAreStretchedToTheSkyLanes) {
    // Ground-lane x 1.8 becomes 4.0 at runtime: a pillar there leaves the middle free.
    ItemPattern p = Make(100, {{"Zhuzi", L, 50}, {"Zhuzi", R, 50}});
    EXPECT_TRUE(Pass(p, 10, PatternList::Fly).clean);
    ItemPattern all = Make(100, {{"Zhuzi", L, 50}, {"Zhuzi", M, 50}, {"Zhuzi", R, 50}});
    EXPECT_FALSE(Pass(all, 10, PatternList::Fly).withStumble);
}

TEST(Search, ARampIsATrickThatSkipsAhead) {
    // Ramps in all lanes force a trick; what lies inside the jump is skipped, what is at the landing is not.
    ItemPattern over = Make(80, {{"Trick01", L, 30}, {"Trick01", M, 30}, {"Trick01", R, 30}, {"Barrier3", L, 36},
                                 {"Barrier3", M, 36}, {"Barrier3", R, 36}});
    // The barriers at 36 are 6 past the ramps and inside the jump; the containers below, 11 past,
    // stand at the landing.
    EXPECT_TRUE(Pass(over, 10).clean);
    ItemPattern onto = Make(80, {{"Trick01", L, 30}, {"Trick01", M, 30}, {"Trick01", R, 30}, {"Container1", L, 41},
                                 {"Container1", M, 41}, {"Container1", R, 41}});
    EXPECT_FALSE(Pass(onto, 10).clean);
}

// ---- placement ----

struct PlaceCase {
    const char* what;
    // The list takes part in the verdict: Dog1 on the middle lane is refused in Fly for being
    // there at all.
    PatternList list;
    ItemPattern pattern;
    const char* reason;  // "" = no finding
};

// Some cases turn on more than the item's own z. The coin line starts at 40, but its extend of 30
// carries it to 70, past the length of 60; the car listed at 20 still meets the barrier at 35,
// because its drive is checked and not just its spot. Flight x is written in ground-lane units, so
// 1.8 passes and 4.0 does not.
std::vector<PlaceCase> PlaceCases() {
    return {
        {"x beyond the right lane", PatternList::Running, Make(60, {{"Barrier1", 2.6f, 30}}), "outside the lanes"},
        {"flight patterns use ground-lane x too", PatternList::Fly, Make(60, {{"Zhuzi", 4.0f, 30}}), "outside the lanes"},
        {"flight x at the lane", PatternList::Fly, Make(60, {{"Zhuzi", 1.8f, 30}}), ""},
        {"a dog above the clouds", PatternList::Fly, Make(60, {{"Dog1", M, 30}}), "in a flight pattern"},
        {"z before the start", PatternList::Bridge, Make(60, {{"Coin", M, -2}}), "before the pattern start"},
        {"z beyond the length", PatternList::Running, Make(60, {{"Coin", M, 61}}), "beyond the pattern's length"},
        {"coin line beyond the length", PatternList::Running, Make(60, {{"CoinLine", M, 40, 30, 0.8f}}),
         "beyond the pattern's length"},
        {"fast car with no run-up", PatternList::Running, Make(100, {{"Car1", M, 80, 2}}), "no room for its run-up"},
        {"car driving through a barrier", PatternList::Running, Make(100, {{"Car1", M, 20, 2}, {"Barrier1", M, 35}}),
         "drives through"},
        {"coin in a wall", PatternList::Running, Make(60, {{"Barrier3", M, 30}, {"Coin", M, 30, 0, 0.8f}}), "coin inside"},
        {"obstacle at the very start", PatternList::Running, Make(60, {{"Barrier1", M, 3}}), "within the first"},
        {"length not a multiple of 5", PatternList::Running, Make(62, {{"Coin", M, 30}}), "not a multiple of 5"},
        // An arc that starts just 2 units before a box: the jump along it lands on the box.
        {"coin arc starting too late", PatternList::Running, Make(60, {{"CoinCurve", M, 28.0f}, {"Box1", M, 30}}), "coin arc"},
        {"coin arc over a barrier", PatternList::Running, Make(60, {{"CoinCurve", M, 25.7f}, {"Barrier1", M, 30}}), ""},
        {"coin arc into a tall wall", PatternList::Running, Make(60, {{"CoinCurve", M, 25.7f}, {"Barrier3", M, 30}}), "coin arc"},
    };
}

class PlaceTable : public ::testing::TestWithParam<int> {};

TEST_P(PlaceTable, NamesTheMisplacedItem) {
    const PlaceCase c = PlaceCases()[static_cast<size_t>(GetParam())];
    std::set<float> speeds;
    // Whole numbers are exact in float, so the loop includes 20 and gives twelve speeds.
    for (float v = 9.0f; v <= 20.0f; v += 1.0f) speeds.insert(v);
    auto issues = CheckPlacement(c.pattern, 0, Catalog(), c.list, speeds, CheckOptions{});
    std::string all;
    for (const auto& i : issues) all += i.reason + "\n";
    // An empty reason demands no findings at all, while a named one only has to be among them,
    // since a fixture may raise others as well.
    if (std::string(c.reason).empty()) EXPECT_TRUE(issues.empty()) << c.what << ":\n" << all;
    else EXPECT_NE(all.find(c.reason), std::string::npos) << c.what << ":\n" << all;
}
INSTANTIATE_TEST_SUITE_P(Fixtures, PlaceTable, ::testing::Range(0, static_cast<int>(PlaceCases().size())));

// ---- levels and speeds ----

TEST(Levels, SpeedsRiseByOneUpToTheTopAndFlightsKeepTheirs) {
    LevelInfo run;
    run.basicSpeed = 9.3f;
    std::set<float> v = LevelSpeeds(run, 20.0f);
    // Exact float comparison holds here, because both ends are given numbers and not sums of
    // steps. The top of 20 is included even though steps of one from 9.3 miss it.
    EXPECT_EQ(*v.begin(), 9.3f);
    EXPECT_EQ(*v.rbegin(), 20.0f);
    EXPECT_EQ(v.size(), 12u);  // 9.3 to 19.3, then 20
    LevelInfo fly = run;
    fly.flying = true;
    EXPECT_EQ(LevelSpeeds(fly, 20.0f), std::set<float>{9.3f});
}

TEST(Levels, EachMissionNeedsSomethingOnItsTrack) {
    PatternLibrary lib;
    // Modes count from 1: mode 1 is this pattern with just a wall and a coin, mode 2 the next one
    // with the ramp, the boost and the fence.
    lib.runningModes.push_back(Make(60, {{"Barrier3", M, 30}, {"Coin", L, 30}}));
    lib.runningModes.push_back(Make(60, {{"Trick02", M, 30}, {"Boost", L, 20}, {"Fence1", R, 40}, {"Coin", L, 45}}));
    struct Case {
        std::vector<int> modes;
        int mission;
        const char* reason;
    } cases[] = {
        {{1}, 4, "no pattern of the list has a ramp"},
        {{1, 2}, 4, ""},
        {{1}, 14, "nothing to jump over"},
        {{2}, 14, ""},
        {{1}, 10, "needs boost spots"},
        {{1}, 3, "mode 120 is not in the list"},
        {{1, 77}, 6, "mode 77 names no pattern"},
    };
    for (const Case& c : cases) {
        LevelInfo l;
        l.level = 9;
        l.modes = c.modes;
        // Missions 6 and 8 fill the other places; they raise nothing in the cases that expect no
        // finding, so the case's own mission decides the result.
        l.missions = {c.mission, 6, 8};
        auto issues = CheckLevels(lib, Catalog(), {l});
        std::string all;
        for (const auto& i : issues) all += i.reason + "\n";
        if (std::string(c.reason).empty()) EXPECT_TRUE(issues.empty()) << all;
        else EXPECT_NE(all.find(c.reason), std::string::npos) << c.reason << " missing from:\n" << all;
    }
}

TEST(Figures, ReadFromTheGameMatchTheModelsDefaults) {
    // The skateboard file is named relative to the content folder, so the folder is set before the
    // figures are read.
    eng::Application::SetContentPath(TRACK_TEST_CONTENT_DIR);
    RunnerFigures f;
    std::string error;
    ASSERT_TRUE(RunnerFigures::FromGame("anim/skateboard.json", f, error)) << error;
    EXPECT_FLOAT_EQ(f.jumpUpTime, 0.37f);
    EXPECT_FLOAT_EQ(f.gravity, 20.0f);
    // Half of gravity times the rise time squared: 0.5 * 20 * 0.37 * 0.37 = 1.369.
    EXPECT_NEAR(f.JumpHeight(), 1.369f, 1e-3f);
    EXPECT_NEAR(f.takeOffNTime, 0.1f, 1e-6f);
    EXPECT_NEAR(f.slideDownStart, 4.0f / 33.0f, 1e-6f);
    EXPECT_NEAR(f.slideDownEnd, 22.0f / 33.0f, 1e-6f);
    EXPECT_NEAR(f.jumpAnimSpeed, 0.991f, 1e-3f);
    EXPECT_EQ(f.maxSpeed, 20.0f);
}

// ---- stats and pictures ----

TEST(Stats, FullRowsCloseTogetherWeighMore) {
    // Both patterns have two rows, so the higher difficulty of the dense one comes from how its
    // rows are filled and spaced, 10 apart against 40.
    ItemPattern sparse = Make(100, {{"Barrier1", M, 30}, {"Barrier1", L, 70}});
    ItemPattern dense = Make(100, {{"Barrier1", L, 30}, {"Barrier1", M, 30}, {"Barrier1", R, 30}, {"Barrier2", L, 40},
                                   {"Barrier2", M, 40}, {"Barrier2", R, 40}});
    PatternStats a = ComputeStats(sparse, Catalog(), 9), b = ComputeStats(dense, Catalog(), 9);
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.fullRows, 0);
    EXPECT_EQ(b.fullRows, 2);
    EXPECT_GT(b.difficulty, 2.0f * a.difficulty);
    EXPECT_EQ(b.counts["Barrier2"], 3);
}

TEST(Draw, ColoursTheLanesWhereItemsAre) {
    ItemPattern p = Make(100, {{"Barrier3", L, 50}});
    // Segments keep a pointer to the pattern, so p has to live until DrawTrack is done.
    std::vector<DrawSegment> segs{{&p, 0.0f, 100.0f, 1.0f, "fixture"}};
    Picture pic = DrawTrack(segs, Catalog(), DrawOptions{});
    ASSERT_GT(pic.width, 0);
    // The wall's red is in the picture; an empty pattern has none.
    auto hasRed = [](const Picture& q) {
        for (size_t i = 0; i + 2 < q.rgb.size(); i += 3)
            if (q.rgb[i] == 220 && q.rgb[i + 1] == 60 && q.rgb[i + 2] == 55) return true;
        return false;
    };
    EXPECT_TRUE(hasRed(pic));
    ItemPattern empty = Make(100, {});
    std::vector<DrawSegment> none{{&empty, 0.0f, 100.0f, 1.0f, "empty"}};
    // These are the same default options as for pic, so the wall is what sets the two tracks
    // apart.
    DrawOptions noLegend;
    Picture bare = DrawTrack(none, Catalog(), noLegend);
    // The legend shows the wall colour too, so compare the track column only.
    auto redInTrack = [](const Picture& q) {
        // The first 250 columns are taken as the track. The picture has to be at least that wide,
        // or x would run on into the next row.
        for (int y = 0; y < q.height; ++y)
            for (int x = 0; x < 250; ++x) {
                size_t i = static_cast<size_t>((y * q.width + x) * 3);
                if (q.rgb[i] == 220 && q.rgb[i + 1] == 60 && q.rgb[i + 2] == 55) return true;
            }
        return false;
    };
    // The check with the wall comes first: it proves the column holds the track, without which the
    // one below would say nothing.
    EXPECT_TRUE(redInTrack(pic));
    EXPECT_FALSE(redInTrack(bare));
}

// ---- the tool ----

int RunTool(const std::string& args, std::string* out = nullptr) {
    // The process id in the name keeps test programs running side by side from sharing a log.
    fs::path log = fs::temp_directory_path() / ("patterns_test_" + std::to_string(::getpid()) + ".txt");
    // A shell runs this line, so args may hold several words, and a path with spaces would be
    // split. Both output streams end up in the log.
    int rc = std::system((std::string(PATTERNS_EXE) + " " + args + " >" + log.string() + " 2>&1").c_str());
    if (out) *out = ReadFile(log.string());
    fs::remove(log);
    // A tool ended by a signal gives -1, so a crash cannot pass for one of the exit codes expected
    // below.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Tool, BadArgumentsExitTwo) {
    // Exit 2 stands for a request the tool cannot carry out; the next test shows 1 for patterns
    // that fail the check.
    EXPECT_EQ(RunTool("check --no-such-option"), 2);
    EXPECT_EQ(RunTool("--content /no/such/folder check"), 2);
    EXPECT_EQ(RunTool("draw"), 2);
    EXPECT_EQ(RunTool(std::string("--content ") + TRACK_TEST_CONTENT_DIR + " draw --list nowhere --pattern 1"), 2);
}

TEST(Tool, AnImpassablePatternIsNamedWithItsListAndZ) {
    fs::path dir = fs::temp_directory_path() / ("patterns_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The content is copied because the running list is overwritten below, and other tests read
    // the original.
    fs::copy(TRACK_TEST_CONTENT_DIR, dir, fs::copy_options::recursive);
    // The running list is one pattern: a wall of three barriers at z 40.
    std::ofstream((dir / "patterns/running.json").string())
        << "{\"patterns\": [\n  {\"name\": \"wall\", \"length\": 100, \"items\": [\n"
           "    {\"item\": \"Barrier3\", \"x\": -1.8, \"z\": 40}, {\"item\": \"Barrier3\", \"x\": 0, \"z\": 40},"
           " {\"item\": \"Barrier3\", \"x\": 1.8, \"z\": 40}]}]}\n";
    std::string out;
    // The stream that wrote running.json was a temporary and closed with its statement, so the
    // tool finds the file complete.
    EXPECT_EQ(RunTool("--content " + dir.string() + " check", &out), 1);
    EXPECT_NE(out.find("running pattern 1 (wall)"), std::string::npos) << out;
    EXPECT_NE(out.find("z 39"), std::string::npos) << out;  // stuck at the wall's face
    EXPECT_NE(out.find("mode 2 names no pattern"), std::string::npos) << out;  // the levels lost theirs
    // Three tall barriers still let a stumbling run through, as in the search table, so the tool
    // reports this instead of a full block.
    EXPECT_NE(out.find("only with a stumble"), std::string::npos) << out;
    fs::remove_all(dir);
}
}  // namespace
