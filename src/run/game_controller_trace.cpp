// The run's per-frame trace fields (described in docs/trace.md).
#include "engine/core/trace.h"
#include "src/fsm/state_id.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/track/world_shift.h"

// Registers one callback per traced value with the engine's trace writer, and does nothing when
// there is none. Each callback captures this controller and reads its members when called, so a
// runner found or changed after registration is picked up without registering again. Start calls
// this even when no runner was found, which is why the callbacks that read runner data fall back
// to a default.
void GameController::RegisterTraceFields() {
    eng::TraceWriter* trace = engine().trace();
    if (!trace) return;
    trace->AddField(this, "pos", [this](eng::TraceOut& o) {
        // The run's own z: a shift of the world back along z never shows here.
        eng::Vec3 p = player ? player->position() : eng::Vec3(0.0f);
        // Widened to double before the sum, so a large offset does not swallow the fraction of z:
        // 12.5 with an offset of 1000 is written as 1012.5.
        o.Vec3(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z) + world_shift::OffsetZ());
    });
    trace->AddField(this, "lane", [this](eng::TraceOut& o) {
        o.Int(playerController ? static_cast<int>(playerController->positionStand) : 0);
    });
    trace->AddField(this, "state", [this](eng::TraceOut& o) {
        o.String(playerController ? ToString(playerController->fsm.CurrentStateID()) : "");
    });
    trace->AddField(this, "clip", [this](eng::TraceOut& o) {
        // Two pointers can be null here, the runner and its animation; either one gives an empty
        // clip name, and a time of 0 in the next field.
        const PlayerAnimation* anim = playerController ? playerController->playerAnimation : nullptr;
        o.String(anim ? anim->CurrentClipName() : "");
    });
    trace->AddField(this, "clipTime", [this](eng::TraceOut& o) {
        const PlayerAnimation* anim = playerController ? playerController->playerAnimation : nullptr;
        o.Float(anim ? anim->GetAnimationNTime() : 0.0f);
    });
    trace->AddField(this, "speed", [this](eng::TraceOut& o) { o.Float(gameSpeed()); });
    trace->AddField(this, "score", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->score() : 0); });
    trace->AddField(this, "coins", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->coin() : 0); });
    trace->AddField(this, "shootCnt", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->shootCnt : 0); });
    trace->AddField(this, "buildingCnt", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->buildingCnt : 0); });
    trace->AddField(this, "superFlyCnt", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->superFlyCnt : 0); });
    // Falls back to 1, not 0 like the counters, because 1 is the neutral value for a multiplier.
    trace->AddField(this, "multiply", [this](eng::TraceOut& o) { o.Int(playerState ? playerState->multiply() : 1); });
    // Stays 0 without exactly three missions, as in endless mode. With the first done and the
    // second half way from its starting count, it is 0.3333 + 0.5 * 0.3333, about 0.5.
    trace->AddField(this, "progress", [this](eng::TraceOut& o) { o.Float(GetMissionProgress()); });
    trace->AddField(this, "hasStart", [this](eng::TraceOut& o) { o.Bool(hasStart); });
    trace->AddField(this, "hasFinishedMission", [this](eng::TraceOut& o) { o.Bool(hasFinishedMission); });
    // On a win this turns true later than hasFinishedMission, since the level-clear sequence runs
    // between them; on a loss it can be true while the other stays false.
    trace->AddField(this, "hasStopGame", [this](eng::TraceOut& o) { o.Bool(hasStopGame); });
}
