// Long-lived services kept across scene loads: the data table holder and the player record
// owner, as engine objects made from the templates "Controller/CSVData" and
// "Controller/PlayerData".
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "src/data/csv_data.h"
#include "src/save/player_data_manager.h"

// Owns the loaded tables and makes them CSVData::instance; a second holder removes itself.
class CSVDataHolder : public eng::Component {
public:
    void Awake() override;

    CSVData* data() { return data_.get(); }

private:
    std::unique_ptr<CSVData> data_;
};

// Owns the player record manager; saves on pause and when the app ends.
class PlayerDataHolder : public eng::Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    PlayerDataManager* manager() { return manager_.get(); }

private:
    std::unique_ptr<PlayerDataManager> manager_;
};

// Registers the two service templates (idempotent).
void RegisterServiceTemplates();
