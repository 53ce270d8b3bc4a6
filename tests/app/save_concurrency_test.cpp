// Several runner-save writes at once on one save file: they take turns on the folder's lock,
// so every round leaves a readable save whichever writer came last.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(SaveToolConcurrency, FourWritersAtOnceAlwaysLeaveAReadableSave) {
    fs::path dir = fs::temp_directory_path() / ("runner-save-race-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string tool = RUNNER_SAVE_EXE, data = (dir / "data").string();
    for (int w = 0; w < 4; ++w) std::ofstream(dir / ("w" + std::to_string(w) + ".json")) << "{\"coin\": " << 100 + w << "}";
    // Rounds as a shell loop: four writers started together, then a read of what is left.
    const int rounds = 20;
    std::string script = "cd " + dir.string() + " && for r in $(seq " + std::to_string(rounds) + "); do ";
    for (int w = 0; w < 4; ++w) script += tool + " write w" + std::to_string(w) + ".json data >/dev/null 2>>errors & ";
    script += "wait; " + tool + " show data >/dev/null 2>>bad || echo \"round $r\" >>bad; done";
    int status = std::system(("bash -c '" + script + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto slurp = [&](const char* name) {
        std::ifstream in(dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(slurp("bad"), "") << "rounds that left no readable save";
    EXPECT_EQ(slurp("errors"), "") << "writers that failed instead of waiting their turn";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    fs::remove_all(dir);
}
