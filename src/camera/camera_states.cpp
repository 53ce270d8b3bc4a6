// What each camera state does per frame.
#include "src/camera/camera_states.h"

#include "engine/core/engine.h"
#include "src/camera/camera_controller.h"
#include "src/modes/building_mode_mgr.h"
#include "src/run/global_data.h"

// Each state turns its situation into one controller move per frame: following, changing the field
// of view, falling or blending a position. The cloud state also steps through phases on messages:
// UpEnd starts the flying follow, FlyEnd the descent, and DownEnd hands over to the ground state,
// whose entry restores the running framing.
void CamFollowGroundState::DoBeforeEntering() {
    if (camera->data) camera->SetFraming(camera->data->Running());
}

void CamFollowGroundState::Update() { camera->FollowTarget(true); }

void CamFollowCloudState::DoBeforeEntering() {
    // A run that begins in flight has no climb to wait for, so it takes the flight framing at
    // once.
    if (GlobalData::startGameMode == GameMode::FLy) {
        if (camera->data) camera->SetFraming(camera->data->Fly());
        state = CloudState::Fly;
    } else {
        state = CloudState::Up;
    }
}

void CamFollowCloudState::Update() {
    const CameraData* d = camera->data;
    switch (state) {
        case CloudState::Up:
            if (d) camera->TransitionFov(d->fov_fly);
            break;
        case CloudState::Fly: camera->FollowTarget(true); break;
        case CloudState::Down:
            if (d) camera->TransitionFov(d->fov_running);
            break;
        case CloudState::TransitionToFly: break;
    }
}

bool CamFollowCloudState::OnMessage(MsgType msg) {
    switch (msg) {
        case MsgType::UpEnd:
            state = CloudState::Fly;
            if (camera->data) camera->SetFraming(camera->data->Fly());
            return true;
        case MsgType::FlyEnd: state = CloudState::Down; return true;
        case MsgType::DownEnd: camera->fsm.PerformTransition(StateID::CamFollowOnGround); return true;
        default: return false;
    }
}

void CamJumpBuildingState::Update() {
    BuildingModeMgr* mgr = BuildingModeMgr::instance;
    if (!mgr) return;
    // In the building's other phases this state leaves the camera alone.
    if (mgr->currentState == BuildingModeState::BuildingTop)
        camera->FollowTarget(false);
    else if (mgr->currentState == BuildingModeState::Fall)
        camera->FallFollow();
}

void CamTrickState::DoBeforeEntering() { startTime = eng::Time::time(); }

void CamTrickState::Update() {
    // The blend lasts half a second: 0.25 seconds in, u is 0.5, and from 0.5 seconds on the
    // position is no longer touched.
    float u = 2.0f * (eng::Time::time() - startTime);
    if (u < 1.0f) camera->LerpPosition(u);
}
