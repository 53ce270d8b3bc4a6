// Run statistics: multipliers and boost durations from the tables and the record, pickups,
// timed boosts and the distance score.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "src/data/csv_data.h"
#include "src/player/player_state.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"

namespace {

// Small tables: one board, one character, the task ladder, the super power and the shop.
class PlayerStateTest : public ::testing::Test {
protected:
    // The tables and the record are filled before a test creates a PlayerState, because the
    // multipliers and boost times are worked out from them. A test that needs other levels changes
    // the record first and then calls MakeState or ComputeMultipliers.
    void SetUp() override {
        GlobalData::Reset();
        GlobalData::startGameMode = GameMode::EndlessMode;
        SkateData board;
        board.score = 0.25f;
        board.coins = 0.5f;
        // Entries add up to the board's level. At level 2 the first two count, which gives 1 +
        // 0.25 + 0.5 = 1.75 for score and 1 + 0.5 + 0.5 = 2.0 for coins.
        board.upgradeAddAbilityPerLevel = {0.25f, 0.25f, 0.5f};
        data.skateData = std::vector<SkateData>{board};
        CharacterData ch;
        ch.upgradeAddAbilityPerLevel = {0.1f};
        data.characterData = std::vector<CharacterData>{ch};
        TaskData t0, t1;
        t0.multiplyScore = 1.0f;
        t1.multiplyScore = 2.95f;  // read as 3
        data.taskData = std::vector<TaskData>{t0, t1};
        SuperPowerData sp;
        sp.superpower = 8;
        sp.upgradeAddAbilityPerLevel = {1.5f, 1.5f};
        data.superPowerData = std::vector<SuperPowerData>{sp};
        // Thirteen entries make the indexes 9 to 12 valid; only those four carry upgrade times.
        std::vector<ItemShopData> shop(13);
        for (int i = 9; i <= 12; ++i) {
            shop[static_cast<size_t>(i)].upgradePrice = {100, 200, 300};
            shop[static_cast<size_t>(i)].upgradeTime = {1, 2, 4};
        }
        data.itemShopData = shop;
        CSVData::instance = &data;
        manager.playerData = PlayerData{};
        PlayerDataManager::instance = &manager;
        // Board level 2 and mission level 1 are the defaults of these tests; mission level 1 picks
        // the second task.
        record().skatesLv[0] = 2;
        record().currentMissionLevel = 1;
    }
    // The instance points at a member of this fixture, so it must be cleared before the fixture is
    // destroyed.
    void TearDown() override {
        CSVData::instance = nullptr;
        GlobalData::Reset();
    }
    PlayerData& record() { return *manager.playerData; }
    // The step after AddComponent runs the component's start, so the multipliers are ready when
    // the pointer is returned. A test that has to listen to the start itself builds the runner by
    // hand.
    PlayerState* MakeState() {
        runner = eng::GameObject::Create("Runner");
        PlayerState* s = runner->AddComponent<PlayerState>();
        engine.Step();  // run start
        return s;
    }
    void StepSeconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine.Step();
    }

    eng::Engine engine;
    CSVData data;
    PlayerDataManager manager;
    eng::GameObject* runner = nullptr;
};

TEST_F(PlayerStateTest, BoardLevelRaisesBothFactorsAndDistanceScoresAtTheCut) {
    PlayerState* s = MakeState();
    EXPECT_FLOAT_EQ(s->scoreMultiply, 1.75f);
    EXPECT_FLOAT_EQ(s->coinMultiply, 2.0f);
    // The task's 2.95 is rounded here; a plain cut would give 2.
    EXPECT_EQ(s->multiply(), 3);
    EXPECT_TRUE(s->canRevive);
    runner->transform().SetPosition({0, 0, 1.5f});
    engine.Step();
    EXPECT_EQ(s->score(), 52);  // 1.75 x 30 = 52.5, cut
    runner->transform().SetPosition({0, 0, 4.5f});
    engine.Step();
    // The jump of 3 units adds the same 52 as the first move. The cut is made on each addition, so
    // the sum is 104 and not the 105 of 2 x 52.5.
    EXPECT_EQ(s->score(), 104) << "one unit per frame at most";
}

// The record still holds mission level 1 and board level 2, which would give 3 and 1.75, yet the
// first level runs with both at 1.
TEST_F(PlayerStateTest, LevelOneRunsAtMultiplierOne) {
    GlobalData::startGameMode = GameMode::Running;
    GlobalData::SelectedLevelIndex = 1;
    int announced = 0;
    runner = eng::GameObject::Create("Runner");
    PlayerState* s = runner->AddComponent<PlayerState>();
    // The listener is added before the first step, because the multiplier is announced at run
    // start.
    s->multiplyNumChanged.Add([&](int m) { announced = m; });
    engine.Step();
    EXPECT_EQ(s->multiply(), 1);
    EXPECT_EQ(announced, 1);
    EXPECT_FLOAT_EQ(s->scoreMultiply, 1.0f);
}

// Boost time by upgrade level: none at 0, the level's entry, the last entry beyond the table.
struct BoostTimeCase {
    int level;
    float magnet;
};

// ComputeMultipliers writes static times, so a plain PlayerState without a game object is enough,
// and each case overwrites the values of the one before.
TEST_F(PlayerStateTest, BoostDurationsFollowTheUpgradeLevels) {
    const BoostTimeCase cases[] = {{0, 7.0f}, {1, 8.0f}, {3, 11.0f}, {7, 11.0f}};
    for (const auto& c : cases) {
        // The slots are, in order, magnet, double score, second jump and flight. For the magnet
        // the upgrade is added to 7: level 1 gives 7 + 1, level 3 gives 7 + 4, and level 7 stays
        // at the last entry.
        record().updateItemsLv = {c.level, 0, 2, 1};
        PlayerState s;
        s.ComputeMultipliers();
        EXPECT_FLOAT_EQ(PlayerState::MagnetTime, c.magnet) << "level " << c.level;
        EXPECT_FLOAT_EQ(PlayerState::DoubleScoreTime, 7.0f);
        // Upgrade level 2 adds 2 to a base of 2.
        EXPECT_EQ(PlayerState::SecondJumpTime, 4);
        // The three parts are the super power's own 8, its upgrades, and the 1 of flight upgrade
        // level 1.
        EXPECT_FLOAT_EQ(PlayerState::FlyTime, 8.0f + 0.0f + 1.0f);
    }
    // Super power entries add up like those of the board: two levels of 1.5 make 3.
    record().superPowerLv = 2;
    PlayerState s;
    s.ComputeMultipliers();
    EXPECT_FLOAT_EQ(PlayerState::FlyTime, 8.0f + 3.0f + 1.0f);
}

// A level that the record does not hold counts as 0: the board keeps its own 0.25 and the magnet
// its base of 7. An index outside the shop, or a missing shop table, adds no time.
TEST_F(PlayerStateTest, ShortRecordListsAndMissingTablesAreSafe) {
    record().updateItemsLv.clear();
    record().skatesLv.clear();
    data.itemShopData.reset();
    PlayerState s;
    s.ComputeMultipliers();
    EXPECT_FLOAT_EQ(s.scoreMultiply, 1.25f);
    EXPECT_FLOAT_EQ(PlayerState::MagnetTime, 7.0f);
    EXPECT_EQ(PlayerState::GetBoostTime(99), 0);
}

TEST_F(PlayerStateTest, DoubleScoreDoublesOnceAndRestartsItsTime) {
    record().updateItemsLv = {0, 0, 0, 0};  // 7 s
    PlayerState* s = MakeState();
    s->GetItem(BoostType::DoubleScore, nullptr);
    EXPECT_EQ(s->multiply(), 6);
    // The pickups are 5 s apart. After 10 s the first 7 s would be over but the second still has 2
    // s left; the last 2.5 s pass its end.
    StepSeconds(5.0f);
    s->GetItem(BoostType::DoubleScore, nullptr);
    EXPECT_EQ(s->multiply(), 6);
    StepSeconds(5.0f);
    EXPECT_EQ(s->multiply(), 6) << "the second pickup restarted the 7 s";
    StepSeconds(2.5f);
    EXPECT_EQ(s->multiply(), 3);
    EXPECT_FALSE(s->HasBoost(PlayerState::BoostState::DoubleScore));
    EXPECT_EQ(s->boostCnt, 2);
    // Each of the two pickups scores 1000, not raised by the multiplier. The runner stands still,
    // so no distance score mixes in.
    EXPECT_EQ(s->score(), 2000);
}

TEST_F(PlayerStateTest, StartDoubleScoreThenPickupHalvesBackToTwo) {
    // The first task's multiplier of 1 makes each doubling easy to read: 1, 2, 4 and back to 2.
    record().currentMissionLevel = 0;  // multiply 1
    PlayerState* s = MakeState();
    s->GetItem(BoostType::StartDoubleScore, nullptr);
    EXPECT_EQ(s->multiply(), 2);
    EXPECT_TRUE(s->useOneDoubleScore);
    s->GetItem(BoostType::DoubleScore, nullptr);
    EXPECT_EQ(s->multiply(), 4);
    // The timed boost takes back only its own doubling. The start item's doubling has no end here,
    // so the value settles at 2 and not at 1.
    StepSeconds(7.5f);
    EXPECT_EQ(s->multiply(), 2);
}

TEST_F(PlayerStateTest, SecondMagnetRestartsTheFullDuration) {
    PlayerState* s = MakeState();
    // Created inactive, so that only the pickup can explain it being active.
    eng::GameObject* volume = eng::GameObject::Create("Magnet", &runner->transform(), false);
    s->magnet = volume;
    s->GetItem(BoostType::Magnet, nullptr);
    EXPECT_TRUE(volume->activeSelf());
    // Twelve seconds after the first pickup the magnet still works, because the second one at 6 s
    // set it to end at 13 s. The final 1.5 s go past that.
    StepSeconds(6.0f);
    s->GetItem(BoostType::Magnet, nullptr);
    StepSeconds(6.0f);
    EXPECT_TRUE(volume->activeSelf());
    EXPECT_TRUE(s->HasBoost(PlayerState::BoostState::Magnet));
    StepSeconds(1.5f);
    EXPECT_FALSE(volume->activeSelf());
    EXPECT_FALSE(s->HasBoost(PlayerState::BoostState::Magnet));
}

TEST_F(PlayerStateTest, CoinsCountDoubleWithTheBitAndNotify) {
    PlayerState* s = MakeState();
    int seen = -1;
    s->coinNumChanged.Add([&](int c) { seen = c; });
    s->GetItem(BoostType::Coin, nullptr);
    // Setting the bit directly leaves out any timer. The first coin counts 1 and the second 2,
    // while the board's coinMultiply of 2.0 has no part in the count.
    s->SetBoost(PlayerState::BoostState::DoubleCoin, true);
    s->GetItem(BoostType::Coin, nullptr);
    EXPECT_EQ(s->coin(), 3);
    EXPECT_EQ(seen, 3);
    // Coins are neither counted as boosts nor scored, unlike the timed boosts.
    EXPECT_EQ(s->boostCnt, 0);
    EXPECT_EQ(s->score(), 0);
}

TEST_F(PlayerStateTest, StartItemsSetTheirFlagsAndScore) {
    PlayerState* s = MakeState();
    s->GetItem(BoostType::OneLife, nullptr);
    EXPECT_TRUE(s->useOneSuperLive);
    EXPECT_TRUE(s->hasStartRevive);
    s->GetItem(BoostType::Start1000m, nullptr);
    EXPECT_TRUE(s->useOneSuperSpeedUp);
    EXPECT_FLOAT_EQ(s->currentSprintTime, 10.0f);
    EXPECT_EQ(s->boostCnt, 2);
    // Both start items count as boosts and bring 1000 each.
    EXPECT_EQ(s->score(), 2000);
}

TEST_F(PlayerStateTest, ChestsAndPiecesNeedTheirBoostItem) {
    PlayerState* s = MakeState();
    // The capture has to exist before the pickup that logs the error.
    eng::LogCapture log;
    eng::GameObject* plain = eng::GameObject::Create("Plain");
    s->GetItem(BoostType::Chest, plain);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "GetItem: Plain has no BoostItem"));
    EXPECT_EQ(record().chestNum, (std::vector<int32_t>{0, 0, 0}));
    // The hook supplies the item data that the plain object lacks: a chest of kind 1, counted in
    // the second slot. It is static and is therefore reset right after use.
    PlayerState::readBoostItem = [](eng::GameObject&) { return PlayerState::BoostItemInfo{BoostType::Chest, 1}; };
    s->GetItem(BoostType::Chest, plain);
    PlayerState::readBoostItem = nullptr;
    // The list has the slots 0 to 2, so 3 is out of range and must change nothing.
    s->CountChest(3);
    EXPECT_EQ(record().chestNum, (std::vector<int32_t>{0, 1, 0}));
}

}  // namespace
