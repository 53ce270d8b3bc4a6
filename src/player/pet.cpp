// The drone: ammunition, following the runner, and the shot.
#include "src/player/pet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/trace.h"
#include "src/audio/audio_manager.h"
#include "src/data/csv_data.h"
#include "src/player/laser.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/save/player_data_manager.h"
#include "src/screens/game_win.h"
#include "src/track/world_shift.h"
#include "src/tutorial/tutorial.h"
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

float Pet::FlightTime(float distance) { return distance / 200.0f + 0.05f; }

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
    RegisterTraceFields();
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
    float dt = eng::Time::deltaTime();
    for (eng::Transform* r : rotors) r->AddLocalEulerAxis(eng::Axis::Y, rotorSpeed * dt);
    // A slight hover of the body alone: the drone's own position stays the follow point.
    if (body) body->SetLocalPositionAxis(eng::Axis::Y, 0.05f * std::sin(eng::Time::time() * 3.0f));
    if (!followTarget || !player || GlobalData::currentGameMode != GameMode::Running) {
        followedLast_ = false;
        return;
    }
    followPosition = followTarget->position();
    followPosition.y = player->lastYPos;  // jumps do not lift the drone
    targetPosition = followPosition + offset;
    currentPosition = mTransform->position();
    currentPosition.x = eng::Lerp(currentPosition.x, targetPosition.x, dt * lerpX);
    currentPosition.y = eng::Lerp(currentPosition.y, targetPosition.y, dt * lerpY);
    // Exact pace while level; ease in only after falling behind (a trick, a revive). The
    // runner's own step of this frame is kept first: an ease toward a point that runs away at
    // the runner's speed would settle speed / lerpZ behind and never close in. A step of more
    // than kMaxPace (a trick's landing, a revive, a shift of the world) is not pace.
    float pace = targetPosition.z - lastTargetZ_;
    if (followedLast_ && pace > 0.0f && pace < kMaxPace) currentPosition.z += pace;
    if (targetPosition.z - currentPosition.z > 0.3f)
        currentPosition.z = eng::Lerp(currentPosition.z, targetPosition.z, dt * lerpZ);
    else
        currentPosition.z = targetPosition.z;
    lastTargetZ_ = targetPosition.z;
    followedLast_ = true;
    mTransform->SetPosition(currentPosition);
    dx = std::clamp(targetPosition.x - currentPosition.x, -1.0f, 1.0f);
    dy = std::clamp(targetPosition.y - currentPosition.y, -1.0f, 1.0f);
    eulerAngle = {dy * -30.0f, 0.0f, dx * 10.0f};
    mTransform->SetEulerAngles(eulerAngle);
}

void Pet::Shoot() {
    if (!enableShoot || eng::Time::time() < nextShootTime) return;
    Aim aim = findShootItem ? findShootItem() : Aim{};
    // Nothing to shoot at spends nothing.
    if (!aim.item || aim.item->transform().position().z <= mTransform->position().z) return;
    GameWin* hud = Hud();
    if (numHave <= 0) {
        if (hud) {
            hud->ShowNoAmmo();
            hud->ShowBuyAmmoButton();
        }
        return;
    }
    --numHave;
    if (hud) {
        hud->SetUav(numHave);
        if (numHave == 0) hud->ShowBuyAmmoButton();
    }
    eng::Vec3 muzzle = mTransform->TransformPoint({0.0f, 0.0f, 0.3f});
    eng::Vec3 v = aim.item->transform().position() + eng::Vec3(0.0f, 0.5f, 0.0f) - mTransform->position();
    float d = std::max(glm::length(v), 1e-4f);
    float time = FlightTime(d);
    if (laser) {
        laser->gameObject().SetActive(true);
        laser->transform().SetPosition(muzzle);
        laser->Move(v / d, time);
    }
    if (shootItem) shootItem(*aim.item, time);
    if (AudioManager* audio = AudioManager::instance) audio->PlayShoot();
    nextShootTime = eng::Time::time() + shootCDTime;
    if (numHave > 0 && hud) hud->ShowBulletCD(shootCDTime);
    Tutorial::hasShoot = true;
}

void Pet::AddBulletNum(int num) {
    numHave += num;
    if (GameWin* hud = Hud()) hud->SetUav(numHave);
}

void Pet::RegisterTraceFields() {
    eng::TraceWriter* trace = engine().trace();
    if (!trace) return;
    trace->AddField(this, "ammo", [this](eng::TraceOut& o) { o.Int(numHave); });
    trace->AddField(this, "dronePos", [this](eng::TraceOut& o) {
        eng::Vec3 p = mTransform->position();
        o.Vec3(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z) + world_shift::OffsetZ());
    });
    trace->AddField(this, "shootTarget", [](eng::TraceOut& o) {
        Aim aim = findShootItem ? findShootItem() : Aim{};
        if (!aim.item) {
            o.Raw("null");
            return;
        }
        eng::Vec3 p = aim.item->transform().position();
        o.Raw("{\"item\":");
        o.String(aim.kind);
        o.Raw(",\"pos\":");
        o.Vec3(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z) + world_shift::OffsetZ());
        o.Raw("}");
    });
}
