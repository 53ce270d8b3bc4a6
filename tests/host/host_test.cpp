// The host bridge headless: defaults without a host, the scripted host's answers and its video,
// where a finished video's reward goes, the desktop login-day cycle over days, analytics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "src/host/android_controller.h"
#include "src/host/flurry_manager.h"
#include "src/host/rewarded_ad_receiver.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ovant_ad_show_bt.h"
#include "src/ui/ui_manager.h"

namespace {

ScriptedHost::Answers VideoReady(int frames) {
    ScriptedHost::Answers a;
    a.canOvantAds = true;
    a.isOvantAdReady = true;
    a.videoFrames = frames;
    return a;
}

// The info window of the menu: counts how often it pops up.
struct CountingWin : WindowBase {
    static inline int shown = 0;
    void Show() override {
        ++shown;
        WindowBase::Show();
    }
};

// An engine with the three scenes (the menu's has a window manager with its info window), the
// bridge and the receiver, and a player record.
struct BridgeFixture : ::testing::Test {
    eng::Engine e;
    eng::InputSystem input{e};
    PlayerDataManager record;
    ScriptedHost* host = nullptr;
    int& infoWins = CountingWin::shown;
    int revives = 0;

    void SetUp() override {
        CountingWin::shown = 0;
        e.scenes().Register(GlobalDefine::UI_Scene, "UI", [](eng::Engine&) {
            auto* ui = eng::GameObject::Create("UIManager")->AddComponent<UIManager>();
            ui->infoWin = eng::GameObject::Create("InfoWin", &ui->transform())->AddComponent<CountingWin>();
        });
        // The run's manager has no info window: a video there must not look for one.
        e.scenes().Register(GlobalDefine::Game_Scene, "Game",
                            [](eng::Engine&) { eng::GameObject::Create("UIManager")->AddComponent<UIManager>(); });
        e.scenes().Register(GlobalDefine::Loading_Scene, "Loading", [](eng::Engine&) {});
        ASSERT_TRUE(record.Register());
        record.playerData.emplace();
        record.GemNum(10);
    }
    void TearDown() override {
        RewardedAdReceiver::SetRunVideoFinished(nullptr);
        e.Shutdown();
        AndroidController::SetHost(nullptr);
        AndroidController::isOvantAdReady = AndroidController::canShowOvantAds = false;
    }
    void Start(ScriptedHost::Answers a, int scene) {
        auto h = std::make_unique<ScriptedHost>(a);
        host = h.get();
        AndroidController::SetHost(std::move(h));
        e.scenes().LoadScene(scene);
        RewardedAdReceiver::Ensure();
    }
    void Load(int scene) {
        e.scenes().LoadScene(scene);
        e.Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step();
    }
};

}  // namespace

TEST(NullHostTest, EveryCallAnswersItsDefault) {
    NullHost h;
    EXPECT_FALSE(h.IsConnectServer());
    EXPECT_EQ(h.GetLoginDay(), -1);
    EXPECT_FALSE(h.CanOvantAdsOnThisVersion());
    EXPECT_FALSE(h.IsOvantAdReady());
    // The bridge without a host, and with the null host, answers the same.
    for (bool withNull : {false, true}) {
        eng::Engine e;
        AndroidController::SetHost(withNull ? std::make_unique<NullHost>() : nullptr);
        AndroidController::Ensure();
        AndroidController::isOvantAdReady = AndroidController::canShowOvantAds = true;
        EXPECT_FALSE(AndroidController::IsConnectServer());
        EXPECT_EQ(AndroidController::GetLoginDay(), -1);
        EXPECT_FALSE(AndroidController::CheckOvantAdShow());
        EXPECT_FALSE(AndroidController::canShowOvantAds);
        EXPECT_FALSE(AndroidController::CheckOvantAdReady());
        EXPECT_FALSE(AndroidController::isOvantAdReady);
        AndroidController::OnGetBonus();
        AndroidController::showMoreGames();
        AndroidController::Rating();
        AndroidController::HideLoading();
        AndroidController::SetAlarm(true, 30, 600, 90);
        AndroidController::FlurryLog("Level_start", "Level", "1");
        AndroidController::PlayOvantAd();
        e.Step();
        e.Shutdown();
        AndroidController::SetHost(nullptr);
    }
    EXPECT_EQ(AndroidController::instance, nullptr);
}

TEST(ScriptedHostTest, ReadsAnswersAndRefusesBadFiles) {
    std::string err;
    auto h = ScriptedHost::Parse(
        R"({"IsConnectServer": true, "GetLoginDay": 3, "CanOvantAdsOnThisVersion": true, "IsOvantAdReady": true,
            "videoFrames": 12})",
        err);
    ASSERT_TRUE(h) << err;
    EXPECT_TRUE(h->IsConnectServer());
    EXPECT_EQ(h->GetLoginDay(), 3);
    EXPECT_TRUE(h->CanOvantAdsOnThisVersion());
    h->OnGetBonus();
    EXPECT_EQ(h->GetLoginDay(), -1);  // paid: nothing due any more
    EXPECT_EQ(h->calls().front(), "IsConnectServer() -> true");
    EXPECT_EQ(h->calls().back(), "GetLoginDay() -> -1");

    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"GetLoginDay\": 7}", "from 0 to 6"},
        {"{\"GetLoginDay\": \"3\"}", "whole number"},
        {"{\"IsOvantAdReady\": 1}", "true or false"},
        {"{\"videoFrame\": 10}", "unknown key \"videoFrame\""},
    };
    for (const Bad& b : bad) {
        std::string e;
        EXPECT_FALSE(ScriptedHost::Parse(b.text, e)) << b.text;
        EXPECT_NE(e.find(b.error), std::string::npos) << b.text << ": " << e;
    }
    std::string e;
    EXPECT_FALSE(ScriptedHost::Load("/nonexistent/host.json", e));
    EXPECT_NE(e.find("/nonexistent/host.json"), std::string::npos);
}

TEST_F(BridgeFixture, MenuVideoEarnsOneGemAndTheInfoWindowAfterItsFrames) {
    Start(VideoReady(5), GlobalDefine::UI_Scene);
    EXPECT_TRUE(AndroidController::canShowOvantAds);  // asked once when the receiver was made
    EXPECT_TRUE(AndroidController::CheckOvantAdReady());
    e.Step();
    AndroidController::PlayOvantAd();
    AndroidController::PlayOvantAd();  // a second press while it plays starts nothing
    Steps(4);
    EXPECT_EQ(record.GemNum(), 10);
    EXPECT_TRUE(host->videoPlaying());
    e.Step();
    EXPECT_EQ(record.GemNum(), 11);
    EXPECT_EQ(infoWins, 1);
    EXPECT_EQ(UIManager::instance()->currentWin, UIManager::instance()->infoWin);  // popped up
    EXPECT_FALSE(AndroidController::isOvantAdReady);
    Steps(10);
    EXPECT_EQ(record.GemNum(), 11);
    bool logged = false;
    for (const std::string& c : host->calls()) logged = logged || c.rfind("FinishOvantAd at frame", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(BridgeFixture, RunVideoRevivesOnlyWhileTheReviveWindowWaits) {
    Start(VideoReady(3), GlobalDefine::Game_Scene);
    e.Step();
    // Shown: the window waits for the video.
    RewardedAdReceiver::SetRunVideoFinished([this] { ++revives; });
    AndroidController::PlayOvantAd();
    Steps(3);
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(record.GemNum(), 10);  // no gem in the run
    EXPECT_EQ(infoWins, 0);

    // The handler is spent: a second video does nothing until a window registers again.
    AndroidController::PlayOvantAd();
    Steps(3);
    EXPECT_EQ(revives, 1);

    // The window closed (gave up) before the video ended.
    RewardedAdReceiver::SetRunVideoFinished([this] { ++revives; });
    AndroidController::PlayOvantAd();
    e.Step();
    RewardedAdReceiver::SetRunVideoFinished(nullptr);
    Steps(3);
    EXPECT_EQ(revives, 1);

    // The window forgot to clear it and the run was left: another load of the run scene.
    RewardedAdReceiver::SetRunVideoFinished([this] { ++revives; });
    AndroidController::PlayOvantAd();
    Load(GlobalDefine::Game_Scene);
    Steps(3);
    EXPECT_EQ(revives, 1);

    // In the loading scene nothing acts, not even a handler registered there.
    Load(GlobalDefine::Loading_Scene);
    RewardedAdReceiver::SetRunVideoFinished([this] { ++revives; });
    AndroidController::PlayOvantAd();
    Steps(4);
    EXPECT_EQ(revives, 0 + 1);
    EXPECT_EQ(record.GemNum(), 10);
    EXPECT_EQ(infoWins, 0);
}

TEST_F(BridgeFixture, BridgeAndReceiverStayOneAcrossScenes) {
    Start(VideoReady(2), GlobalDefine::UI_Scene);
    AndroidController* bridge = AndroidController::instance;
    RewardedAdReceiver* receiver = RewardedAdReceiver::instance;
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(receiver, nullptr);
    Load(GlobalDefine::Game_Scene);
    eng::GameObject::Create("Extra")->AddComponent<AndroidController>();
    eng::GameObject::Create("Extra")->AddComponent<RewardedAdReceiver>();
    Steps(2);
    EXPECT_EQ(AndroidController::instance, bridge);
    EXPECT_EQ(RewardedAdReceiver::instance, receiver);
    EXPECT_EQ(bridge->activity(), host);
    // The surplus ones went without taking the host's callback with them.
    RewardedAdReceiver::SetRunVideoFinished([this] { ++revives; });
    AndroidController::PlayOvantAd();
    Steps(2);
    EXPECT_EQ(revives, 1);
}

TEST(FlurryTest, EventsGoThroughTheBridge) {
    eng::Engine e;
    auto h = std::make_unique<ScriptedHost>(ScriptedHost::Answers{});
    ScriptedHost* host = h.get();
    AndroidController::SetHost(std::move(h));
    AndroidController::Ensure();
    FlurryManager::PlayLevel(12);
    FlurryManager::PlayEndlessMode();
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0], "flurryLog(\"Level_start\", \"Level\", \"12\")");
    EXPECT_EQ(host->calls()[1], "flurryLogEvent(\"Endless\")");
    e.Shutdown();
    AndroidController::SetHost(nullptr);
    FlurryManager::ClearSent();
}

// Every event as the analytics service is to receive it: names, keys and values exactly, the
// odd spellings included; an endless run's length goes out as its band.
TEST(FlurryTest, EveryEventCarriesItsKeysAndValues) {
    eng::Engine e;
    auto h = std::make_unique<ScriptedHost>(ScriptedHost::Answers{});
    ScriptedHost* host = h.get();
    AndroidController::SetHost(std::move(h));
    AndroidController::Ensure();
    auto endless = [](float seconds) { FlurryManager::PlayEndlessModeTime(static_cast<int>(seconds / 60.0f)); };
    struct Case {
        std::function<void()> send;
        const char* call;
    } cases[] = {
        {[] { FlurryManager::Tutorial(7); }, R"(flurryLog("Tutorial", "Step", "7"))"},
        {[] { FlurryManager::PlayLevelFirst(3); }, R"(flurryLog("Level_firstplay", "Level", "3"))"},
        {[] { FlurryManager::PlayLevelFirstWin(3); }, R"(flurryLog("Level_firstwin", "Level", "3"))"},
        {[] { FlurryManager::PlayLevelStar(3); }, R"(flurryLog("Level_star", "Level", "3"))"},
        {[] { FlurryManager::PlayLevelFail(3); }, R"(flurryLog("Level_fail", "Level", "3"))"},
        {[] { FlurryManager::PlayLevelRetry(4); }, R"(flurryLog("Level_retry", "Level", "4"))"},
        {[] { FlurryManager::PlayLevelExit(4); }, R"(flurryLog("Level_exit", "Level", "4"))"},
        {[] { FlurryManager::PlayLevelNext(4); }, R"(flurryLog("Level_next", "Level", "4"))"},
        {[=] { endless(59.0f); }, R"(flurryLog("Endless_time", "time", "1"))"},
        {[=] { endless(299.9f); }, R"(flurryLog("Endless_time", "time", "1-5"))"},
        {[=] { endless(300.0f); }, R"(flurryLog("Endless_time", "time", "5-10"))"},
        {[=] { endless(600.0f); }, R"(flurryLog("Endless_time", "time", ">10"))"},
        {[] { FlurryManager::BuyCharacter(); }, R"(flurryLogEvent("Character"))"},
        {[] { FlurryManager::BuySkate(6); }, R"(flurryLog("Skate", "SkateID", "6"))"},
        {[] { FlurryManager::SkateLvUp(2, 5); }, R"(flurryLog("SkateLevelUP", "2", "5"))"},
        {[] { FlurryManager::UAVLvUp(3); }, R"(flurryLog("UAV", "Level", "3"))"},
        {[] { FlurryManager::SuperpwerLvUp(3); }, R"(flurryLog("Superpower", "Level", "3"))"},
        {[] { FlurryManager::OpenItem(2); }, R"(flurryLog("OpenItem", "ID", "2"))"},
        {[] { FlurryManager::ItemBuy(11); }, R"(flurryLog("ItemBuyNumber", "ItemBuy", "11"))"},
        {[] { FlurryManager::BoostUpdate(3, 4); }, R"(flurryLog("Boosts", "3", "4"))"},
        {[] { FlurryManager::ChestGet(2); }, R"(flurryLog("ChestGet", "Type", "2"))"},
        {[] { FlurryManager::ChestOpen(4); }, R"(flurryLog("ChestOpen", "Type", "4"))"},
        {[] { FlurryManager::Function("Staging"); }, R"(flurryLog("Funcion", "Name", "Staging"))"},
        {[] { FlurryManager::Task(5); }, R"(flurryLog("Task", "level", "5"))"},
        {[] { FlurryManager::DailyTask(); }, R"(flurryLogEvent("DailyTask"))"},
        {[] { FlurryManager::DailyBonus(7); }, R"(flurryLog("View", "Dailybonus", "7"))"},
    };
    for (const Case& c : cases) {
        size_t before = host->calls().size();
        c.send();
        ASSERT_EQ(host->calls().size(), before + 1) << c.call;
        EXPECT_EQ(host->calls().back(), c.call);
    }
    e.Shutdown();
    AndroidController::SetHost(nullptr);
    FlurryManager::ClearSent();
}

// Without a host activity the events go nowhere, and nothing breaks on the way.
TEST(FlurryTest, WithoutAHostNothingIsSent) {
    AndroidController::SetHost(nullptr);
    FlurryManager::PlayLevel(1);
    FlurryManager::PlayEndlessModeTime(12);
    FlurryManager::DailyTask();
    eng::Engine e;
    auto h = std::make_unique<ScriptedHost>(ScriptedHost::Answers{});
    ScriptedHost* host = h.get();
    AndroidController::SetHost(std::move(h));
    EXPECT_TRUE(host->calls().empty()) << "nothing is kept back and sent later";
    e.Shutdown();
    AndroidController::SetHost(nullptr);
    FlurryManager::ClearSent();
}

namespace {
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-host-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

TEST(DesktopHostTest, LoginDaysFollowTheCalendarAndPersist) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    int64_t today = 20000;
    auto clock = [&today] { return today; };
    auto fresh = [&] { return DesktopHost(dir.path, clock); };

    {
        DesktopHost h = fresh();
        EXPECT_TRUE(h.IsConnectServer());
        EXPECT_EQ(h.GetLoginDay(), 0);  // a first day
        h.OnGetBonus();
        EXPECT_EQ(h.GetLoginDay(), -1);
        h.OnGetBonus();  // paying twice on one day moves nothing
    }
    EXPECT_EQ(fresh().GetLoginDay(), -1);  // the paid day survives a restart

    // Day by day round the cycle, each in a new session.
    for (int expected : {1, 2, 3, 4, 5, 6, 0, 1}) {
        ++today;
        DesktopHost h = fresh();
        EXPECT_EQ(h.GetLoginDay(), expected) << "day " << today;
        h.OnGetBonus();
    }
    today += 2;  // a missed day starts again
    EXPECT_EQ(fresh().GetLoginDay(), 0);
    today -= 5;  // a clock turned back earns nothing
    EXPECT_EQ(fresh().GetLoginDay(), -1);

    // A damaged file starts the cycle again rather than failing.
    std::ofstream(dir.path + "/host_login.json") << "{oops";
    eng::LogCapture cap;
    EXPECT_EQ(fresh().GetLoginDay(), 0);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "not readable"));

    // Without a folder nothing is kept.
    DesktopHost none("", clock);
    none.OnGetBonus();
    EXPECT_EQ(DesktopHost("", clock).GetLoginDay(), 0);
}

TEST(DesktopHostTest, TheLocalCalendarIsToday) {
    int64_t a = DesktopHost::LocalToday();
    EXPECT_GT(a, 19000);  // after 2022
    EXPECT_LT(a, 60000);
}

namespace {

// The video button on a run screen: one button, its click, its state.
struct VideoButton {
    eng::GameObject* go = eng::GameObject::Create("AdBt");
    eng::UIButton* bt = go->AddComponent<eng::UIButton>();
    OvantAdShowBt* ad = go->AddComponent<OvantAdShowBt>();
};

}  // namespace

TEST_F(BridgeFixture, VideoButtonFollowsTheHostAndPlaysOnlyWhenReady) {
    Start(VideoReady(20), GlobalDefine::Game_Scene);
    VideoButton b;
    e.Step();
    EXPECT_FALSE(b.ad->isEnable);  // nothing asked yet: greyed
    b.bt->HandleClick();
    EXPECT_FALSE(host->videoPlaying()) << "a greyed button starts no video";
    Steps(70);  // the second-by-second check finds one ready
    EXPECT_TRUE(b.ad->isEnable);
    EXPECT_TRUE(b.bt->isEnabled);
    b.bt->HandleClick();
    EXPECT_TRUE(host->videoPlaying());
    Steps(22);  // the video ends: not ready until asked again
    EXPECT_FALSE(AndroidController::isOvantAdReady);
    EXPECT_FALSE(b.ad->isEnable);
    EXPECT_FALSE(b.bt->isEnabled);
}

TEST_F(BridgeFixture, VideoButtonIsHiddenWhereTheHostShowsNoVideos) {
    Start(ScriptedHost::Answers{}, GlobalDefine::Game_Scene);
    VideoButton b;
    e.Step();
    EXPECT_FALSE(b.go->activeSelf());
}
