// The service objects that outlive scene loads, and their templates.
#include "src/screens/services.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/run/quality_manager.h"
#include "src/save/data_helper.h"

void CSVDataHolder::Awake() {
    if (CSVData::instance) {
        // The first holder lives for the process; this one is not needed.
        eng::GameObject::DestroySurplus(&gameObject());
        return;
    }
    data_ = CSVData::TakePreloaded();
    if (!data_) {
        data_ = std::make_unique<CSVData>();
        data_->LoadAll();
    }
    // A session on broken tables plays on what loaded, but must never write the player's
    // record: a run against partial tables could overwrite good progress.
    std::string failed;
    data_->ForEachTable([&failed](const auto& table) {
        using Record = typename std::decay_t<decltype(table)>::value_type::value_type;
        if (!table) failed += (failed.empty() ? "" : ", ") + std::string(Record::Info().path);
    });
    if (!failed.empty()) DataHelper::TurnSavingOff("the table " + failed + " failed to load");
    CSVData::instance = data_.get();
    eng::GameObject::DontDestroyOnLoad(&gameObject());
}

void PlayerDataHolder::Awake() {
    manager_ = std::make_unique<PlayerDataManager>();
    if (!manager_->Register()) {
        manager_.reset();
        eng::GameObject::DestroySurplus(&gameObject());
        return;
    }
    if (!PlayerDataManager::isLowQuality)
        PlayerDataManager::isLowQuality = [] { return QualityManager::CurrentQuality() == Quality::Low; };
    manager_->Load();
    eng::GameObject::DontDestroyOnLoad(&gameObject());
}

void PlayerDataHolder::OnApplicationPause(bool paused) {
    if (paused && manager_) manager_->Save();
}

void PlayerDataHolder::OnApplicationQuit() {
    if (manager_) manager_->Save();
}

void RegisterServiceTemplates() {
    if (!eng::Resources::TryLoad("Controller/CSVData"))
        eng::Resources::RegisterTemplate("Controller/CSVData", [](eng::Transform* parent) {
            eng::GameObject* go = eng::GameObject::Create("CSVData", parent);
            go->AddComponent<CSVDataHolder>();
            return go;
        });
    if (!eng::Resources::TryLoad("Controller/PlayerData"))
        eng::Resources::RegisterTemplate("Controller/PlayerData", [](eng::Transform* parent) {
            eng::GameObject* go = eng::GameObject::Create("PlayerData", parent);
            go->AddComponent<PlayerDataHolder>();
            return go;
        });
}
