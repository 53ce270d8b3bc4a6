// Moving the world back along z.
#include "src/track/world_shift.h"

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "src/camera/camera_controller.h"
#include "src/items/game_item_manager.h"
#include "src/items/movers.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/modes/player_building_state.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/track/building_controller.h"
#include "src/track/scene_manager.h"
#include "src/ui/ui_manager.h"

namespace {
// A double, because this total keeps growing over a run while the shifted coordinates stay small.
double offsetZ = 0.0;
}

namespace world_shift {
double OffsetZ() { return offsetZ; }
void Reset() { offsetZ = 0.0; }

// Moves at most one kDistance per call: a runner at 5000 drops to 2952 and needs a second call to
// reach 904. At exactly 2048 it shifts too, to 0.
bool ShiftIfFar(eng::Engine& e, float runnerZ) {
    if (runnerZ < kDistance) return false;
    Shift(e, kDistance);
    return true;
}

void Shift(eng::Engine& e, float dz) {
    const eng::Vec3 d(0.0f, 0.0f, -dz);
    // Everything placed in the world; the windows are not.
    e.ForEachRoot([&](eng::GameObject& go) {
        if (go.GetComponent<UIManager>()) return;
        go.transform().SetPosition(go.transform().position() + d);
    });
    // Particles are moved separately from the objects, and only those of this engine, since the
    // list spans all systems.
    for (eng::ParticleSystem* ps : eng::ParticleSystem::All())
        if (&ps->engine() == &e) ps->Shift(d);
    if (SceneManager* s = SceneManager::instance) s->OnWorldShift(dz);
    if (GameItemManager* m = GameItemManager::instance) m->OnWorldShift(dz);
    if (BuildingController* b = BuildingController::instance) b->OnWorldShift(dz);
    if (CameraController* c = CameraController::instance) c->OnWorldShift(dz);
    if (FlyModeManager* f = FlyModeManager::instance()) f->OnWorldShift(dz);
    PlayerBuildingState::OnWorldShift(dz);
    // These z values are stored apart from any transform. dieChangePos is among them so that a
    // checkpoint chosen before a shift still names the same place.
    if (GameController* gc = GameController::instance) {
        if (PlayerState* ps = gc->playerState) ps->nextDistance -= dz;
        if (PlayerController* pc = gc->playerController) {
            pc->dieChangePos.z -= dz;
            pc->pos.z -= dz;
            pc->targetPos.z -= dz;
            pc->endPos.z -= dz;
            pc->playerStartPos.z -= dz;
        }
    }
    // Keeps z plus offset constant across the shift: a runner at 2050 is now at 2, and 2 + 2048 is
    // again 2050.
    offsetZ += dz;
}
}  // namespace world_shift
