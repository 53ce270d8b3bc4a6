// The run scene's controller.
#include "src/screens/game_scene.h"

#include "engine/core/resources.h"
#include "src/host/rewarded_ad_receiver.h"
#include "src/screens/services.h"

void GameScene::Awake() {
    if (!CSVData::instance) eng::Instantiate(eng::Resources::Load("Controller/CSVData"));
    if (!PlayerDataManager::instance) eng::Instantiate(eng::Resources::Load("Controller/PlayerData"));
    RewardedAdReceiver::Ensure();  // and the host bridge it needs
}
