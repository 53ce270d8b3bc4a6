// Fly mode's heights and entry points, and the plane's rise.
#include "src/modes/fly_mode_manager.h"

#include "engine/core/log.h"
#include "src/fsm/fsm.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"

FlyModeManager* FlyModeManager::instance() {
    if (!instance_)
        if (eng::Engine* e = eng::Engine::CurrentOrNull()) instance_ = e->FindObjectOfType<FlyModeManager>();
    return instance_;
}

float FlyModeManager::FlyCharacterHeight() {
    bool raised = PlayerController::trackIsRaised && PlayerController::trackIsRaised();
    return raised ? 100.5f + GlobalDefine::SlopeHeight : 100.5f;
}

float FlyModeManager::ItemHeight() {
    bool raised = PlayerController::trackIsRaised && PlayerController::trackIsRaised();
    return raised ? 99.8f + GlobalDefine::SlopeHeight : 99.8f;
}

void FlyModeManager::Awake() { instance_ = this; }

void FlyModeManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void FlyModeManager::StartFlyMode() {
    // Without the flight state the runner cannot take off; say so instead of pretending.
    eng::Log::Warning("Fly mode is not available in this build");
}

void FlyModeManager::EndFlyMode() {
    if (GameController* gc = GameController::instance; gc && gc->playerController)
        gc->playerController->EndFlyMode();
}

std::unique_ptr<FSMState> FlyModeManager::CreateFlyState(PlayerController*) { return nullptr; }

void PlaneController::Awake() { instance = this; }

void PlaneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlaneController::Up(const eng::Vec3& from) {
    isUp = true;
    upFrom = from;
}
