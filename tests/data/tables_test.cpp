// Table loaders and checks, and the holder's loading and look-ups, on small made-up folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/app_paths.h"
#include "src/data/csv_data.h"

namespace {
// Sets only the two fields that CheckData is tested on here; the rest keep their defaults.
TaskData Step(int pic, int progress) {
    TaskData t;
    t.pic = pic;
    t.progress = progress;
    return t;
}

// A whole table for the check, with the exact message it must produce.
struct TaskCase {
    std::vector<TaskData> rows;
    const char* message;  // empty: accepted
};

void PrintTo(const TaskCase& c, std::ostream* os) {
    *os << c.rows.size() << " rows, " << (*c.message ? c.message : "accepted");
}

class TaskCheck : public ::testing::TestWithParam<TaskCase> {};

TEST_P(TaskCheck, RejectsTheFirstBadRow) {
    eng::LogCapture logs;
    std::string why;
    // The reason comes back through the pointer and stays empty when the table is accepted, so one
    // comparison below covers both outcomes.
    bool ok = TaskData::CheckData(GetParam().rows, &why);
    EXPECT_EQ(ok, std::string(GetParam().message).empty());
    EXPECT_EQ(why, GetParam().message);
    if (!ok) {
        // The same reason must also be logged, for callers that pass no pointer.
        EXPECT_TRUE(logs.Contains(eng::LogLevel::Error, GetParam().message));
    }
}

// The reported row counts from 1. The cases mark out the limits: pic 1 and 3 pass while 0 and 4
// fail, and progress 0 and 100 pass while -1 and 101 fail. In the fifth case row 1 has a bad
// progress and row 2 a bad pic; reporting row 1 shows that rows are checked one after another, not
// column by column.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskCheck,
    ::testing::Values(TaskCase{{}, "TaskData 少于1行"}, TaskCase{{Step(0, 0)}, "Task pic 数据错误：1 行"},
                      TaskCase{{Step(1, 0), Step(1, 101)}, "Task progress 数据错误：2 行"},
                      TaskCase{{Step(1, 0), Step(4, 0)}, "Task pic 数据错误：2 行"},
                      TaskCase{{Step(1, -1), Step(0, 0)}, "Task progress 数据错误：1 行"},
                      TaskCase{{Step(1, 0), Step(3, 100)}, ""}));

// Builds a shop row from nothing but the two arrays that have to agree in length.
ItemShopData Offer(std::vector<int32_t> price, std::vector<int32_t> time) {
    ItemShopData s;
    s.upgradePrice = std::move(price);
    s.upgradeTime = std::move(time);
    return s;
}

TEST(ItemShopCheck, UpgradeArraysOfARowMustMatch) {
    std::string why;
    // Lengths are compared only when both arrays have entries, so a row with just prices or just
    // times passes.
    EXPECT_TRUE(ItemShopData::CheckData({Offer({1, 2}, {}), Offer({}, {3}), Offer({1, 2}, {3, 4})}, &why));
    // Four prices against three times in the second row give index 2, so this message counts from
    // 1 too.
    EXPECT_FALSE(ItemShopData::CheckData({Offer({}, {}), Offer({1, 2, 3, 4}, {1, 2, 3})}, &why));
    EXPECT_EQ(why, "升级项目不匹配， index : 2");
}

// A content folder of its own, pointed at for the test's lifetime.
class ContentFolder : public ::testing::Test {
protected:
    // The old path must be saved before it is replaced, or TearDown would have nothing to restore.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("runner_tables_" + std::to_string(::getpid()));
        // The loaders expect their files in Assets/csv below the content path, and Put does not
        // create folders itself.
        std::filesystem::create_directories(root / "Assets/csv");
        saved = eng::Application::contentPath();
        eng::Application::SetContentPath(root.string());
    }
    void TearDown() override {
        // The content path is shared by the whole process, so leaving it on the deleted folder
        // would affect whatever loads tables next.
        eng::Application::SetContentPath(saved);
        std::filesystem::remove_all(root);
    }
    // Writing a name again replaces the earlier text, which lets a test load the same table twice
    // with different content.
    void Put(const std::string& file, std::string_view text) {
        std::ofstream(root / "Assets/csv" / file, std::ios::binary) << text;
    }
    std::filesystem::path root;
    std::string saved;
    eng::LogCapture logs;
};

TEST_F(ContentFolder, GoodTableLogsItsRowCount) {
    // The first mode holds a comma and must be quoted to stay one cell; the plain 200 still
    // becomes an array of one.
    Put("mission.csv", "scene,mode,basicSpeed\n1,\"1,2\",9\n2,200,9.5\n");
    auto levels = MissionData::LoadData();
    ASSERT_TRUE(levels);
    EXPECT_EQ((*levels)[1].mode, (std::vector<int32_t>{200}));
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Info, "Read MissionData Over!  Count : 2"));
}

TEST_F(ContentFolder, RejectedTableIsAbsentWithItsErrorMessage) {
    Put("task.csv", "pic,progress\n1,0\n1,101\n");
    std::string why;
    // A table that fails its check comes back absent as a whole, including the good first row.
    EXPECT_FALSE(TaskData::LoadData(&why));
    EXPECT_EQ(why, "Task progress 数据错误：2 行");
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Error, "Read Task Data Error!"));
}

TEST_F(ContentFolder, EmptyTaskFileIsRejectedButEmptyPatchFileIsAnEmptyTable) {
    Put("task.csv", "");
    Put("patch.csv", "");
    // An empty file parses to zero rows in both cases. The difference comes from the check on
    // tasks, which demands at least one row.
    EXPECT_FALSE(TaskData::LoadData());
    auto patches = PatchData::LoadData();
    ASSERT_TRUE(patches);
    EXPECT_TRUE(patches->empty());
}

TEST_F(ContentFolder, ReaderFailuresAreLoggedAndReported) {
    // The quote in the second line is never closed, so the reader throws; the loader has to turn
    // that into an absent table and a reason.
    Put("chest.csv", "caseLevel,gems\n1,\"2\n");
    std::string why;
    EXPECT_FALSE(ChestData::LoadData(&why));
    // The reason gives the file, then the line, then the reader's message. It is searched for and
    // not compared, because the folder in front changes with each run.
    EXPECT_NE(why.find("chest.csv:2: 数据格式有问题"), std::string::npos) << why;
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Error, "数据格式有问题"));
    // No skate.csv was written, so this takes the route of a missing file.
    EXPECT_FALSE(SkateData::LoadData(&why));
    EXPECT_TRUE(
        logs.Contains(eng::LogLevel::Error, "csv not exists : " + (root / "Assets/csv/skate.csv").string()));
}

TEST_F(ContentFolder, TableOfNoRowsWarnsNamingIt) {
    Put("patch.csv", "item,name\r9001,Phone\r9002,Map\r");  // lone carriage returns: one long header
    auto patches = PatchData::LoadData();
    ASSERT_TRUE(patches);
    EXPECT_TRUE(patches->empty());
    EXPECT_TRUE(logs.Contains(eng::LogLevel::Warning, (root / "Assets/csv/patch.csv").string() + " loaded no rows"));
    Put("patch.csv", "item,name\n9001,Phone\n");
    // The capture keeps everything since the test began, so without clearing it the first load's
    // warning would still be found below.
    logs.lines.clear();
    ASSERT_TRUE(PatchData::LoadData());
    EXPECT_FALSE(logs.Contains(eng::LogLevel::Warning, "loaded no rows"));
}

TEST_F(ContentFolder, HolderKeepsWhatLoadedAndAnswersLookUps) {
    // Six tables are written and the rest left out, which must not stop the ones that exist from
    // loading.
    Put("task.csv", "pic,progress,multiplyScore\n1,0,1\n1,100,2\n");
    Put("mission.csv", "chest,coins\n12003,100\n12001,200\n");
    Put("chest.csv", "caseLevel\n1\n1\n2\n");
    Put("patch.csv", "item,name\n9001,Phone\n");
    Put("missionDesc.csv", "id,en\n1,\"Collect {1} x{0}\"\n");
    Put("endlessmode.csv", "mode\n\"1,2,100\"\n");
    // Held by a unique_ptr so that the test can destroy the holder itself further down.
    auto data = std::make_unique<CSVData>();
    EXPECT_EQ(data->LoadAll(), 6);
    EXPECT_FALSE(data->skateData);
    EXPECT_EQ(data->Level(1)->coins, 100);
    // With two rows only levels 1 and 2 exist; a number on either side gives null, not the nearest
    // row.
    EXPECT_EQ(data->Level(0), nullptr);
    EXPECT_EQ(data->Level(3), nullptr);
    // Chest ids start at 12001 for the first row, so the 12003 of level 1 means the third row,
    // whose caseLevel is 2. With three rows, 12004 is already past the end.
    EXPECT_EQ(data->Chest(data->Level(1)->chest)->caseLevel, 2);
    EXPECT_EQ(data->Chest(12004), nullptr);
    EXPECT_EQ(data->Patch(9001)->name, "Phone");
    EXPECT_EQ(data->Patch(9002), nullptr);
    EXPECT_EQ(data->MissionDesc(1)->en, "Collect {1} x{0}");
    EXPECT_FLOAT_EQ(data->Task(7)->multiplyScore, 2.0f);  // beyond the ladder: its last row
    // Tasks differ from levels here: a step below zero uses the first row instead of giving null.
    EXPECT_FLOAT_EQ(data->Task(-1)->multiplyScore, 1.0f);
    EXPECT_EQ(*data->EndlessModes(), (std::vector<int32_t>{1, 2, 100}));
    // The instance pointer does not own the holder, so destroying the holder has to clear it.
    CSVData::instance = data.get();
    data.reset();
    EXPECT_EQ(CSVData::instance, nullptr);  // never points at a destroyed holder
}
}  // namespace
