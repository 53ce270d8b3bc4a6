// The record's owner: start-up, coin and gem notifications, the menus' questions, preferences.
#include "src/save/player_data_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/save/save_test_support.h"

namespace {

// Runs each test against a newly registered manager that holds a new record, inside the temporary
// folder of the base fixture. Some tests use the object itself, others the static questions, which
// reach the record through PlayerDataManager::instance, so registering has to come first. Records
// go to disk through DataHelper and the first-entry flag through eng::PlayerPrefs; both live in
// that folder and start empty. Tear-down clears the static quality hook, so a lambda set by one
// test is not called in the next.
class ManagerTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(manager.Register());
        manager.playerData = PlayerData{};
    }
    void TearDown() override {
        PlayerDataManager::isLowQuality = nullptr;
        TempFolderTest::TearDown();
    }
    PlayerDataManager manager;
};

TEST_F(ManagerTest, StartUpWithoutSaveFileGivesANewRecordQuietly) {
    // The fixture's manager holds the instance slot, and Register returns false while another
    // manager has it; emptying the slot lets fresh take it.
    PlayerDataManager::instance = nullptr;
    PlayerDataManager fresh;
    eng::LogCapture cap;
    ASSERT_TRUE(fresh.Register());
    fresh.Load();
    ASSERT_TRUE(fresh.playerData);
    EXPECT_EQ(*fresh.playerData, PlayerData{});
    EXPECT_EQ(fresh.playerData->nextLevel, 1);
    EXPECT_TRUE(fresh.playerData->hasBoughtCharacters[0]);
    EXPECT_TRUE(fresh.playerData->hasBoughtSkates[0]);
    EXPECT_TRUE(fresh.playerData->isSoundOn && fresh.playerData->isMusicOn);
    EXPECT_TRUE(cap.lines.empty());
}

TEST_F(ManagerTest, SecondManagerStaysOutAndTheFirstKeepsItsRecord) {
    manager.playerData->coin = 40;
    {
        // The inner scope ends second before the slot is checked: destroying a manager that was
        // refused must not clear the instance.
        PlayerDataManager second;
        eng::LogCapture cap;
        EXPECT_FALSE(second.Register());
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "Destory A PlayerDataManager!!!"));
    }
    EXPECT_EQ(PlayerDataManager::instance, &manager);
    EXPECT_TRUE(manager.Register());
}

TEST_F(ManagerTest, SaveAndLoadGoThroughTheSaveFile) {
    manager.playerData = RichRecord();
    ASSERT_TRUE(manager.Save());
    ASSERT_TRUE(DataHelper::Save());
    // With no record both ways of saving fail and leave the earlier file alone, which the Load
    // below proves.
    manager.playerData.reset();
    EXPECT_FALSE(manager.Save());
    EXPECT_FALSE(DataHelper::Save());
    manager.Load();
    EXPECT_EQ(*manager.playerData, RichRecord());
}

TEST_F(ManagerTest, EveryCoinAndGemWriteNotifiesWithTheStoredValue) {
    std::vector<int32_t> coins, gems;
    auto c = manager.onCoinChange.Add([&](int32_t v) { coins.push_back(v); });
    manager.onGemChange.Add([&](int32_t v) { gems.push_back(v); });
    manager.CoinNum(0);  // same value as before: still announced
    manager.CoinNum(-30);
    manager.GemNum(2147483647);
    manager.onCoinChange.Remove(c);
    manager.CoinNum(5);
    EXPECT_EQ(coins, (std::vector<int32_t>{0, -30}));
    EXPECT_EQ(gems, (std::vector<int32_t>{2147483647}));
    EXPECT_EQ(manager.CoinNum(), 5);
    EXPECT_EQ(manager.GemNum(), 2147483647);
}

TEST_F(ManagerTest, SubscribersMayLeaveOrJoinWhileBeingCalled) {
    std::vector<std::string> calls;
    // Add returns the token only after the lambda is built, so the lambda captures the variable by
    // reference and reads the real token when called.
    SubscriberList<int32_t>::Token self = 0;
    self = manager.onCoinChange.Add([&](int32_t) {
        calls.push_back("once");
        manager.onCoinChange.Remove(self);
        manager.onCoinChange.Add([&](int32_t) { calls.push_back("late"); });
    });
    manager.onCoinChange.Add([&](int32_t) { calls.push_back("always"); });
    // The first write calls once, which removes itself and adds late, then still reaches always;
    // late waits for the second write, which calls always and late.
    manager.CoinNum(1);
    manager.CoinNum(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always", "late"}));
    EXPECT_EQ(manager.onCoinChange.Count(), 2u);
}

TEST_F(ManagerTest, FirstEnterFollowsThePreference) {
    EXPECT_TRUE(PlayerDataManager::isFirstEnter());
    eng::PlayerPrefs::SetInt("FirstEnter", 0);
    EXPECT_TRUE(PlayerDataManager::isFirstEnter());
    manager.playerData = RichRecord();
    // The overload with an argument acts instead of asking: even false stores 1, and as this
    // record did not come from a file, a new one replaces it.
    PlayerDataManager::isFirstEnter(false);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("FirstEnter", 0), 1);
    EXPECT_FALSE(PlayerDataManager::isFirstEnter());
    EXPECT_EQ(*manager.playerData, PlayerData{});
}

TEST_F(ManagerTest, LostPreferencesNeverReplaceARecordThatLoaded) {
    manager.playerData = RichRecord();
    ASSERT_TRUE(manager.Save());
    std::filesystem::remove_all(dir + "/config");  // the preferences are gone, the save is not
    eng::PlayerPrefs::Reload();
    manager.Load();
    ASSERT_TRUE(manager.loadedFromFile());
    ASSERT_TRUE(PlayerDataManager::isFirstEnter());
    // loadedFromFile decides here: the flag is stored again, but the loaded record stays.
    PlayerDataManager::isFirstEnter(true);
    EXPECT_EQ(*manager.playerData, RichRecord());
    EXPECT_FALSE(PlayerDataManager::isFirstEnter());
    // A save set aside as damaged leaves no record, so the first entry makes a new one.
    std::ofstream(DataHelper::FilePath(), std::ios::binary) << "not a save";
    eng::PlayerPrefs::SetInt("FirstEnter", 0);
    manager.Load();
    EXPECT_FALSE(manager.loadedFromFile());
    PlayerDataManager::isFirstEnter(true);
    EXPECT_EQ(*manager.playerData, PlayerData{});
}

TEST_F(ManagerTest, FirstEnterOnALowQualityDeviceTurnsSoundAndMusicOff) {
    // Low quality comes first, so the second round also shows that sound and music come back on
    // with a new record.
    for (bool low : {true, false}) {
        PlayerDataManager::isLowQuality = [low] { return low; };
        PlayerDataManager::isFirstEnter(true);
        EXPECT_EQ(manager.playerData->isSoundOn, !low);
        EXPECT_EQ(manager.playerData->isMusicOn, !low);
    }
}

TEST_F(ManagerTest, LastCheckDayDefaultsToMinusOne) {
    EXPECT_EQ(PlayerDataManager::LastCheckDay(), -1);
    PlayerDataManager::LastCheckDay(3);
    // Rereading the stored preferences shows that the 3 reached the disk and not just memory.
    eng::PlayerPrefs::Reload();
    EXPECT_EQ(PlayerDataManager::LastCheckDay(), 3);
}

TEST_F(ManagerTest, BoxTutorialIsAskedForWhileAChestWaitsAndItWasNeverShown) {
    struct Case {
        bool shown;
        std::vector<int32_t> chests;
        // True needs an unshown tutorial and a count above zero in some slot: {0, 0, 1} asks, {-1,
        // 0, 0} does not.
        bool expected;
    } cases[] = {
        {false, {0, 0, 0}, false}, {false, {0, 0, 1}, true},   {false, {2, 0, 0}, true},
        {true, {1, 1, 1}, false},  {false, {-1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        manager.playerData->hasShowBoxTutorial = c.shown;
        manager.playerData->chestNum = c.chests;
        EXPECT_EQ(PlayerDataManager::ShouldShowBoxTutorial(), c.expected);
    }
    PlayerDataManager::ShouldShowBoxTutorial(false);
    EXPECT_TRUE(manager.playerData->hasShowBoxTutorial);
}

TEST_F(ManagerTest, RateIsAskedForOnceLevelOneHasAStar) {
    struct Case {
        bool shown;
        // nullopt is a record whose star array does not exist yet; it has to answer no, as 99
        // zeros do. A one-entry array is enough for a yes.
        std::optional<std::vector<int32_t>> stars;
        bool expected;
    } cases[] = {
        {false, std::nullopt, false},
        {false, std::vector<int32_t>(99, 0), false},
        {false, std::vector<int32_t>{1}, true},
        {true, std::vector<int32_t>{3}, false},
    };
    for (const Case& c : cases) {
        manager.playerData->hasShowRate = c.shown;
        manager.playerData->_levelStar = c.stars;
        EXPECT_EQ(PlayerDataManager::ShouldShowRate(), c.expected);
    }
}

TEST_F(ManagerTest, QuestionsWithoutARecordAnswerNoAndSayWhy) {
    manager.playerData.reset();
    eng::LogCapture cap;
    EXPECT_FALSE(PlayerDataManager::ShouldShowRate());
    EXPECT_FALSE(PlayerDataManager::ShouldShowBoxTutorial());
    manager.CoinNum(5);
    EXPECT_EQ(manager.CoinNum(), 0);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "PlayerDataManager.instance.playerData is null"));
    // Clearing the instance as well gives the second message: a missing manager is reported apart
    // from a manager without a record.
    PlayerDataManager::instance = nullptr;
    EXPECT_FALSE(PlayerDataManager::ShouldShowRate());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "PlayerDataManager.instance is null"));
}

}  // namespace
