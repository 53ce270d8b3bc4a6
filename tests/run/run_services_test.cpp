// The long-lived services of the run scene, the quality level and the screen fade.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/app_paths.h"
#include "engine/core/resources.h"
#include "run_test_support.h"
#include "src/camera/camera_fade.h"
#include "src/run/quality_manager.h"
#include "src/screens/game_scene.h"
#include "src/screens/services.h"

namespace {
// Checks that the services of the run scene are made once and kept, when the player's record
// reaches the disk, how the quality level is chosen and how the screen fade ends. The fixture
// drops the ready-made tables and record, so a service exists only after a scene load or an
// Instantiate call in the test. The save tests drive pause and quit through the engine and look
// for the file on disk. The quality level is cached in static state, so its tests reset it around
// each change that must take effect.
class ServicesTest : public RunTest {
protected:
    void SetUp() override {
        // Has to come first: the base creates the data folder and resets the session, but also
        // fills data and record, which are then released.
        RunTest::SetUp();
        // These tests make the services themselves.
        data.reset();
        record.reset();
        RegisterServiceTemplates();
    }
};

TEST_F(ServicesTest, RunSceneCreatesTheServicesOnceAndTheyOutliveSceneLoads) {
    engine.scenes().Register(1, "Game", [](eng::Engine& e) { e.CreateObject("GameScene")->AddComponent<GameScene>(); });
    engine.scenes().LoadScene(1);
    ASSERT_NE(CSVData::instance, nullptr);
    ASSERT_NE(PlayerDataManager::instance, nullptr);
    EXPECT_TRUE(PlayerDataManager::instance->playerData.has_value());
    EXPECT_TRUE(CSVData::instance->missionData.has_value());
    CSVData* tables = CSVData::instance;
    PlayerDataManager* manager = PlayerDataManager::instance;

    engine.scenes().LoadScene(1);  // a retry: the same services stay
    engine.Step();
    EXPECT_EQ(CSVData::instance, tables);
    EXPECT_EQ(PlayerDataManager::instance, manager);

    log.Clear();
    // Extra copies made by hand while the first ones live; the step lets them start and give way
    // before the pointers are compared.
    eng::Instantiate(eng::Resources::Load("Controller/PlayerData"));
    eng::Instantiate(eng::Resources::Load("Controller/CSVData"));
    engine.Step();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Destory A PlayerDataManager!!!"));
    EXPECT_EQ(PlayerDataManager::instance, manager);
    EXPECT_EQ(CSVData::instance, tables);
    EXPECT_EQ(engine.FindObjectOfType<PlayerDataHolder>()->manager(), manager);
}

TEST_F(ServicesTest, RecordIsSavedOnPauseAndQuitOnly) {
    eng::Instantiate(eng::Resources::Load("Controller/PlayerData"));
    std::string file = eng::Application::persistentDataPath() + "/data";
    // False means a resume, which must not write.
    engine.SendApplicationPause(false);
    EXPECT_FALSE(std::filesystem::exists(file));
    engine.SendApplicationPause(true);
    EXPECT_TRUE(std::filesystem::exists(file));
    // With the file from the pause gone, the last check can pass only if quitting writes it again.
    std::filesystem::remove(file);
    engine.Quit();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ServicesTest, BrokenTablesNeverWriteTheRecord) {
    namespace fs = std::filesystem;
    const std::string shipped = eng::Application::contentPath();
    // The copy sits in the test's own folder, so removing a table leaves the shipped content whole
    // and TearDown deletes the rest.
    const fs::path broken = fs::path(eng::Application::persistentDataPath()) / "content";
    fs::create_directories(broken / "Assets");
    fs::copy(fs::path(shipped) / "Assets", broken / "Assets", fs::copy_options::recursive);
    fs::remove(broken / "Assets/csv/mission.csv");
    eng::Application::SetContentPath(broken.string());
    eng::Instantiate(eng::Resources::Load("Controller/CSVData"));
    eng::Instantiate(eng::Resources::Load("Controller/PlayerData"));
    // Put back before the first ASSERT, which would leave the test early and hand the broken path
    // to later tests.
    eng::Application::SetContentPath(shipped);
    ASSERT_NE(CSVData::instance, nullptr);
    EXPECT_FALSE(CSVData::instance->missionData);
    EXPECT_TRUE(CSVData::instance->taskData);  // the rest still plays
    EXPECT_NE(DataHelper::savingOffReason().find("Assets/csv/mission.csv"), std::string::npos);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Saving is off for this session"));
    std::string file = eng::Application::persistentDataPath() + "/data";
    // Both occasions that normally save are tried, and neither may leave a file.
    engine.SendApplicationPause(true);
    engine.Quit();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(DataHelper::lastSaveError().find("mission.csv failed to load"), std::string::npos);
}

// Memory gives High from 900 and Medium from 500; a graphics figure below 300 then takes off one
// step, with Low as the floor. So 900/299 falls from High to Medium, 600/100 from Medium to Low,
// and 300/100 stays Low.
TEST(QualityTest, MemoryLevelsAndTheGraphicsStepDown) {
    struct Case {
        int ram, vram;
        Quality q;
    } cases[] = {
        {900, 300, Quality::High},   {899, 300, Quality::Medium}, {500, 300, Quality::Medium},
        {499, 300, Quality::Low},    {900, 299, Quality::Medium}, {900, 129, Quality::Medium},
        {600, 100, Quality::Low},    {300, 100, Quality::Low},    {400, 10, Quality::Low},
        {16000, -1, Quality::High},  // no graphics figure: memory decides
    };
    for (const Case& c : cases) EXPECT_EQ(QualityManager::FromMemory(c.ram, c.vram), c.q) << c.ram << "/" << c.vram;
}

TEST(QualityTest, WorkedOutOnceAndTheCommandLineWins) {
    std::string old = eng::Application::qualityOverride();
    eng::Application::SetQualityOverride("medium");
    QualityManager::Reset();
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Medium);
    eng::Application::SetQualityOverride("high");
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Medium);  // already worked out
    eng::Application::SetQualityOverride("");
    QualityManager::Reset();
    EXPECT_EQ(QualityManager::CurrentQuality(),
              QualityManager::FromMemory(QualityManager::SystemMemoryMB(), QualityManager::GraphicsMemoryMB()));
    EXPECT_GT(QualityManager::SystemMemoryMB(), 0);
    // The override and the cached level outlive this test, so both are put back for whatever runs
    // next.
    eng::Application::SetQualityOverride(old);
    QualityManager::Reset();
}

TEST_F(RunTest, FadeThereAndBackAndHoldingBlack) {
    CameraFade* fade = engine.CreateObject("Fade")->AddComponent<CameraFade>();
    fade->FadeBlackThenLight(1.0f);
    // 0.52 s is 31 steps, just past the turning point of the one-second fade, hence a bound and
    // not an exact 1. The next 33 steps bring the total to 64, beyond its end at 60.
    StepSeconds(0.52f);
    EXPECT_GT(fade->alpha, 0.95f);
    StepSeconds(0.55f);
    EXPECT_LT(fade->alpha, 0.01f);
    EXPECT_FALSE(fade->coverShown);
    EXPECT_FALSE(fade->isRunning);

    fade->FadeToBlack(0.3f);
    // Far longer than the 0.3 s fade, to show that black and its cover stay after the fade has
    // stopped running.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(fade->alpha, 1.0f);
    EXPECT_TRUE(fade->coverShown);
    EXPECT_FALSE(fade->isRunning);
}
}  // namespace
