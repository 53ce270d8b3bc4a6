// The items' view of the run, through the run controller.
#include "src/items/runner_link.h"

#include "engine/core/object.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"

namespace runner_link {
// Gives the items null-safe access to the run through GameController's instance. Each call looks
// the instance up again and stores nothing, so the answers follow a change of scene. Position,
// Speed and Drone go through Controller, so they also cope with a run controller that has no
// runner.
PlayerController* Controller() { return GameController::instance ? GameController::instance->playerController : nullptr; }
PlayerState* Stats() { return GameController::instance ? GameController::instance->playerState : nullptr; }
Pet* Drone() {
    PlayerController* pc = Controller();
    return pc ? pc->pet : nullptr;
}
eng::Vec3 Position() {
    PlayerController* pc = Controller();
    // A zero result can also be a real position, so callers that must tell the difference should
    // test Controller.
    return pc ? pc->transform().position() : eng::Vec3(0.0f);
}
float Speed() {
    PlayerController* pc = Controller();
    return pc ? pc->gameSpeed : 0.0f;
}
bool MissionsFinished() { return GameController::instance && GameController::instance->hasFinishedMission; }
bool NeedPatch() { return GameController::instance && GameController::instance->needPatch(); }
// Without a run controller the result is -1, the same as when no piece is wanted.
int PatchForMission() { return GameController::instance ? GameController::instance->patchNeedForMission : -1; }
int PatchForDailyMission() { return GameController::instance ? GameController::instance->patchNeedForDailyMission : -1; }
}  // namespace runner_link
