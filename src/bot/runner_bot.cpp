// The bot's eyes and hands: reading the street ahead each frame, and turning chosen moves into
// timed touches. The planner (what to do) is in bot_plan.cpp.
#include "src/bot/runner_bot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "src/fsm/state_id.h"
#include "src/items/coin_groups.h"
#include "src/items/game_item.h"
#include "src/items/game_item_manager.h"
#include "src/items/movers.h"
#include "src/items/obstacle_trigger.h"
#include "src/items/pickups.h"
#include "src/player/pet.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/player_animation.h"
#include "src/player/player_controller.h"
#include "src/player/player_states.h"
#include "src/run/game_controller.h"
#include "src/run/game_mission.h"
#include "src/player/player_state.h"
#include "src/screens/save_me_win.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"
#include "engine/ui/ui.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr size_t kMaxSeen = 96;
constexpr size_t kMaxGoodies = 192;

int LaneIndex(Position p) { return p == Position::Left ? 0 : p == Position::Right ? 2 : 1; }

bool Playable(StateID s) {
    switch (s) {
        case StateID::Rock:
        case StateID::MoveLeft:
        case StateID::MoveRight:
        case StateID::Jump:
        case StateID::SecondJump:
        case StateID::Down: return true;
        default: return false;
    }
}
}  // namespace

RunnerBot::RunnerBot(const BotSettings& s) : settings_(s), rng_(s.seed ^ 0x9E3779B97F4A7C15ull) {
    out_.reserve(32);
    seen_.reserve(kMaxSeen);
    goodies_.reserve(kMaxGoodies);
    lastSeen_.reserve(256);
    nowSeen_.reserve(256);
}

void RunnerBot::Reset() {
    out_.clear();
    pending_.clear();
    kept_.clear();
    seen_.clear();
    goodies_.clear();
    lastSeen_.clear();
    nowSeen_.clear();
    busyUntil_ = 0;
    overFrames_ = 0;
    windowSeen_ = 0;
    windowTapped_ = false;
    afterSeen_ = 0;
    afterWin_ = nullptr;
    afterTapped_ = leftResults_ = false;
    menuFrames_ = 0;
    tiltX_ = 0.0f;
    tilted_ = false;
    quitAsked_ = quitSent_ = false;
    me_ = Runner{};
    lastState_ = -1;
    stateStart_ = -1.0f;
    lastNTime_ = 0.0f;
}

void RunnerBot::Attach(eng::InputSystem& input) {
    input.SetSource([this](uint64_t frame, eng::InputSystem& in) { Frame(frame, in); });
}

void RunnerBot::Frame(uint64_t frame, eng::InputSystem& input) {
    // Touches planned for this frame go first, in the order they were planned.
    size_t kept = 0;
    for (const Planned& p : out_) {
        if (p.frame <= frame) input.Push(p.ev);
        else out_[kept++] = p;
    }
    out_.resize(kept);
    if (quitAsked_ && !quitSent_) {
        input.Push(eng::InputEvent{eng::InputEvent::Kind::Quit, 0, 0, 0, 0});
        quitSent_ = true;
        return;
    }
    frame_ = frame;
    Windows(frame);
    Look();
    if (me_.falling) PlanFall(frame);
    else Plan(frame);
    Aim(frame);
    if (settings_.quitAtEnd && RunIsOver()) Quit();
}

bool RunnerBot::RunIsOver() {
    // Back in the menu from the results: a second later the bot closes the session, so a
    // recording of it replays to the same end.
    if (leftResults_) {
        eng::Engine* e = eng::Engine::CurrentOrNull();
        bool inMenu = e && e->scenes().activeSceneIndex() == 0;
        menuFrames_ = inMenu ? menuFrames_ + 1 : 0;
        return menuFrames_ > 60;
    }
    // Results that cannot be tapped away (a scene without them), or a death with no revive
    // window to answer it, count as the end after ten seconds.
    GameController* gc = GameController::instance;
    bool dead = gc && gc->playerController && gc->playerController->fsm.CurrentStateID() == StateID::Die;
    bool over = gc && gc->hasStart && (gc->hasStopGame || (dead && overFrames_ > 540) || (dead && !SaveMeWin::current));
    overFrames_ = over || dead ? overFrames_ + 1 : 0;
    return over && overFrames_ > 600;
}

void RunnerBot::Tap(uint64_t frame, eng::Vec2 at, float delaySeconds) {
    uint64_t start = frame + static_cast<uint64_t>(std::max(1.0f, std::round(delaySeconds / kFrame)));
    for (const Planned& p : out_) start = std::max(start, p.frame + 1);
    out_.push_back({start, eng::InputEvent{eng::InputEvent::Kind::Down, 0, at.x, at.y, 0.0f}});
    out_.push_back({start + 1, eng::InputEvent{eng::InputEvent::Kind::Up, 0, at.x, at.y, 0.0f}});
    ++taps_;
}

void RunnerBot::AfterRun(uint64_t frame) {
    // The chest of a first three-star clear is closed (its cards are in the record already),
    // then the results are read for a moment and the way back to the menu is tapped.
    UIManager* m = UIManager::instance();
    const WindowBase* cur = m ? m->currentWin : nullptr;
    std::string_view name = cur && cur->isShowing ? std::string_view(cur->gameObject().name()) : std::string_view();
    const bool chest = name == "OpenBoxWin", results = name == "ResultWin";
    if (!chest && !results) {
        afterSeen_ = 0;
        return;
    }
    if (afterSeen_ == 0 || afterWin_ != cur) {
        afterSeen_ = frame;
        afterWin_ = cur;
        afterTapped_ = false;
    }
    if (afterTapped_ || frame < afterSeen_ + static_cast<uint64_t>((settings_.reaction + 1.5f) / kFrame)) return;
    eng::UISystem* ui = eng::UISystem::Current();
    eng::Vec2 at(0.0f);
    std::string why;
    if (!ui || !ui->LocateButton(chest ? "closeBt" : "menuBt", at, why)) return;  // not drawn yet: look again next frame
    Tap(frame, at, kFrame);
    afterTapped_ = true;
    leftResults_ |= results;
}

void RunnerBot::Windows(uint64_t frame) {
    AfterRun(frame);
    SaveMeWin* w = SaveMeWin::current;
    if (!w || !w->isShowing || !w->gameView) {
        windowSeen_ = 0;
        windowTapped_ = false;
        return;
    }
    if (windowSeen_ == 0) windowSeen_ = frame;
    // Reading the window takes longer than a reflex: half a second more than the reaction.
    if (windowTapped_ || frame < windowSeen_ + static_cast<uint64_t>((settings_.reaction + 0.5f) / kFrame)) return;
    eng::UISystem* ui = eng::UISystem::Current();
    if (!ui) return;
    auto shown = [](eng::GameObject* g) { return g && g->activeInHierarchy(); };
    eng::GameObject* reserve = w->gameView->TryPart("reserve");
    // With a life in reserve the window says so and takes it when its count ends.
    if (shown(reserve)) return;
    // A free revive is taken; the bot pays no gems, so a revive that costs them is declined.
    const char* button = shown(w->gameView->free) ? "saveMeBt" : "closeBt";
    eng::Vec2 at(0.0f);
    std::string why;
    if (!ui->LocateButton(button, at, why)) return;  // not drawn yet: look again next frame
    Tap(frame, at, kFrame);
    windowTapped_ = true;
}

void RunnerBot::Tilt(uint64_t frame, float x, float delaySeconds) {
    // The fall leans toward three times the tilt force, which grows with the square of the
    // phone's sideways lean: the lean that steers to x.
    float sens = GameController::instance ? GameController::instance->controlSensitivity : 30.0f;
    float force = std::clamp(x / 3.0f, -1.0f, 1.0f);
    float ax = std::copysign(std::sqrt(std::fabs(force) / std::max(1.0f, sens)), force);
    float az = -std::sqrt(std::max(0.0f, 1.0f - ax * ax));
    uint64_t start = frame + static_cast<uint64_t>(std::max(1.0f, std::round(delaySeconds / kFrame)));
    out_.push_back({start, eng::InputEvent{eng::InputEvent::Kind::Accel, 0, ax, 0.0f, az}});
    tiltX_ = x;
    tilted_ = std::fabs(x) > 1e-3f;
    busyUntil_ = std::max(busyUntil_, start + 1);
    ++tilts_;
}

void RunnerBot::Send(uint64_t frame, Move m, float delaySeconds) {
    using G = eng::Gesture::Kind;
    uint64_t start = Send(frame, m == Move::Left ? G::SwipeLeft : m == Move::Right ? G::SwipeRight : m == Move::Up ? G::SwipeUp : G::SwipeDown,
                          delaySeconds);
    // The swipe is read the frame after its finger lands.
    pending_.push_back({m, start + 1});
}

void RunnerBot::Aim(uint64_t frame) {
    // A player taps when a target stands in the lane ahead and the drone can fire: only when
    // no gesture is on its way (one finger), and only at a target still in reach once the
    // finger lands, and only while nothing needs dodging: a tap holds the finger for a moment.
    // Vehicles are left to the dodging: their shots would spend the ammunition.
    if (!me_.live || !calm_ || !out_.empty() || frame < busyUntil_) return;
    GameController* gc = GameController::instance;
    Pet* pet = gc && gc->playerController ? gc->playerController->pet : nullptr;
    GameItemManager* items = GameItemManager::instance;
    if (!pet || !items || !Pet::enableShoot || pet->numHave <= 0) return;
    float lands = settings_.reaction + 2.0f * kFrame;
    if (eng::Time::time() + lands < pet->nextShootTime) return;
    GameItem* item = items->GetShootItem();
    if (!item || item->itemName != ItemName::Target) return;
    float ahead = item->transform().position().z - me_.pos.z;
    if (ahead - me_.speed * lands < 2.0f) return;
    Send(frame, eng::Gesture::Kind::Tap, settings_.reaction);
}

uint64_t RunnerBot::Send(uint64_t frame, eng::Gesture::Kind kind, float delaySeconds) {
    uint64_t start = frame + static_cast<uint64_t>(std::max(1.0f, std::round(delaySeconds / kFrame)));
    // One finger: a swipe may not start before the last one has lifted.
    for (const Planned& p : out_) start = std::max(start, p.frame + 1);
    for (auto& [offset, ev] : eng::Gesture::Expand(kind, 0, eng::Screen::width(), eng::Screen::height()))
        out_.push_back({start + static_cast<uint64_t>(offset), ev});
    busyUntil_ = std::max(busyUntil_, out_.back().frame + 2);
    ++gestures_;
    return start;
}

namespace {
// Every obstacle volume under an item (the item itself or a child a level or two down).
template <class F>
void ForVolumes(eng::Transform& t, int depth, F&& f) {
    eng::GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    f(go);
    if (depth == 0) return;
    for (int i = 0; i < t.childCount(); ++i) ForVolumes(*t.GetChild(i), depth - 1, f);
}
}  // namespace

void RunnerBot::Look() {
    me_.live = false;
    seen_.clear();
    goodies_.clear();
    GameController* gc = GameController::instance;
    PlayerController* pc = gc ? gc->playerController : nullptr;
    if (!gc || !pc || !gc->hasStart || gc->hasStopGame || gc->hasFinishedMission) return;
    if (!figuresRead_) {
        // The same figures the pattern tool judges the track with; the defaults if unreadable.
        std::string why;
        if (!RunnerFigures::FromGame("anim/skateboard.json", figures_[0], why)) figures_[0] = RunnerFigures{};
        if (!RunnerFigures::FromGame("anim/hoverboard.json", figures_[1], why)) figures_[1] = RunnerFigures{};
        for (int i = 0; i < 2; ++i) curves_[i].keys = figures_[i].jumpCurve;
        figuresRead_ = true;
    }
    StateID state = pc->fsm.CurrentStateID();
    float now = eng::Time::time();
    // A move handed on to the same move (a second slide, a jump right after landing) starts its
    // clip again without a change of state.
    float nt = pc->playerAnimation ? pc->playerAnimation->GetAnimationNTime() : 0.0f;
    if (static_cast<int>(state) != lastState_ || nt < lastNTime_ - 0.2f) {
        lastState_ = static_cast<int>(state);
        stateStart_ = now;
    }
    lastNTime_ = nt;
    me_.falling = false;
    me_.ground = Ground::Street;
    BuildingModeMgr* tower = BuildingModeMgr::instance;
    bool inTower = tower && tower->isEnable;
    bool sky = state == StateID::Fly && std::string_view(FlyModeManager::FlightPhaseText()) == "Mid";
    bool fall = state == StateID::Building && inTower && tower->currentState == BuildingModeState::Fall;
    // Out of the fall (or before it): the phone is held flat again.
    if (!fall && tilted_ && frame_ >= busyUntil_) Tilt(frame_, 0.0f, settings_.reaction);
    if (!Playable(state) && !sky && !fall) return;
    me_.live = true;
    me_.dt = std::max(1e-4f, eng::Time::deltaTime());
    if (auto* cc = pc->gameObject().GetComponent<eng::CharacterController>()) {
        eng::Bounds b = cc->bounds();
        me_.boxMin = b.min() - pc->transform().position();
        me_.boxMax = b.max() - pc->transform().position();
    }
    if (sky || fall) {
        me_.ground = Ground::Sky;
        me_.falling = fall;
        me_.pos = pc->transform().position();
        me_.fallPerFrame = fall && tower->currentState == BuildingModeState::Fall ? std::max(0.0f, lastY_ - me_.pos.y) : 0.0f;
        if (me_.fallPerFrame <= 0.0f || me_.fallPerFrame > 5.0f) me_.fallPerFrame = pc->fallBuildingSpeed * me_.dt;
        lastY_ = me_.pos.y;
        me_.speed = std::max(pc->currentSpeed, 1.0f);
        me_.lane = LaneIndex(pc->positionStand);
        me_.phase = Phase::Run;
        me_.grounded = true;
        me_.y = 0.0f;
        me_.groundY = me_.pos.y;
        me_.wantsJumps = me_.wantsJumpOvers = me_.wantsTricks = false;
    } else if (inTower) {
        me_.ground = Ground::Roof;  // the roof's lanes are locked: only jumps and slides
    }
    if (me_.ground == Ground::Sky) {
        LookItems();
        return;
    }

    me_.hover = pc->playerAnimation && pc->playerAnimation->currentAnimaitonData == &pc->playerAnimation->hoverAnimationData;
    me_.shaken = pc->isBump;
    // The swipe the runner holds for the end of its lane change, jump or slide: the player
    // knows what they swiped.
    FSMState* current = pc->fsm.CurrentState();
    auto* jumpState = dynamic_cast<PlayerJumpState*>(current);
    {
        MsgType held = MsgType::Null;
        if (jumpState) held = jumpState->delayInputMsg;
        else if (auto* m = dynamic_cast<PlayerMoveSideState*>(current)) held = m->delayInputMsg;
        else if (auto* d = dynamic_cast<PlayerDownState*>(current)) held = d->delayInputMsg;
        me_.hasHeld = held == MsgType::Left || held == MsgType::Right || held == MsgType::Up || held == MsgType::Down;
        me_.held = held == MsgType::Left ? Move::Left : held == MsgType::Right ? Move::Right : held == MsgType::Up ? Move::Up : Move::Down;
    }
    const RunnerFigures& f = Fig();
    // Frames of the phase's own clock (the update that entered it does not count).
    me_.phaseFrames = static_cast<int>(std::lround((now - stateStart_) / kFrame));
    me_.sideLeft = state == StateID::MoveLeft;
    me_.phase = state == StateID::MoveLeft || state == StateID::MoveRight ? Phase::Side
                : state == StateID::Jump || state == StateID::SecondJump ? Phase::Jump
                : state == StateID::Down                                 ? Phase::Slide
                                                                         : Phase::Run;
    me_.pos = pc->transform().position();
    // The clip's lift is the bot's own model of the jump: what is left is the arc.
    float lift = 0.0f;
    if (me_.phase == Phase::Jump)
        lift = Curve().Evaluate(static_cast<float>(me_.phaseFrames + 1) * f.dt * f.jumpAnimSpeed / f.jumpClipLength);
    float arcY = me_.pos.y - lift;
    me_.vy = (arcY - lastY_) / kFrame;
    lastY_ = arcY;
    bool up = arcY - me_.groundY > 0.02f;
    // Off the ground or not is plain to see; the jump state knows it exactly.
    me_.tookOff = me_.phase == Phase::Jump && (jumpState ? jumpState->hasJumpUp : (up || me_.vy > 0.5f));
    // Only a jump leaves the ground (a lane change in the air stays a jump); a slide may start
    // in the air, dropping fast.
    me_.grounded = me_.phase == Phase::Jump ? !me_.tookOff : me_.phase == Phase::Slide ? !up : true;
    if (me_.grounded) {
        me_.groundY = arcY;
        me_.vy = 0.0f;
    }
    me_.y = std::max(0.0f, arcY - me_.groundY);
    // A few centimetres are the ground's own unevenness, not a jump.
    if (me_.y < 0.05f && !me_.tookOff) {
        me_.y = 0.0f;
        me_.grounded = true;
    }
    me_.speed = std::max(pc->currentSpeed, 1.0f);
    me_.lane = LaneIndex(pc->positionStand);
    me_.wantsJumps = me_.wantsJumpOvers = me_.wantsTricks = false;
    for (const GameMission& m : gc->gameMissions) {
        if (m.HasFinishMission()) continue;
        me_.wantsJumps |= m.currentMission == GameMissionID::DoJump;
        me_.wantsJumpOvers |= m.currentMission == GameMissionID::JumpOver;
        me_.wantsTricks |= m.currentMission == GameMissionID::DoTrick;
    }

    LookItems();
}

void RunnerBot::LookItems() {
    GameItemManager* items = GameItemManager::instance;
    if (!items) return;
    nowSeen_.clear();
    float nearZ = me_.pos.z - 12.0f, farZ = me_.pos.z + settings_.viewAhead;
    // Coins and standing obstacles count only where the plan can reach them in its look ahead
    // (a few seconds at this speed); what moves is read as far as the eye sees.
    float coinZ = me_.pos.z + std::min(settings_.viewAhead, me_.speed * 2.6f + 8.0f);
    auto coinAt = [&](const eng::GameObject* c) {
        if (!c || !c->activeInHierarchy() || goodies_.size() >= kMaxGoodies) return;
        eng::Vec3 p = c->transform().position();
        if (p.z <= coinZ) goodies_.push_back({p, 1.0f, false, false});
    };
    for (int i = 0; i < items->gameItemQueue.Count(); ++i) {
        GameItem* item = items->gameItemQueue.CheckObj(i).get();
        if (!item || !item->gameObject().activeInHierarchy()) continue;
        eng::Vec3 at = item->transform().position();
        if (at.z + item->ItemLength() < nearZ || at.z - 10.0f > farZ) continue;
        // Motion is read from where the item stood a frame ago, as an eye would.
        float vz = 0.0f, vx = 0.0f;
        for (const Track& t : lastSeen_)
            if (t.item == item) {
                vz = (at.z - t.z) / kFrame;
                vx = (at.x - t.x) / kFrame;
                break;
            }
        if (std::fabs(vz) > 60.0f || std::fabs(vx) > 20.0f) vz = vx = 0.0f;  // a jump of the world, not motion
        if (nowSeen_.size() < nowSeen_.capacity()) nowSeen_.push_back({item, at.z, at.x});

        switch (item->itemName) {
            case ItemName::Coin:
                if (auto* c = dynamic_cast<Coin*>(item); !c || !c->flying()) coinAt(&item->gameObject());
                continue;
            case ItemName::CoinLine:
                if (auto* l = dynamic_cast<CoinLine*>(item))
                    for (int k = 0; k < l->coinsNum && k < CoinLine::MaxCoinNum; ++k) coinAt(l->activeCoins[static_cast<size_t>(k)].get());
                continue;
            case ItemName::CoinCurve:
                if (auto* l = dynamic_cast<CoinCurve*>(item))
                    for (int k = 0; k < l->coinsNum && k < CoinCurve::MaxCoinNum; ++k) coinAt(l->activeCoins[static_cast<size_t>(k)].get());
                continue;
            case ItemName::Boost:
                if (goodies_.size() < kMaxGoodies) goodies_.push_back({at + eng::Vec3(0.0f, 1.0f, 0.0f), 6.0f, false, false});
                continue;
            default: break;
        }
        if (auto* car = dynamic_cast<CarWithCoin*>(item); car && car->coinLine && car->isEnableCoin)
            for (int k = 0; k < car->coinLine->coinsNum && k < CoinLine::MaxCoinNum; ++k)
                coinAt(car->coinLine->activeCoins[static_cast<size_t>(k)].get());
        // A vehicle with its lamps lit, or a missile, waits and then drives at the runner once
        // it is near enough; a dog runs across toward the right. Players learn both quickly.
        float startIn = 0.0f, vzLater = 0.0f, sweepX = 0.0f;
        if (std::fabs(vz) < 0.5f) {
            float trigger = 0.0f, speed = 0.0f;
            if (auto* car = item->gameObject().GetComponent<CarMove>(); car && car->type != BusMoveType::Static) {
                trigger = car->triggerPos;
                speed = car->speed;
            }
            if (auto* m = item->gameObject().GetComponent<MissileMove>(); m && m->type != BusMoveType::Static) {
                trigger = m->triggerPos;
                speed = m->speed;
            }
            if (speed > 0.0f && me_.pos.z < trigger) {
                startIn = (trigger - me_.pos.z) / me_.speed;
                vzLater = -speed;
            }
            if (item->itemName == ItemName::Dog1) sweepX = 3.0f;
        }
        ForVolumes(item->transform(), 2, [&](eng::GameObject& go) {
            auto* box = go.GetComponent<eng::BoxCollider>();
            if (!box) return;
            eng::Bounds b = box->bounds();
            if (auto* ob = go.GetComponent<ObstacleTrigger>()) {
                if (seen_.size() >= kMaxSeen) return;
                Seen s;
                s.min = b.min();
                s.max = b.max() + eng::Vec3(sweepX, 0.0f, 0.0f);
                s.vz = vz;
                s.vx = vx;
                s.startIn = startIn;
                s.vzLater = vzLater;
                // A vehicle driving at the runner is never jumped over: the bot keeps out of
                // its lane rather than trust its read of a jump's height to the centimetre.
                if ((vz != 0.0f || vzLater != 0.0f) && ob->type == ObstacleType::Car) s.max.y += 1.0f;
                s.type = ob->type;
                // Standing beyond the plan's reach, it can wait for a later look.
                if (vz == 0.0f && vx == 0.0f && vzLater == 0.0f && s.min.z > coinZ) return;
                seen_.push_back(s);
            } else if (go.GetComponent<JumpOverTrigger>() && goodies_.size() < kMaxGoodies) {
                goodies_.push_back({b.center, me_.wantsJumpOvers ? 8.0f : 0.0f, true, false});
            } else if (go.GetComponent<TrickTrigger>() && goodies_.size() < kMaxGoodies) {
                goodies_.push_back({b.center, me_.wantsTricks ? 8.0f : 1.0f, false, true});
            }
        });
    }
    lastSeen_.swap(nowSeen_);
}
