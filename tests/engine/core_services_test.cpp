// Preferences, resources, the random generator, the trace and file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/app_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// The folder name joins the test run's seed and the current test's name, so two tests in one run
// get separate folders. current_test_info() is null outside a running test, so create a TempDir
// inside a test body.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("runner-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run with the same seed gives the same name, so leftovers are removed before the folder
        // is made; remove_all accepts a path that does not exist.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(Preferences, SurviveARestart) {
    TempDir dir;
    // The path is set before Reload so that the values are read from this test's folder. TempDir
    // has not created "config", so the preferences start with no stored keys.
    Application::SetConfigPath((dir.path / "config").string());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstEnter"));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstEnter", 7), 7);
    PlayerPrefs::SetInt("FirstEnter", 1);
    PlayerPrefs::SetString("LastCheckDay", "2026-12-23");
    PlayerPrefs::SetFloat("Volume", 0.25f);
    // The test makes no save call, so the three values have to reach the file through the setters
    // or through Reload itself.
    PlayerPrefs::Reload();  // as if the process started again
    EXPECT_EQ(PlayerPrefs::GetInt("FirstEnter"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("LastCheckDay"), "2026-12-23");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("LastCheckDay", -1), -1);  // wrong kind reads as the default
    PlayerPrefs::DeleteKey("FirstEnter");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstEnter"));
}

TEST(Preferences, DamagedFileStartsEmptyWithAWarning) {
    TempDir dir;
    Application::SetConfigPath(dir.path.string());
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before Reload.
    std::ofstream(dir.path / "prefs.json") << "{not json";
    PlayerPrefs::Reload();
    // The capture starts after Reload and before the first read, since the damage is expected to
    // be noticed by the GetInt below.
    LogCapture cap;
    // SetConsoleQuiet returns the previous setting, which is put back at the end so that later
    // tests print as before.
    bool old = Log::SetConsoleQuiet(true);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstEnter", 3), 3);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "damaged"));
    Log::SetConsoleQuiet(old);
}

TEST(Resources, TemplatesInstantiateFreshCopiesAndMissingPathsAreLogged) {
    Engine e;
    // Templates are registered statically and not per engine, so the test clears them at both ends
    // to stay independent of its neighbours.
    Resources::Clear();
    // The builder makes a root with one child under the given parent. Instantiate gets its objects
    // from it, which is why a and b below are different objects.
    Resources::RegisterTemplate("Model/Man", [](Transform* parent) {
        GameObject* root = GameObject::Create("Man", parent);
        GameObject::Create("Bip001", &root->transform());
        return root;
    });
    const Template* t = Resources::Load("Model/Man");
    ASSERT_NE(t, nullptr);
    GameObject* holder = e.CreateObject("Holder");
    GameObject* a = Instantiate(t, &holder->transform());
    GameObject* b = Instantiate(t);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_NE(a->transform().Find("Bip001"), nullptr);

    LogCapture cap;
    bool old = Log::SetConsoleQuiet(true);
    EXPECT_EQ(Resources::Load("Model/Nobody"), nullptr);
    // A failed Load returns null and Instantiate passes null through, so the two calls can be
    // chained without a check between them.
    EXPECT_EQ(Instantiate(Resources::Load("Model/Nobody")), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Model/Nobody"));
    std::string text;
    EXPECT_FALSE(Resources::LoadText("no/such/file.txt", text));
    Log::SetConsoleQuiet(old);

    // The loader receives the full path, prefix included, and answers null for a name it does not
    // know. The return type is spelled out because nullptr and a lambda have no common type to
    // deduce.
    Resources::RegisterTemplateLoader("UI/", [](const std::string& path) -> Resources::Builder {
        if (path != "UI/StarBoom") return nullptr;
        return [](Transform* p) { return GameObject::Create("StarBoom", p); };
    });
    EXPECT_NE(Resources::TryLoad("UI/StarBoom"), nullptr);
    EXPECT_EQ(Resources::TryLoad("UI/Other"), nullptr);
    Resources::Clear();
}

TEST(Random, SeededRunsRepeatAndRangesHold) {
    Random::InitState(42);
    std::vector<int> a;
    // The integer range leaves out its upper bound, so the draws are 0, 1 or 2.
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 3));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), a[static_cast<size_t>(i)]);
    // An even spread would give each value about 33 of the 100 draws; more than 10 is a loose
    // bound that still catches a generator stuck at one end.
    EXPECT_TRUE(std::count(a.begin(), a.end(), 0) > 10 && std::count(a.begin(), a.end(), 2) > 10);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(0.5f, 1.5f);
        // The float range may return either end, unlike the integer one below, where -1 must not
        // appear.
        EXPECT_TRUE(f >= 0.5f && f <= 1.5f);
        int n = Random::Range(-3, -1);
        EXPECT_TRUE(n == -3 || n == -2);
    }
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Trace, OneJsonLinePerFrameWithOwnedFields) {
    TempDir dir;
    std::string path = (dir.path / "trace.jsonl").string();
    {
        // The engine lives in an inner scope so that it and the trace it owns are gone before the
        // file is read back.
        Engine e;
        auto t = std::make_unique<TraceWriter>();
        ASSERT_TRUE(t->Open(path));
        e.SetTrace(std::move(t));
        struct Scorer : Component {};
        GameObject* go = e.CreateObject("S");
        auto* s = go->AddComponent<Scorer>();
        // The field belongs to component s, and its text holds a quote to show that strings are
        // escaped in the JSON.
        e.trace()->AddField(s, "name", [](TraceOut& o) { o.String("a\"b"); });
        e.Step();
        GameObject::Destroy(go);
        e.Step();
    }
    std::ifstream in(path);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    // One step of 1/60 s is 0.016667, written as 0.0167. The scene is -1 because none was loaded.
    EXPECT_EQ(l1, R"({"frame":1,"time":0.0167,"scene":-1,"name":"a\"b"})");
    EXPECT_EQ(l2, R"({"frame":2,"time":0.0333,"scene":-1})");  // the field left with its owner
}

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    TempDir dir;
    std::string f = (dir.path / "data").string();
    ASSERT_TRUE(Application::WriteFileAtomic(f, "first"));
    ASSERT_TRUE(Application::WriteFileAtomic(f, "second"));
    std::string got;
    ASSERT_TRUE(Application::ReadFile(f, got));
    EXPECT_EQ(got, "second");
    LogCapture cap;
    bool old = Log::SetConsoleQuiet(true);
    // The parent folder does not exist, so the write must fail, and it must not create that folder
    // on the way.
    EXPECT_FALSE(Application::WriteFileAtomic((dir.path / "missing" / "data").string(), "x"));
    Log::SetConsoleQuiet(old);
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

namespace {
struct FolderCase {
    const char* xdg;
    const char* home;
    const char* account;
    const char* expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// FolderCase.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << "xdg [" << c.xdg << "] home [" << c.home << "] account [" << c.account << "]";
}

class UserFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFolder, NeverRelativeToTheWorkingFolder) {
    const FolderCase& c = GetParam();
    // The last argument is added below a home folder but not below the XDG one: "/home/a" gives
    // "/home/a/.local/share/runner", while "/x/data" gives "/x/data/runner".
    EXPECT_EQ(eng::Application::UserFolder(c.xdg, c.home, c.account, ".local/share"), c.expected);
}

// The rows walk down the order of preference: XDG, then HOME, then the account's folder. An empty
// or relative entry is passed over, so "rel/data" with no HOME ends at "/home/b".
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolder,
    ::testing::Values(FolderCase{"/x/data", "/home/a", "/home/b", "/x/data/runner"},
                      FolderCase{"", "/home/a", "/home/b", "/home/a/.local/share/runner"},
                      FolderCase{"", "", "/home/b", "/home/b/.local/share/runner"},  // no HOME or XDG
                      FolderCase{"rel/data", "", "/home/b", "/home/b/.local/share/runner"},
                      FolderCase{"", "relative", "", ""},  // nothing absolute: ask for --data-dir
                      FolderCase{"", "", "", ""}));
}  // namespace
