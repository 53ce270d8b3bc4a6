// The drone: ammunition, following the runner, and the shot's gate checks.
#include "src/player/pet.h"

#include <algorithm>

#include "src/data/csv_data.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"
#include "src/ui/ui_manager.h"

namespace {
GameWin* Hud() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->gameWin : nullptr;
}
}  // namespace

int Pet::StartAmmo() {
    const CSVData* data = CSVData::instance;
    const UAVAData* row = data ? CSVData::Row(data->uavaData, 0) : nullptr;
    if (!row) return 0;
    auto* m = PlayerDataManager::instance;
    int level = m && m->playerData ? m->playerData->uavLv : 0;
    float sum = 0.0f;
    for (int i = 0; i < level && static_cast<size_t>(i) < row->upgradeAddAbilityPerLevel.size(); ++i)
        sum += row->upgradeAddAbilityPerLevel[static_cast<size_t>(i)];
    return row->ammo + static_cast<int>(sum);
}

void Pet::Awake() {
    enableShoot = true;
    mTransform = &transform();
    if (GlobalData::startGameMode == GameMode::FLy) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    numTotal = StartAmmo();
    numHave = numTotal;
}

void Pet::Start() {
    if (GameController* gc = GameController::instance) {
        followTarget = gc->player;
        player = gc->playerController;
    }
    // Without a run controller (a bare runner scene) the runner is found by its tag.
    if (!followTarget)
        if (eng::GameObject* runner = engine().FindWithTag("Player")) followTarget = &runner->transform();
    if (!player && followTarget) player = followTarget->gameObject().GetComponent<PlayerController>();
}

void Pet::LateUpdate() {
    if (!followTarget || !player || GlobalData::currentGameMode != GameMode::Running) return;
    float dt = eng::Time::deltaTime();
    followPosition = followTarget->position();
    followPosition.y = player->lastYPos;  // jumps do not lift the drone
    targetPosition = followPosition + offset;
    currentPosition = mTransform->position();
    currentPosition.x = eng::Lerp(currentPosition.x, targetPosition.x, dt * lerpX);
    currentPosition.y = eng::Lerp(currentPosition.y, targetPosition.y, dt * lerpY);
    // Exact pace while level; ease in only after falling behind (a trick, a revive).
    if (targetPosition.z - currentPosition.z > 0.3f)
        currentPosition.z = eng::Lerp(currentPosition.z, targetPosition.z, dt * lerpZ);
    else
        currentPosition.z = targetPosition.z;
    mTransform->SetPosition(currentPosition);
    dx = std::clamp(targetPosition.x - currentPosition.x, -1.0f, 1.0f);
    dy = std::clamp(targetPosition.y - currentPosition.y, -1.0f, 1.0f);
    eulerAngle = {dy * -30.0f, 0.0f, dx * 10.0f};
    mTransform->SetEulerAngles(eulerAngle);
}

void Pet::Shoot() {
    if (!enableShoot || eng::Time::time() < nextShootTime) return;
    // The item spawner places no shootable items yet, so there is never a target ahead and
    // a tap spends nothing; the aiming and the bolt come with the shooting targets.
}

void Pet::AddBulletNum(int num) {
    numHave += num;
    if (GameWin* hud = Hud()) hud->SetUav(numHave);
}
