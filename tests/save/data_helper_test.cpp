// The save file on disk: atomic replacement, the backup, damaged files set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "src/save/nrbf.h"
#include "src/save/save_codec.h"
#include "tests/save/save_test_support.h"

namespace {
namespace fs = std::filesystem;

// Drives DataHelper against a temporary folder and checks both the record it returns and the files
// it leaves there. Records differ only in their coin count, so the count tells which save a load
// came from: the newest is in "data", the one before it in "data.bak". Tests damage, remove or
// block these files between calls, or make a chosen save step fail through the static failPoint
// hook. Log lines are captured as well, since the kind of message is part of the expected
// behaviour.
class DataHelperTest : public TempFolderTest {
protected:
    static std::string Read(const std::string& path) {
        std::string bytes;
        eng::Application::ReadFile(path, bytes);
        return bytes;
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the next DataHelper call looks at it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static PlayerData WithCoins(int32_t coins) {
        PlayerData d = RichRecord();
        d.coin = coins;
        return d;
    }
    // Files set aside as damaged, by their original name.
    std::vector<std::string> SetAside(const std::string& original) const {
        std::vector<std::string> found;
        for (const std::string& f : Files())
            if (f.rfind(original + DataHelper::kDamagedSuffix, 0) == 0) found.push_back(f);
        return found;
    }
};

TEST_F(DataHelperTest, NoSaveFileGivesNoRecordAndLogsNothing) {
    eng::LogCapture cap;
    EXPECT_FALSE(DataHelper::Load());
    EXPECT_TRUE(cap.lines.empty());
}

TEST_F(DataHelperTest, SaveThenLoadGivesTheRecordBack) {
    eng::LogCapture cap;
    ASSERT_TRUE(DataHelper::Save(RichRecord()));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "Save data..."));
    EXPECT_EQ(DataHelper::FilePath(), dir + "/data");
    // The first save has no earlier file to keep, so no backup appears, and no temporary file
    // remains either.
    EXPECT_EQ(Files(), std::vector<std::string>{"data"});

    std::optional<PlayerData> back = DataHelper::Load();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, RichRecord());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "Load data..."));
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 0u);
}

TEST_F(DataHelperTest, EachSaveKeepsThePreviousAsBackup) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(3)));
    // One earlier generation is kept: after saves of 1, 2 and 3 the backup holds 2, and the record
    // with 1 is gone.
    EXPECT_EQ(Read(DataHelper::BackupPath()), save_codec::Encode(WithCoins(2)));
    EXPECT_EQ(Read(DataHelper::FilePath()), save_codec::Encode(WithCoins(3)));
    EXPECT_EQ(Files(), (std::vector<std::string>{"data", "data.bak"}));
}

TEST_F(DataHelperTest, FailureBeforeTheReplaceLeavesTheOldFileWhole) {
    // Both steps come before the new file takes the place of the old one, so a failure at either
    // must leave the record with 2 coins loadable.
    for (DataHelper::SaveStep step : {DataHelper::SaveStep::TempWritten, DataHelper::SaveStep::BackupKept}) {
        ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
        ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
        std::string before = Read(DataHelper::FilePath());
        DataHelper::failPoint = [step](DataHelper::SaveStep at) { return at == step; };
        eng::LogCapture cap;
        EXPECT_FALSE(DataHelper::Save(WithCoins(3)));
        // The hook is static and would also fail the next pass's saves, so it is cleared as soon
        // as the failing call returns.
        DataHelper::failPoint = nullptr;
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Save failed"));
        EXPECT_FALSE(cap.Contains("Save data..."));
        EXPECT_EQ(Read(DataHelper::FilePath()), before);
        EXPECT_FALSE(fs::exists(DataHelper::FilePath() + ".tmp"));
        ASSERT_TRUE(DataHelper::Load());
        EXPECT_EQ(DataHelper::Load()->coin, 2);
    }
}

TEST_F(DataHelperTest, LeftoversOfAnInterruptedSaveAreHarmless) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    Write(DataHelper::FilePath() + ".tmp", "half a fi");
    Write(DataHelper::BackupPath() + ".tmp", "half a backup");
    ASSERT_TRUE(DataHelper::Load());
    EXPECT_EQ(DataHelper::Load()->coin, 1);
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    EXPECT_EQ(DataHelper::Load()->coin, 2);
    // The exact listing shows that the stale temporary files are gone, not merely ignored.
    EXPECT_EQ(Files(), (std::vector<std::string>{"data", "data.bak"}));
}

struct Damage {
    const char* name;
    // Takes the bytes of a good save and returns what to put in its place. The lambdas below
    // capture nothing, so they convert to this plain function pointer.
    std::string (*apply)(const std::string& good);
};

// The cases range from no bytes at all to a complete good file with 2 << 20 = 2097152 zero bytes
// after it, so a valid beginning is not enough to be accepted.
const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut to ten bytes", [](const std::string& g) { return g.substr(0, 10); }},
    {"cut in half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"last byte missing", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"text", [](const std::string&) { return std::string("{\"coin\": 5}"); }},
    {"record type overwritten",
     [](const std::string& g) {
         std::string d = g;
         // The stream header takes 1 + 4 * 4 = 17 bytes, at indexes 0 to 16, so index 17 is the
         // type byte of the first record after it.
         d[17] = '\x2A';
         return d;
     }},
    {"huge", [](const std::string& g) { return g + std::string(2 << 20, '\0'); }},
};

TEST_F(DataHelperTest, DamagedFileIsSetAsideAndTheBackupLoads) {
    for (const Damage& damage : kDamages) {
        // Each case needs an empty folder; a copy set aside by the case before would break the
        // count of one below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
        ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
        std::string bad = damage.apply(Read(DataHelper::FilePath()));
        Write(DataHelper::FilePath(), bad);
        eng::LogCapture cap;
        std::optional<PlayerData> back = DataHelper::Load();
        ASSERT_TRUE(back) << damage.name;
        // The damaged file held 2 coins and the backup 1, so 1 proves where the record came from.
        EXPECT_EQ(back->coin, 1) << damage.name;
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "is damaged")) << damage.name;
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "backup")) << damage.name;
        std::vector<std::string> aside = SetAside("data");
        ASSERT_EQ(aside.size(), 1u) << damage.name;
        // The damaged bytes are kept unchanged under the new name, and the load does not put the
        // backup back under the old one.
        EXPECT_EQ(Read(dir + "/" + aside[0]), bad) << damage.name;
        EXPECT_FALSE(fs::exists(DataHelper::FilePath())) << damage.name;
    }
}

TEST_F(DataHelperTest, DamagedFileWithoutGoodBackupGivesNoRecord) {
    // A single save leaves no backup, so the damaged file has nothing to fall back to.
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    Write(DataHelper::FilePath(), "garbage");
    eng::LogCapture cap;
    EXPECT_FALSE(DataHelper::Load());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "starting from a new record"));

    // Two saves are needed here: the first finds no file to keep, as the load set it aside, and
    // the second turns the record with 2 coins into the backup.
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(3)));
    Write(DataHelper::FilePath(), "garbage");
    Write(DataHelper::BackupPath(), "more garbage");
    EXPECT_FALSE(DataHelper::Load());
    EXPECT_EQ(SetAside("data").size(), 2u);  // both set-aside copies of "data"
    EXPECT_EQ(SetAside("data.bak").size(), 1u);
}

TEST_F(DataHelperTest, MissingFileFallsBackToTheBackup) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    fs::remove(DataHelper::FilePath());
    eng::LogCapture cap;
    ASSERT_TRUE(DataHelper::Load());
    EXPECT_EQ(DataHelper::Load()->coin, 1);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "missing"));
}

TEST_F(DataHelperTest, DamagedOldFileNeverReplacesAGoodBackup) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    Write(DataHelper::FilePath(), "scribbled over while running");
    ASSERT_TRUE(DataHelper::Save(WithCoins(3)));
    // The save looks at the old file before keeping it. The scribbled bytes are set aside, and the
    // backup still holds 1 coin from the second save.
    EXPECT_EQ(Read(DataHelper::BackupPath()), save_codec::Encode(WithCoins(1)));
    EXPECT_EQ(DataHelper::Load()->coin, 3);
    EXPECT_EQ(SetAside("data").size(), 1u);
}

TEST_F(DataHelperTest, RecordTooBigForTheFileIsNotWritten) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    PlayerData huge = WithCoins(2);
    // One entry over the array limit is enough to make the record unwritable; the save must then
    // leave the existing file as it was.
    huge.skatesLv.assign(nrbf::kMaxArrayLength + 1, 7);
    eng::LogCapture cap;
    EXPECT_FALSE(DataHelper::Save(huge));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "does not fit"));
    EXPECT_EQ(DataHelper::Load()->coin, 1);
}

TEST_F(DataHelperTest, UnwritableFolderFailsWithoutClaimingSuccess) {
    // A regular file stands where a parent folder would have to be, so the folder "sub" cannot
    // exist and the save has nowhere to write.
    eng::Application::SetPersistentDataPath(dir + "/data-is-a-file/sub");
    Write(dir + "/data-is-a-file", "x");
    eng::LogCapture cap;
    EXPECT_FALSE(DataHelper::Save(RichRecord()));
    EXPECT_FALSE(cap.Contains("Save data..."));
    EXPECT_GE(cap.Count(eng::LogLevel::Error), 1u);
}

}  // namespace

namespace {
// Adds nothing to the fixture; it gives these tests a suite name of their own with the same
// helpers.
class SaveSafetyTest : public DataHelperTest {};

TEST_F(SaveSafetyTest, LinksPlantedAtTheTemporaryNamesAreNeverFollowed) {
    const std::string victim = dir + "/victim";
    Write(victim, "someone else's file");
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    // Planted before start (removed as stale) and again just before a save (never used).
    for (bool atStart : {true, false}) {
        for (const std::string& name : {DataHelper::FilePath() + ".tmp", DataHelper::BackupPath() + ".tmp"}) {
            // A link cannot be created over an existing name. Removing a link takes away the link
            // itself, not the file it points to.
            fs::remove(name);
            fs::create_symlink(victim, name);
        }
        if (atStart) {
            ASSERT_TRUE(DataHelper::Load());
            EXPECT_FALSE(fs::is_symlink(DataHelper::FilePath() + ".tmp"));
            EXPECT_FALSE(fs::is_symlink(DataHelper::BackupPath() + ".tmp"));
        }
        ASSERT_TRUE(DataHelper::Save(WithCoins(atStart ? 2 : 3)));
        // Writing through a link would have changed this file, and renaming a link into place
        // would show up in the two checks that follow.
        EXPECT_EQ(Read(victim), "someone else's file");
        EXPECT_FALSE(fs::is_symlink(DataHelper::FilePath()));
        EXPECT_FALSE(fs::is_symlink(DataHelper::BackupPath()));
        EXPECT_EQ(DataHelper::Load()->coin, atStart ? 2 : 3);
    }
}

TEST_F(SaveSafetyTest, ReadErrorLeavesTheSaveWhereItIsAndTurnsSavingOff) {
    ASSERT_TRUE(DataHelper::Save(WithCoins(1)));
    ASSERT_TRUE(DataHelper::Save(WithCoins(2)));
    const std::string before = Read(DataHelper::FilePath()), backup = Read(DataHelper::BackupPath());
    int reads = 0;
    DataHelper::failPoint = [&reads](DataHelper::SaveStep at) {
        // The counter moves only when the step is ReadingFile, because && stops early otherwise.
        // The first such read fails and the second, of the backup, goes through.
        return at == DataHelper::SaveStep::ReadingFile && reads++ == 0;  // only the save file's read
    };
    eng::LogCapture cap;
    std::optional<PlayerData> record = DataHelper::Load();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->coin, 1);  // the backup, in memory only
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1u);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "cannot be read"));
    EXPECT_FALSE(cap.Contains("is damaged"));
    EXPECT_NE(DataHelper::savingOffReason().find(DataHelper::FilePath()), std::string::npos);
    // The unread file may still be good, and here it holds the newer record with 2 coins. Saving
    // the older record over it would lose that, so saves are refused although a record was loaded.
    EXPECT_FALSE(DataHelper::Save(WithCoins(9)));
    EXPECT_FALSE(DataHelper::Save(WithCoins(10)));
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1u);  // said once
    EXPECT_NE(DataHelper::lastSaveError().find("saving is off"), std::string::npos);
    EXPECT_EQ(Read(DataHelper::FilePath()), before);
    EXPECT_EQ(Read(DataHelper::BackupPath()), backup);
    EXPECT_EQ(Files(), (std::vector<std::string>{"data", "data.bak"}));
}

TEST_F(SaveSafetyTest, AFolderAtTheSaveFilesNameIsAReadErrorNotDamage) {
    fs::create_directories(DataHelper::FilePath());
    EXPECT_FALSE(DataHelper::Load());
    // The folder must stay under its name: what cannot be read is not treated as damaged, so it is
    // not set aside.
    EXPECT_TRUE(fs::is_directory(DataHelper::FilePath()));
    EXPECT_TRUE(SetAside("data").empty());
    EXPECT_FALSE(DataHelper::savingOffReason().empty());
}

TEST_F(SaveSafetyTest, OneHolderOfTheDataFolderAtATime) {
    DataFolderLock first, second;
    std::string error;
    ASSERT_TRUE(first.Acquire(DataHelper::FilePath(), 0.0, error)) << error;
    // Both locks belong to the same process, so the second holder must be refused even there.
    EXPECT_FALSE(second.Acquire(DataHelper::FilePath(), 0.05, error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_NE(error.find(dir), std::string::npos) << error;
    first.Release();
    EXPECT_TRUE(second.Acquire(DataHelper::FilePath(), 0.0, error)) << error;
    // This is checked while the second lock is still held, so holding it adds no file to the
    // listing.
    EXPECT_TRUE(Files().empty());  // nothing left behind
    EXPECT_FALSE(first.Acquire(dir + "/no/such/data", 0.0, error));
    EXPECT_NE(error.find(dir + "/no/such"), std::string::npos) << error;
}
}  // namespace
