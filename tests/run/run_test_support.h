// Shared pieces of the run tests: a headless engine with input, a stand-in runner carrying
// only its statistics, small level tables and a fresh player record.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/app_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "src/data/csv_data.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_scene.h"
#include "src/save/data_helper.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui_manager.h"

// One level row with three missions of the given kinds and targets.
inline MissionData LevelRow(int m1, int t1, int m2, int t2, int m3, int t3, float speed = 9.0f) {
    MissionData row;
    row.scene = 1;
    row.chest = 12002;
    row.mission1 = m1;
    row.mission2 = m2;
    row.mission3 = m3;
    row.star1_number = t1;
    row.star2_number = t2;
    row.star3_number = t3;
    row.basicSpeed = speed;
    return row;
}

// Engine, input, tables and record for one test; statics of the run are reset around it.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = eng::Log::SetConsoleQuiet(true);
        GlobalData::Reset();
        DataHelper::ResetSession();
        GameController::first3Star = false;
        dir_ = (std::filesystem::temp_directory_path() / ("runner-run-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir_);
        eng::Application::SetPersistentDataPath(dir_);
        eng::Application::SetConfigPath(dir_ + "/config");
        eng::PlayerPrefs::Reload();
        data = std::make_unique<CSVData>();
        data->missionData = std::vector<MissionData>{};
        data->chestData = std::vector<ChestData>(3);
        for (int i = 0; i < 3; ++i) (*data->chestData)[static_cast<size_t>(i)].caseLevel = i + 1;
        CSVData::instance = data.get();
        record = std::make_unique<PlayerDataManager>();
        record->playerData = PlayerData{};
        record->Register();
    }
    void TearDown() override {
        CSVData::instance = nullptr;
        record.reset();
        eng::Time::SetTimeScale(1.0f);
        std::filesystem::remove_all(dir_);
        DataHelper::ResetSession();
        eng::Log::SetConsoleQuiet(quiet_);
    }
    // Adds level rows so that `level` (1-based) is `row`.
    void SetLevel(int level, const MissionData& row) {
        data->missionData->resize(static_cast<size_t>(level));
        (*data->missionData)[static_cast<size_t>(level - 1)] = row;
    }
    // A "Player" object with statistics only (no movement).
    PlayerState* AddStandInRunner() {
        eng::GameObject* go = engine.CreateObject("Runner");
        go->SetTag("Player");
        return go->AddComponent<PlayerState>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    void StepSeconds(float s) { Steps(static_cast<int>(s * 60.0f + 0.5f)); }
    PlayerData& Record() { return *record->playerData; }

    eng::Engine engine;
    eng::InputSystem input{engine};
    std::unique_ptr<CSVData> data;
    std::unique_ptr<PlayerDataManager> record;
    eng::LogCapture log;

private:
    std::string dir_;
    bool quiet_ = false;
};
