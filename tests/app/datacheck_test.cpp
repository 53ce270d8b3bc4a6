// runner-datacheck from the outside: bad text in a table is a content fault it reports, in the
// full check and in a dump alike, and never a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// The fixture copies the shipped Assets into a temporary folder, a test damages one table there,
// and Run starts the checker on that copy through the shell, bringing back its exit code and both
// output streams. The clean run has to come before Spoil, so that a later failure can be put down
// to the damaged byte.
struct Outcome {
    int code;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Datacheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("runner-datacheck-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        fs::copy(fs::path(RUNNER_SOURCE_DIR) / "content/Assets", dir / "content/Assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    Outcome Run(const std::string& args) {
        std::string cmd = std::string(RUNNER_DATACHECK_EXE) + " --content " + (dir / "content").string() + " " + args +
                          " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
        int status = std::system(cmd.c_str());
        // A crash gives -1, or 128 plus the signal number when the shell reports it, so it cannot
        // pass for the expected 1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }
    // Replaces the first `from` in a shipped table.
    void Spoil(const char* table, const std::string& from, const std::string& to) {
        fs::path p = dir / "content/Assets/csv" / table;
        std::string text = Slurp(p);
        size_t at = text.find(from);
        // Stops before replace, which would throw on npos.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the next Run.
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path dir;
};
}  // namespace

TEST_F(Datacheck, InvalidUtf8IsAContentFaultInTheCheckAndTheDump) {
    ASSERT_EQ(Run("").code, 0);
    // FF cannot occur in UTF-8, and the u after it ends the hex escape.
    Spoil("missionDesc.csv", "Jump", "J\xFFump");
    Outcome check = Run("");
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.err.find("missionDesc.csv row "), std::string::npos) << check.err;
    EXPECT_NE(check.err.find("column en: text is not valid UTF-8"), std::string::npos) << check.err;
    for (const char* name : {"missionDesc", "MissionDescData"}) {
        Outcome dump = Run(std::string("--dump ") + name);
        EXPECT_EQ(dump.code, 1) << name;
        EXPECT_NE(dump.err.find("text is not valid UTF-8"), std::string::npos) << dump.err;
        // EF BF BD encodes U+FFFD, so the rest of the text is still dumped despite exit code 1.
        EXPECT_NE(dump.out.find("J\xEF\xBF\xBDump"), std::string::npos) << "the dump shows U+FFFD in its place";
    }
    EXPECT_EQ(Run("--dump patch").code, 0);  // other tables dump as before
}
