// Obstacle contacts and the small trigger volumes.
#include "src/items/obstacle_trigger.h"

#include "engine/physics/physics.h"
#include "src/audio/audio_manager.h"
#include "src/fsm/state_id.h"
#include "src/items/obstacle_zones.h"
#include "src/items/runner_link.h"
#include "src/items/track_events.h"
#include "src/modes/building_mode_mgr.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/global_data.h"
#include "src/run/msg_type.h"
#include "src/items/scene_objects_manager.h"

namespace {
// Turns contacts with the track's trigger volumes into effects on the runner. An obstacle contact
// first rules out invincible colliders, then finds the runner's controller, and only then picks an
// outcome and passes it on as a direct call (bumps) or as a message (crashes). The other volumes
// share the RunnerBody test and then set a flag, count something, or call the controller. The FSM
// has no state at some moments, so handlers that read the state ID check CurrentState first.
bool OnInvincibleLayer(const eng::Collider& other) {
    int layer = eng::LayerMask::NameToLayer("Invincible");
    // A negative layer index means the layer is not defined, and then no collider counts as
    // invincible.
    return layer >= 0 && other.gameObject().layer() == layer;
}

RunnerMove MoveOf(StateID s) {
    switch (s) {
        case StateID::MoveLeft: return RunnerMove::MoveLeft;
        case StateID::MoveRight: return RunnerMove::MoveRight;
        case StateID::Jump: return RunnerMove::Jump;
        case StateID::SecondJump: return RunnerMove::SecondJump;
        default: return RunnerMove::Other;
    }
}

void Send(eng::Collider& other, MsgType m) {
    other.gameObject().SendMessage("OnMessage", eng::Value(static_cast<int>(m)), eng::SendMessageOptions::DontRequireReceiver);
}
}  // namespace

PlayerController* RunnerBody(eng::Collider& other) {
    if (!other.isCharacter()) return nullptr;
    return other.gameObject().GetComponent<PlayerController>();
}

void ObstacleTrigger::HideObstacle() {
    // The volume is normally a child, so the parent is switched off to take the whole obstacle
    // away; a volume without a parent hides only itself.
    if (eng::Transform* p = transform().parent()) p->gameObject().SetActive(false);
    else gameObject().SetActive(false);
}

void ObstacleTrigger::OnTriggerEnter(eng::Collider& other) {
    // This comes before the controller lookup because a collider on this layer need not be the
    // runner's body, yet still clears the obstacle.
    if (OnInvincibleLayer(other)) {
        HideObstacle();
        return;
    }
    PlayerController* pc = RunnerBody(other);
    if (!pc || !pc->fsm.CurrentState()) return;
    if (pc->invincible()) {
        HideObstacle();
        return;
    }
    // A runner that is already down is not hit again.
    if (pc->fsm.CurrentStateID() == StateID::Die) return;
    // Set before any outcome is sent, so the code that handles the hit or bump can already read
    // it.
    GlobalData::fallBackWard = fallBack;
    if (type == ObstacleType::Missile) {
        eng::Vec3 p = transform().parent() ? transform().parent()->position() : transform().position();
        HideObstacle();
        if (SceneObjectsManager* s = SceneObjectsManager::instance) s->ShowBoom(p.x, p.y, p.z);
        if (AudioManager::instance) AudioManager::instance->PlayBlast();
        track_events::Crash(kind, ContactOutcome::Explode);
        Send(other, MsgType::HitOb);
        return;
    }
    // The plain crash is the starting value and stands outside Running mode, or when this object
    // has no collider of its own to compare boxes with.
    ContactOutcome outcome = CrashOutcome(type);
    auto* own = gameObject().GetComponent<eng::Collider>();
    if (GlobalData::currentGameMode == GameMode::Running && own) {
        eng::Bounds p = other.bounds(), o = own->bounds();
        outcome = DecideContact(p, o, type, MoveOf(pc->fsm.CurrentStateID()));
        track_events::Contact(kind, GetXColliderPos(p, o), GetYColliderPos(p, o), GetZColliderPos(p, o), outcome);
    } else {
        track_events::Crash(kind, outcome);
    }
    switch (outcome) {
        case ContactOutcome::Bump: pc->Bump(); break;
        case ContactOutcome::BumpBack: pc->BumpBack(); break;
        case ContactOutcome::JumpBump: pc->JumpBump(); break;
        case ContactOutcome::HitOb: Send(other, MsgType::HitOb); break;
        case ContactOutcome::HitObRoll: Send(other, MsgType::HitObRoll); break;
        // Missiles have returned above and no other type yields Explode, so this case only
        // completes the switch.
        case ContactOutcome::Explode: break;
    }
}

void SlopeFailed::OnTriggerEnter(eng::Collider& other) {
    if (OnInvincibleLayer(other)) return;
    PlayerController* pc = RunnerBody(other);
    // Unlike an obstacle, an invincible runner leaves this volume in place and simply passes
    // through.
    if (!pc || !pc->fsm.CurrentState() || pc->invincible() || pc->fsm.CurrentStateID() == StateID::Die) return;
    Send(other, MsgType::HitOb);
    if (shouldSetRevivePos && revivePos) {
        pc->shouldDieChangePos = true;
        pc->dieChangePos = revivePos->position();
    }
}

void SlopeTrigger::OnTriggerEnter(eng::Collider& other) {
    if (PlayerController* pc = RunnerBody(other)) pc->isOnSlope = enterSlope;
}

void JumpOverTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!RunnerBody(other)) return;
    // The count needs the statistics object, but the trace below is written either way.
    if (PlayerState* ps = runner_link::Stats()) ++ps->jumpOverCnt;
    track_events::Pickup("JumpOver");
}

void TrickTrigger::OnTriggerEnter(eng::Collider& other) {
    if (PlayerController* pc = RunnerBody(other)) pc->DoTrick(trickID);
}

void TriggerReadyToJump::OnTriggerEnter(eng::Collider& other) {
    if (PlayerController* pc = RunnerBody(other)) pc->ReadyToJump();
}

void TallBuildingModeTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!RunnerBody(other) || runner_link::MissionsFinished()) return;
    BuildingModeMgr* m = BuildingModeMgr::instance;
    if (!m) return;
    // The anchors are those of the tower this volume belongs to.
    for (eng::Transform* t = transform().parent(); t; t = t->parent())
        if (TowerRig* rig = t->gameObject().GetComponent<TowerRig>()) {
            m->UseTower(*rig);
            break;
        }
    m->StartBuildingMode();
}
