// Building mode's phase and the steps the runner's controller calls.
#include "src/modes/building_mode_mgr.h"

#include "engine/render/render.h"

#include "src/fsm/fsm.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"

void BuildingModeMgr::Awake() { instance = this; }

void BuildingModeMgr::OnDestroy() {
    if (instance == this) instance = nullptr;
}

float BuildingModeMgr::StartFloorHeight() const {
    return 8.3f + (PlayerController::trackIsRaised && PlayerController::trackIsRaised() ? GlobalDefine::SlopeHeight : 0.0f);
}

void BuildingModeMgr::StartBuildingMode() {
    currentState = BuildingModeState::EnterBuilding;
    isEnable = true;
    if (GameController* gc = GameController::instance; gc && gc->playerController)
        gc->playerController->StartBuildingMode();
    GlobalData::currentGameMode = GameMode::Building;
}

void BuildingModeMgr::FallEnd() { currentState = BuildingModeState::GetGround; }

void BuildingModeMgr::FinishFloor() {
    isEnable = false;
    GlobalData::currentGameMode = GameMode::Running;
}

std::unique_ptr<FSMState> BuildingModeMgr::CreateBuildingState(PlayerController*) { return nullptr; }

void Elevator::SetElevatorCamera(bool on) {
    if (elevatorCamera) elevatorCamera->SetEnabled(on);
}
