// The shipped tables: they load whole, keep the content rules, and each rule catches its break.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/app_paths.h"
#include "src/data/content_rules.h"

namespace {
// The real content, loaded once for all tests here.
const CSVData& Shipped() {
    // The initialiser runs once, at the first call, and nothing frees the holder, so the returned
    // reference stays valid for every test in the process.
    static const CSVData* data = [] {
        // The path has to be set before LoadAll, because the loaders look for their files below
        // it.
        eng::Application::SetContentPath(DATA_TEST_CONTENT_DIR);
        auto* d = new CSVData();
        d->LoadAll();
        return d;
    }();
    return *data;
}

// Copies table by table, so a test can damage one holder and leave the source as the next case's
// starting point. A table added to CSVData needs a line here too; without it the copy holds no
// such table and the rules judge it as not loaded.
void CopyInto(const CSVData& from, CSVData& to) {
    to.taskData = from.taskData;
    to.itemShopData = from.itemShopData;
    to.characterData = from.characterData;
    to.superPowerData = from.superPowerData;
    to.uavaData = from.uavaData;
    to.uavbData = from.uavbData;
    to.chestData = from.chestData;
    to.dailyTaskData = from.dailyTaskData;
    to.missionData = from.missionData;
    to.secretBoxData = from.secretBoxData;
    to.skateData = from.skateData;
    to.missionDescData = from.missionDescData;
    to.patchData = from.patchData;
    to.endlessModeData = from.endlessModeData;
}

// Loads into a holder of its own instead of using Shipped(), whose single load may already have
// happened in an earlier test, before this log capture existed.
TEST(ShippedContent, EveryTableLoadsAndBindsEveryColumn) {
    eng::LogCapture logs;
    eng::Application::SetContentPath(DATA_TEST_CONTENT_DIR);
    CSVData data;
    // LoadAll returns how many tables loaded; the fourteen here are the same ones that CopyInto
    // lists.
    EXPECT_EQ(data.LoadAll(), 14);
    // An unmatched header is logged at Info level, so the error count below would not notice it
    // and the text has to be searched for.
    EXPECT_FALSE(logs.Contains(" no such field!"));
    EXPECT_EQ(logs.Count(eng::LogLevel::Error), 0u);
}

TEST(ShippedContent, KeepsEveryContentRule) {
    // Each problem becomes a failure of its own, so one run lists all the broken rules and not
    // just the first.
    for (const std::string& problem : CheckContentRules(Shipped())) ADD_FAILURE() << problem;
}

TEST(ShippedContent, HasTheShapeTheGameRelies) {
    const CSVData& d = Shipped();
    // Asserted, not expected: the lines below dereference these tables, and a missing one must end
    // the test here.
    ASSERT_TRUE(d.missionData && d.chestData && d.taskData && d.itemShopData);
    EXPECT_EQ(d.missionData->size(), 99u);
    EXPECT_EQ(d.chestData->size(), 137u);
    EXPECT_EQ(d.itemShopData->size(), 13u);
    EXPECT_EQ(d.taskData->back().progress, 100);
    // Level counts from 1, and 9 is exact in a float, so plain equality works for the first level.
    EXPECT_EQ(d.Level(1)->basicSpeed, 9.0f);
    // The last level may lie anywhere from 15.5 to 16.5, which leaves room for tuning.
    EXPECT_NEAR(d.Level(99)->basicSpeed, 16.0f, 0.5f);
    // The scene is checked level by level, with the level streamed into the message, because a
    // bare mismatch would not tell which of the seven failed.
    for (int level = 1; level <= 7; ++level) EXPECT_EQ(d.Level(level)->scene, 1) << level;
}

// One deliberate edit to a good copy, paired with text that the rule check must then report.
struct Break {
    const char* what;
    std::function<void(CSVData&)> apply;
    const char* expected;  // a fragment of the rule's report
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a parameter; a struct
// holding a std::function would otherwise print as raw bytes.
void PrintTo(const Break& b, std::ostream* os) {
    *os << b.what;
}

class RuleCatches : public ::testing::TestWithParam<Break> {};

TEST_P(RuleCatches, ItsBreak) {
    CSVData broken;
    // Every case starts from a fresh copy, so breaks never add up from one case to the next.
    CopyInto(Shipped(), broken);
    GetParam().apply(broken);
    std::vector<std::string> problems = CheckContentRules(broken);
    bool found = false;
    // A single edit can violate several rules at once, so one matching report is enough and the
    // others are ignored.
    for (const std::string& p : problems) found |= p.find(GetParam().expected) != std::string::npos;
    EXPECT_TRUE(found) << GetParam().what << ": no report containing \"" << GetParam().expected << "\"";
}

// Turns a level number into a row index: level 40 is row 39. There is no range check, and level 0
// would become a huge index after the cast, so pass only levels the table has.
MissionData& L(CSVData& d, int level) {
    return (*d.missionData)[static_cast<size_t>(level - 1)];
}

// Level edits go through L and count from 1, while the other tables are indexed directly from 0.
// The expected texts follow the same split: level 40 is reported as "level 40", and chestData[20]
// as "chest row 20".
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleCatches,
    ::testing::Values(
        Break{"98 levels", [](CSVData& d) { d.missionData->pop_back(); }, "has 98 levels"},
        Break{"slow start", [](CSVData& d) { L(d, 1).basicSpeed = 8; }, "level 1: speed 8"},
        Break{"speed falls", [](CSVData& d) { L(d, 40).basicSpeed = 9; }, "level 40: speed falls"},
        Break{"early flight", [](CSVData& d) { L(d, 6).scene = 2; }, "level 6: no flight level"},
        Break{"street segment in flight",
              [](CSVData& d) {
                  // Segment 200 is accepted in a flight level, so the report has to single out
                  // segment 5 from the mixed list.
                  L(d, 12).mode = {200, 5};
              },
              "segment 5 is not a flight"},
        Break{"unknown segment", [](CSVData& d) { L(d, 30).mode.push_back(99); },
              "segment 99 is not a running"},
        Break{"flight id on street", [](CSVData& d) { L(d, 30).mode.push_back(201); },
              "segment 201 is not a running"},
        Break{"random list of slopes",
              [](CSVData& d) {
                  // The list has three ids and must still be reported as lacking two, so the rule
                  // cannot be going by the length alone.
                  L(d, 40).mode = {110, 120, 3};
              },
              "a random list needs two"},
        Break{"no tutorial course",
              [](CSVData& d) {
                  L(d, 1).mode = {1, 2};
              },
              "level 1: the tutorial"},
        Break{"level 5 not shooting", [](CSVData& d) { L(d, 5).mission1 = 13; },
              "level 5: the first mission"},
        Break{"shooting before 5", [](CSVData& d) { L(d, 3).mission1 = 7; }, "the first shooting mission"},
        Break{"missing piece", [](CSVData& d) { L(d, 4).mission1_need = 9006; }, "need 9006 names no"},
        Break{"need on coins", [](CSVData& d) { L(d, 2).mission1_need = 9001; }, "only collect missions"},
        Break{"fly distance", [](CSVData& d) { L(d, 20).mission2 = 2; }, "kind 2 can never complete"},
        Break{"kind gone",
              [](CSVData& d) {
                  // Every level has to be changed, since one remaining level with kind 9 would
                  // satisfy the rule. Only mission1 is rewritten, so a second mission of kind 9 in
                  // the content could keep the kind present and make this case fail.
                  for (auto& m : *d.missionData)
                      if (m.mission1 == 9) m.mission1 = 13;
              },
              "mission kind 9 appears in no level"},
        Break{"equal targets", [](CSVData& d) { L(d, 60).star2_number = L(d, 60).star1_number; },
              "target equals"},
        Break{"targets fall",
              [](CSVData& d) {
                  // The kind is set together with the target, so level 80 is compared with other
                  // missions of kind 6 whatever it held before. A target of 50 is then too low for
                  // so late a level.
                  L(d, 80).mission1 = 6;
                  L(d, 80).star1_number = 50;
              },
              "asks for less"},
        Break{"chest tier falls", [](CSVData& d) { L(d, 90).chest = 12001; }, "level 90: chest tier falls"},
        Break{"no such chest", [](CSVData& d) { L(d, 50).chest = 12500; }, "chest 12500 does not exist"},
        Break{"reward falls", [](CSVData& d) { L(d, 50).coins = 1; }, "coin reward"},
        Break{"chest row tier", [](CSVData& d) { (*d.chestData)[20].caseLevel = 1; },
              "chest row 20: caseLevel"},
        Break{"gems in silver", [](CSVData& d) { (*d.chestData)[3].gems = 2; },
              "level 1 chests hold no gems"},
        Break{"bad chest item", [](CSVData& d) { (*d.chestData)[70].item1 = 16019; },
              "item1 16019 is not an item"},
        Break{"coins reversed", [](CSVData& d) { (*d.chestData)[5].coins_max = 1; },
              "coins_min <= coins_max"},
        Break{"ladder unfinished", [](CSVData& d) { d.taskData->back().progress = 95; },
              "ends with progress 100"},
        Break{"cheaper step", [](CSVData& d) { (*d.taskData)[3].price = 1; }, "price must rise"},
        Break{"shop arrays", [](CSVData& d) { (*d.itemShopData)[10].upgradeTime.pop_back(); },
              "row 10: upgradePrice and"},
        Break{"free start item", [](CSVData& d) { (*d.itemShopData)[6].gems = 0; }, "row 6: an offer needs"},
        Break{"shop rows", [](CSVData& d) { d.itemShopData->pop_back(); }, "itemshop table has 12 rows, not 13"},
        Break{"board arrays", [](CSVData& d) { (*d.skateData)[4].upgradePatch.pop_back(); }, "skate row 4"},
        Break{"both prices", [](CSVData& d) { (*d.skateData)[2].gems = 5; }, "coins or gems, not both"},
        Break{"character arrays", [](CSVData& d) { (*d.characterData)[1].upgradePrice.push_back(1); },
              "Character row 1"},
        Break{"drone overflow", [](CSVData& d) { (*d.uavaData)[0].ammo = 40; }, "drone shots"},
        Break{"bad placeholder", [](CSVData& d) { (*d.missionDescData)[5].en = "Collect {2}"; },
              "missionDesc row 5"},
        Break{"thing elsewhere", [](CSVData& d) { (*d.missionDescData)[6].en = "Shoot {0} {1}"; },
              "missionDesc row 6"},
        Break{"endless tutorial", [](CSVData& d) { (*d.endlessModeData)[0].mode.push_back(1001); },
              "endless segment 1001"},
        Break{"table gone", [](CSVData& d) { d.patchData.reset(); }, "patch table needs"},
        Break{"same kind asks less",
              [](CSVData& d) {
                  // Both missions get the same kind, which brings the rule for repeats within one
                  // level into play. The second target, 800, is below the first, 900; they differ,
                  // so the separate rule on equal targets is not what is tested.
                  L(d, 70).mission1 = L(d, 70).mission2 = 6;
                  L(d, 70).star1_number = 900;
                  L(d, 70).star2_number = 800;
              },
              "level 70 mission 2: a repeated kind must ask for more"},
        Break{"invalid UTF-8 text", [](CSVData& d) { (*d.missionDescData)[4].en = "Jump \xC3 {0} times"; },
              "Assets/csv/missionDesc.csv row 4 column en: text is not valid UTF-8"},
        Break{"truncated UTF-8 name", [](CSVData& d) { (*d.characterData)[1].name = "Ma\xE2\x82"; },
              "Assets/csv/Character.csv row 1 column name"}));
}  // namespace
