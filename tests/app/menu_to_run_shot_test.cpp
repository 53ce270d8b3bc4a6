// The picture a player sees after pressing PLAY on the title of a first launch: a scripted
// press of the title's button (straight into level 1), the loading scene, and about 300 frames
// into the run the road fills the lower half of the window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

TEST(MenuToRunShot, RoadFillsTheLowerHalf) {
    fs::path dir = fs::temp_directory_path() / ("runner-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The title shows after the first visit's start-up wait (3 s at most) and takes play half a
    // second later.
    std::ofstream(dir / "play.txt") << "260 press playButton\n";
    const fs::path shot = dir / "run.png", trace = dir / "trace.jsonl";
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(RUNNER_EXE) +
                      " --scene 0 --frames 640 --input " + (dir / "play.txt").string() + " --screenshot " +
                      shot.string() + " --trace " + trace.string() + " --data-dir " + (dir / "data").string() +
                      " --config-dir " + (dir / "cfg").string() + " >" + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 1 && !fs::exists(shot)) {
        std::ifstream in(dir / "out.txt");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove_all(dir);
        if (all.find("no window can be opened") != std::string::npos) GTEST_SKIP() << "no OpenGL context here";
        FAIL() << all;
    }
    ASSERT_EQ(code, 0);
    // The tap really led into the run, and the shot is about 300 frames into it.
    std::ifstream t(trace);
    int runFrames = 0;
    for (std::string line; std::getline(t, line);) runFrames += line.find("\"scene\":1,") != std::string::npos;
    EXPECT_GE(runFrames, 300);
    EXPECT_LE(runFrames, 320);

    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // Road is asphalt grey or lane paint; sky is blue. The runner covers a little of the middle.
    int samples = 0, road = 0;
    for (int y = h / 2; y < h; y += 8)
        for (int x = 0; x < w; x += 8) {
            const stbi_uc* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            int r = p[0], g = p[1], b = p[2];
            bool grey = std::abs(r - g) < 25 && std::abs(b - g) < 40 && g > 60;
            ++samples;
            road += grey;
        }
    stbi_image_free(px);
    EXPECT_GT(road, samples * 85 / 100) << road << " of " << samples << " samples";
    fs::remove_all(dir);
}
