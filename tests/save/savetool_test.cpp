// runner-save: showing and writing save files, and refusing bad arguments and files.
#include "apps/savetool/savetool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "src/save/player_data_json.h"
#include "src/save/save_codec.h"
#include "tests/save/save_test_support.h"

namespace {

// Runs the save tool inside the test process, with string streams in place of the console, and
// checks its exit code, its text and the files it leaves. A test writes its inputs into the
// temporary folder, calls Run and then reads out or err; both hold the latest run only, because
// Run empties them first.
class SaveToolTest : public TempFolderTest {
protected:
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "runner-save");
        // The pointers are taken after the program name is inserted, since inserting can move the
        // strings; args stays alive until the tool returns.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        out.str("");
        err.str("");
        return RunSaveTool(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    void Write(const char* name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::ostringstream out, err;
};

TEST_F(SaveToolTest, WriteThenShowGivesTheRecord) {
    Write("rich.json", player_data_json::ToJson(RichRecord()).dump());
    ASSERT_EQ(Run({"write", Path("rich.json"), Path("save")}), 0) << err.str();
    ASSERT_EQ(Run({"show", Path("save")}), 0) << err.str();
    EXPECT_EQ(nlohmann::ordered_json::parse(out.str()), player_data_json::ToJson(RichRecord()));

    PlayerData expected;
    expected.gem = 9;
    Write("partial.json", R"({"gem": 9})");
    // The save already holds the rich record, yet the result is a new record with gem 9: the JSON
    // is laid over new-record values and not over the old file. The replaced file stays as
    // save.bak.
    ASSERT_EQ(Run({"write", Path("partial.json"), Path("save")}), 0) << err.str();
    std::string bytes;
    eng::Application::ReadFile(Path("save"), bytes);
    EXPECT_EQ(bytes, save_codec::Encode(expected));
    EXPECT_TRUE(std::filesystem::exists(Path("save.bak")));
}

TEST_F(SaveToolTest, BadArgumentsAndFilesFailWithOneLineAndWriteNothing) {
    Write("good.json", R"({"coin": 1})");
    Write("bad.json", R"({"coin": )");
    Write("typo.json", R"({"coins": 1})");
    Write("notes.txt", "my notes");
    Write("damaged", "\x00\x01\x02");
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{}, "A subcommand is required"},
        {{"explode"}, "explode"},
        {{"show"}, "FILE"},
        {{"show", Path("missing")}, Path("missing")},
        {{"show", Path("damaged")}, Path("damaged")},
        {{"show", dir}, dir},
        {{"write", Path("good.json")}, "FILE"},
        {{"write", Path("nope.json"), Path("out")}, Path("nope.json")},
        {{"write", Path("bad.json"), Path("out")}, Path("bad.json")},
        {{"write", Path("typo.json"), Path("out")}, "unknown member 'coins'"},
        {{"write", Path("good.json"), Path("notes.txt")}, Path("notes.txt")},
        {{"write", Path("good.json"), Path("no/such/folder/out")}, Path("no/such/folder/out")},
    };
    for (const Case& c : cases) {
        // Listing names before and after also catches a leftover temporary or backup file.
        std::vector<std::string> before = Files();
        EXPECT_EQ(Run(c.args), 2) << c.mentions;
        std::string e = err.str();
        EXPECT_NE(e.find(c.mentions), std::string::npos) << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_EQ(Files(), before) << c.mentions;
    }
    // Files() compares names only, so the text is read back to show that a file that is not a save
    // is not overwritten.
    std::string notes;
    eng::Application::ReadFile(Path("notes.txt"), notes);
    EXPECT_EQ(notes, "my notes");
}

TEST_F(SaveToolTest, HelpIsNotAnError) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("show"), std::string::npos);
}

}  // namespace
