// The bot's planner: a small model of the runner (lanes eased toward, the jump's arc, the
// slide's low window) run against what the bot saw, to pick the gestures that keep the runner
// alive longest and pick up the most on the way. Its timings are the runner figures the pattern
// tool reads from the clip sets, so the bot's feel for a swipe is the game's; touches are
// judged by zone as the obstacle trigger judges them. It never moves the runner itself.
#include <algorithm>
#include <array>
#include <cmath>

#include "src/bot/runner_bot.h"
#include "src/items/obstacle_zones.h"
#include "src/modes/building_mode_mgr.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHorizon = 2.2f;
constexpr float kMargin = 0.1f;  // the bot keeps some room across and along, as a careful player does
// A plan is judged by its worst landing: the hand's jitter early or late and a frame more, the
// frame a swipe may take to be read.
constexpr float kSlack = 1.0f / 60.0f;
constexpr float kBumpCost = 60.0f;

using Phase = RunnerBot::Phase;
using Move = RunnerBot::Move;

// The runner as the bot pictures it, frame by frame, with the game's own figures: the
// take-off at its clip frame, the arc under gravity, the clip's lift, the slide's low window,
// the lean that holds a gesture back and the lanes eased toward.
struct Sim {
    Phase phase = Phase::Run;
    bool sideLeft = false, tookOff = false, tricked = false;
    int frame = 0, lane = 1, bumps = 0;
    float x = 0.0f, y = 0.0f, vy = 0.0f, z = 0.0f;
    bool hasHeld = false;  // a gesture waiting for the lean to end
    Move held = Move::Up;
};

int Frames(float seconds, float dt) { return static_cast<int>(std::ceil(seconds / dt - 1e-4f)); }
float JumpNTime(const Sim& s, const RunnerFigures& f) {
    return static_cast<float>(s.frame) * f.dt * f.jumpAnimSpeed / f.jumpClipLength;
}
bool Grounded(const Sim& s) { return s.y <= 0.0f && !(s.phase == Phase::Jump && s.tookOff); }

// A gesture reaching the runner (or waiting in the lean's buffer). A phase entered by a message
// starts its clock an update later; one handed on at a phase's end starts at once.
void Apply(Sim& s, Move m, const RunnerFigures& f, int startFrame = -1) {
    const bool side = m == Move::Left || m == Move::Right;
    if (s.phase == Phase::Side) {
        bool opposite = side && (m == Move::Left) != s.sideLeft;
        if (!opposite && s.frame < Frames(f.sideBufferTime, f.dt)) {
            s.hasHeld = true;
            s.held = m;
            return;
        }
    }
    switch (m) {
        case Move::Left:
        case Move::Right: {
            int to = s.lane + (m == Move::Left ? -1 : 1);
            if (to < 0 || to > 2) return;
            s.lane = to;
            if (s.phase == Phase::Jump) return;  // steering in the air
            s.hasHeld = false;  // a new move forgets what the last one kept
            s.phase = Phase::Side;
            s.sideLeft = m == Move::Left;
            s.frame = startFrame;
            return;
        }
        case Move::Up:
            // Late in a jump the game keeps the press for a new jump right after landing.
            if (s.phase == Phase::Jump && s.tookOff && JumpNTime(s, f) >= 0.5f) {
                s.hasHeld = true;
                s.held = Move::Up;
                return;
            }
            if (s.phase == Phase::Jump || !Grounded(s)) return;
            s.hasHeld = false;
            s.phase = Phase::Jump;
            s.frame = startFrame;
            s.tookOff = false;
            return;
        case Move::Down:
            // A slide asked for during a slide follows it.
            if (s.phase == Phase::Slide) {
                s.hasHeld = true;
                s.held = Move::Down;
                return;
            }
            if (s.y > 0.0f) s.vy += -1.2f * f.jumpUpTime * f.gravity;  // the quick drop
            s.hasHeld = false;
            s.phase = Phase::Slide;
            s.frame = startFrame;
            s.tookOff = false;
            return;
    }
}

// One frame of motion; returns the clip's lift of the jump.
float Advance(Sim& s, const RunnerFigures& f, const JumpCurve& curve, float speed) {
    const float dt = f.dt;
    // The game leaves the ground an update after the clip passes its take-off frame (measured).
    if (s.phase == Phase::Jump && !s.tookOff && s.frame >= 1 &&
        static_cast<float>(s.frame - 1) * f.dt * f.jumpAnimSpeed / f.jumpClipLength >= f.takeOffNTime) {
        s.tookOff = true;
        s.vy += f.jumpUpTime * f.gravity;
    }
    if (s.y > 0.0f || s.vy > 0.0f) {
        if (s.y > 0.0f) s.vy -= f.gravity * dt;
        s.y += s.vy * dt;
        if (s.y <= 0.0f) s.y = s.vy = 0.0f;
    }
    float lift = s.phase == Phase::Jump ? curve.Evaluate(JumpNTime(s, f)) : 0.0f;
    float laneX = static_cast<float>(s.lane - 1) * f.laneOffset;
    s.x += (laneX - s.x) * std::min(1.0f, dt * f.laneRate);
    s.z += speed * dt;
    ++s.frame;
    switch (s.phase) {
        case Phase::Side:
            if (s.frame >= Frames(f.sideLockTime, dt) || (s.hasHeld && s.frame >= Frames(f.sideBufferTime, dt))) {
                s.phase = Phase::Run;
                s.frame = 0;
                if (s.hasHeld) {
                    s.hasHeld = false;
                    Apply(s, s.held, f, 0);
                }
            }
            break;
        case Phase::Jump:
            if (s.tookOff && s.y <= 0.0f) {
                s.phase = Phase::Run;
                s.frame = 0;
                s.tookOff = false;
                lift = 0.0f;
                if (s.hasHeld) {
                    s.hasHeld = false;
                    Apply(s, s.held, f, 0);
                }
            }
            break;
        case Phase::Slide:
            if (static_cast<float>(s.frame) * dt > f.slideEndTime) {
                s.phase = Phase::Run;
                s.frame = 0;
                if (s.hasHeld) {
                    s.hasHeld = false;
                    Apply(s, s.held, f, 0);
                }
            }
            break;
        default: break;
    }
    return lift;
}

bool HasDown(const Sim& s, const RunnerFigures& f) {
    if (s.phase != Phase::Slide) return false;
    float nt = static_cast<float>(s.frame) * f.dt / f.slideClipLength;
    return nt >= f.slideDownStart && nt <= f.slideDownEnd;
}

RunnerMove MoveOf(const Sim& s) {
    if (s.phase == Phase::Side) return s.sideLeft ? RunnerMove::MoveLeft : RunnerMove::MoveRight;
    if (s.phase == Phase::Jump) return RunnerMove::Jump;
    return RunnerMove::Other;
}
}  // namespace

void RunnerBot::Prepare() {
    const RunnerFigures& f = Fig();
    const float z0 = me_.pos.z, v = me_.speed, r = f.radius + kMargin, pad = 2.0f * kFrame;
    seenWin_.clear();
    goodyWin_.clear();
    // When a gap closing at `c` for `s` seconds and at `c2` after is closed (a waiting vehicle).
    auto meet = [](float gap, float c, float s, float c2) {
        c = std::max(c, 1e-3f);
        if (gap <= c * s) return gap / c;
        return s + (gap - c * s) / std::max(c2, 1e-3f);
    };
    for (size_t i = 0; i < seen_.size(); ++i) {
        const Seen& o = seen_[i];
        float c = v - o.vz, from, to;
        if (o.vzLater != 0.0f) {
            from = meet(o.min.z - r - z0, c, o.startIn, c - o.vzLater);
            to = meet(o.max.z + r - z0, c, o.startIn, c - o.vzLater);
        } else if (c > 1e-3f) {
            from = (o.min.z - r - z0) / c;
            to = (o.max.z + r - z0) / c;
        } else if (c < -1e-3f) {
            from = (o.max.z + r - z0) / c;
            to = (o.min.z - r - z0) / c;
        } else {
            if (!(z0 - r < o.max.z && z0 + r > o.min.z)) continue;
            from = 0.0f;
            to = 1e9f;
        }
        if (to < 0.0f) continue;
        seenWin_.push_back({from - pad, to + pad, static_cast<int>(i)});
    }
    for (size_t i = 0; i < goodies_.size(); ++i) {
        const Goody& g = goodies_[i];
        if (g.worth <= 0.0f) continue;
        float from = (g.at.z - 0.6f - z0) / v, to = (g.at.z + 0.6f - z0) / v;
        if (to < 0.0f) continue;
        goodyWin_.push_back({from - pad, to + pad, static_cast<int>(i)});
    }
    auto byFrom = [](const Window& a, const Window& b) { return a.from < b.from; };
    std::sort(seenWin_.begin(), seenWin_.end(), byFrom);
    std::sort(goodyWin_.begin(), goodyWin_.end(), byFrom);
}

RunnerBot::Outcome RunnerBot::Simulate(const Step* steps, int count, float horizon) const {
    Outcome out;
    const RunnerFigures& f = Fig();
    const JumpCurve& curve = Curve();
    Sim s;
    s.phase = me_.phase;
    s.sideLeft = me_.sideLeft;
    s.frame = me_.phaseFrames;
    s.tookOff = me_.tookOff;
    s.x = me_.pos.x;
    s.y = me_.y;
    s.vy = me_.grounded ? 0.0f : me_.vy;
    s.z = me_.pos.z;
    s.lane = me_.lane;
    s.hasHeld = me_.hasHeld;
    s.held = me_.held;
    std::array<uint8_t, 96> inside{};
    std::array<uint8_t, 192> taken{};
    int next = 0;
    const float dt = f.dt;
    for (float t = 0.0f; t < horizon; t += dt) {
        // Gestures whose message lands in this frame.
        while (next < count && steps[next].at <= t + dt * 0.5f) {
            const Step& st = steps[next++];
            if (st.move == Move::Up && me_.wantsJumps && s.phase != Phase::Jump && Grounded(s)) out.worth += 3.0f;
            Apply(s, st.move, f);
        }
        float lift = Advance(s, f, curve, me_.speed);
        if (s.tricked) continue;

        const float baseY = me_.groundY + s.y + lift;
        eng::Vec3 pmin(s.x - f.radius - kMargin, baseY, s.z - f.radius - kMargin);
        eng::Vec3 pmax(s.x + f.radius + kMargin, baseY + f.height, s.z + f.radius + kMargin);
        const float st = t + dt;
        for (const Window& w : seenWin_) {
            if (w.from > st) break;
            if (w.to < st) continue;
            const size_t i = static_cast<size_t>(w.index);
            const Seen& o = seen_[i];
            float dz = o.Dz(st), dx = o.vx * st;
            eng::Vec3 omin = o.min + eng::Vec3(dx, 0.0f, dz), omax = o.max + eng::Vec3(dx, 0.0f, dz);
            bool overlap = pmin.z < omax.z && pmax.z > omin.z && pmin.x < omax.x && pmax.x > omin.x &&
                           pmin.y < omax.y && pmax.y > omin.y;
            bool was = inside[i] != 0;
            inside[i] = overlap;
            // As the game's trigger: a touch is judged when the runner enters the volume.
            if (!overlap || was) continue;
            ContactOutcome c = DecideContact(eng::Bounds::FromMinMax(pmin, pmax), eng::Bounds::FromMinMax(omin, omax),
                                             o.type, MoveOf(s));
            bool crash = false;
            switch (c) {
                case ContactOutcome::HitObRoll: crash = !HasDown(s, f); break;
                case ContactOutcome::HitOb:
                case ContactOutcome::Explode: crash = true; break;
                case ContactOutcome::Bump:
                case ContactOutcome::JumpBump:
                case ContactOutcome::BumpBack:
                    ++out.bumps;
                    crash = me_.shaken || out.bumps > 1;
                    if (c == ContactOutcome::BumpBack && s.phase == Phase::Side)
                        s.lane = std::clamp(s.lane + (s.sideLeft ? 1 : -1), 0, 2);
                    break;
            }
            if (crash) {
                out.crashAt = st;
                out.lane = s.lane;
                out.hit = static_cast<int>(i);
                return out;
            }
        }
        for (const Window& w : goodyWin_) {
            if (w.from > st) break;
            const size_t i = static_cast<size_t>(w.index);
            if (w.to < st || taken[i]) continue;
            const Goody& g = goodies_[i];
            bool near = std::fabs(g.at.z - s.z) < 0.6f && std::fabs(g.at.x - s.x) < 0.75f &&
                        (g.needsJump ? s.y > 0.5f : g.at.y > baseY - 0.5f && g.at.y < baseY + f.height + 0.4f);
            if (!near) continue;
            taken[i] = 1;
            out.worth += g.worth;
            // A ramp: the trick carries the runner over what follows it.
            if (g.trick) s.tricked = true;
        }
    }
    out.lane = s.lane;
    return out;
}

// In the sky a swipe moves the plane a lane at once, eased toward; the plane's body is wide and
// any touch is a crash.
RunnerBot::Outcome RunnerBot::SimulateSky(const Step* steps, int count, float horizon) const {
    Outcome out;
    constexpr float kSkyLane = 4.0f, kSkyRate = 20.0f;
    const float dt = me_.dt;
    int lane = me_.lane;
    float x = me_.pos.x, y = me_.pos.y, z = me_.pos.z;
    std::array<uint8_t, 192> taken{};
    int next = 0;
    for (float t = 0.0f; t < horizon; t += kFrame) {
        while (next < count && steps[next].at <= t + kFrame * 0.5f) {
            const Step& st = steps[next++];
            if (st.move == Move::Left) lane = std::max(0, lane - 1);
            if (st.move == Move::Right) lane = std::min(2, lane + 1);
        }
        float laneX = static_cast<float>(lane - 1) * kSkyLane;
        x += (laneX - x) * std::min(1.0f, dt * kSkyRate);
        z += me_.speed * dt;
        if (me_.falling) y -= me_.fallPerFrame;
        eng::Vec3 at(x, y, z);
        eng::Vec3 pmin = at + me_.boxMin - eng::Vec3(kMargin), pmax = at + me_.boxMax + eng::Vec3(kMargin);
        const float st = t + kFrame;
        for (const Seen& o : seen_) {
            eng::Vec3 d(o.vx * st, 0.0f, o.Dz(st));
            eng::Vec3 omin = o.min + d, omax = o.max + d;
            if (pmin.x < omax.x && pmax.x > omin.x && pmin.y < omax.y && pmax.y > omin.y && pmin.z < omax.z && pmax.z > omin.z) {
                out.crashAt = st;
                return out;
            }
        }
        for (size_t i = 0; i < goodies_.size(); ++i) {
            const Goody& g = goodies_[i];
            if (taken[i] || g.worth <= 0.0f) continue;
            if (g.at.x > pmin.x && g.at.x < pmax.x && g.at.y > pmin.y && g.at.y < pmax.y && g.at.z > pmin.z && g.at.z < pmax.z) {
                taken[i] = 1;
                out.worth += g.worth;
            }
        }
    }
    return out;
}

namespace {
struct GesturePlan {
    std::array<RunnerBot::Move, 8> moves{};
    std::array<float, 8> at{};
    int count = 0;
    void Push(RunnerBot::Move m, float t) {
        moves[static_cast<size_t>(count)] = m;
        at[static_cast<size_t>(count)] = t;
        ++count;
    }
};
}  // namespace

void RunnerBot::Plan(uint64_t frame) {
    calm_ = false;
    if (me_.live && me_.ground != Ground::Sky) PlanStreet(frame);
    else PlanSky(frame);
}

// In the sky there are only lanes: one or two over, sent at once, judged by the worst landing.
void RunnerBot::PlanSky(uint64_t frame) {
    pending_.clear();
    kept_.clear();
    if (!me_.live || frame < busyUntil_) return;
    const float te = settings_.reaction + kFrame;  // the message lands a frame after the finger moves
    auto sim = [&](const GesturePlan& c, float shift) {
        Step steps[2];
        for (int k = 0; k < c.count; ++k) steps[k] = {c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)] + shift};
        return SimulateSky(steps, c.count, kHorizon);
    };
    auto score = [&](const Outcome& o, int steps) {
        return std::min(o.crashAt, kHorizon) * 100.0f + o.worth * 4.0f - static_cast<float>(o.bumps) * kBumpCost -
               static_cast<float>(steps) * 1.5f;
    };
    Outcome base = SimulateSky(nullptr, 0, kHorizon);
    bool threat = base.crashAt < kHorizon || base.bumps > 0;
    calm_ = !threat;
    // With nothing to dodge the bot looks for better lanes only now and then, as a player glances.
    if (!threat && frame % 6 != 0) return;

    std::array<GesturePlan, 4> cands{};
    cands[0].Push(Move::Left, te);
    cands[1].Push(Move::Right, te);
    for (Move side : {Move::Left, Move::Right}) {
        GesturePlan& two = cands[side == Move::Left ? 2 : 3];
        two.Push(side, te);
        two.Push(side, te + 0.1f);
    }
    float best = score(base, 0) + (threat ? 0.0f : 6.0f);  // staying put is worth a little
    std::array<float, 4> sc{};
    for (size_t i = 0; i < cands.size(); ++i) sc[i] = score(sim(cands[i], 0.0f), cands[i].count);
    // The hand is never exact: the best are judged also a jitter early and late, and by the worst.
    int bestIdx = -1;
    for (size_t round = 0; round < cands.size(); ++round) {
        int top = -1;
        for (int i = 0; i < static_cast<int>(cands.size()); ++i)
            if (sc[static_cast<size_t>(i)] > -1e8f && (top < 0 || sc[static_cast<size_t>(i)] > sc[static_cast<size_t>(top)])) top = i;
        if (top < 0 || sc[static_cast<size_t>(top)] <= best + 0.01f) break;
        const GesturePlan& c = cands[static_cast<size_t>(top)];
        float worst = std::min({sc[static_cast<size_t>(top)], score(sim(c, -settings_.jitter - kSlack), c.count),
                                score(sim(c, settings_.jitter + kSlack), c.count)});
        sc[static_cast<size_t>(top)] = -1e9f;
        if (worst > best + 0.01f) {
            best = worst;
            bestIdx = top;
        }
    }
    if (bestIdx < 0) return;
    const GesturePlan& c = cands[static_cast<size_t>(bestIdx)];
    for (int k = 0; k < c.count; ++k) {
        float jitter = rng_.Range(-settings_.jitter, settings_.jitter);
        Send(frame, c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)] - kFrame + jitter);
    }
}

namespace {
constexpr int kMaxSteps = 7;       // gestures of a plan beyond those already sent
constexpr int kSearchBudget = 360; // plans tried in one search
constexpr float kStreetHorizon = 2.8f;
constexpr float kFingerGap = 5.0f * kFrame;  // a swipe holds the finger this long
}  // namespace

void RunnerBot::PlanStreet(uint64_t frame) {
    // What was sent and is not read yet stays part of every plan.
    size_t keptN = 0;
    for (const Pending& p : pending_)
        if (p.lands >= frame) pending_[keptN++] = p;
    pending_.resize(keptN);
    Prepare();
    const RunnerFigures& f = Fig();
    const float te = settings_.reaction + kFrame;  // the message lands a frame after the finger moves
    const bool roof = me_.ground == Ground::Roof;
    const float H = kStreetHorizon;
    auto rel = [&](uint64_t lands) { return static_cast<float>(static_cast<int64_t>(lands) - static_cast<int64_t>(frame)) * kFrame; };
    Step fixed[8];
    int nFixed = 0;
    for (const Pending& p : pending_)
        if (nFixed < 8) fixed[nFixed++] = {p.move, rel(p.lands)};
    // The finger is free again after the last planned touch.
    float free = te;
    for (const Planned& p : out_) free = std::max(free, rel(p.frame + 2));

    auto simulate = [&](const GesturePlan& pl, float shift) {
        Step steps[16];
        int n = 0;
        for (int k = 0; k < nFixed; ++k) steps[n++] = fixed[k];
        for (int k = 0; k < pl.count; ++k) steps[n++] = {pl.moves[static_cast<size_t>(k)], pl.at[static_cast<size_t>(k)] + shift};
        std::sort(steps, steps + n, [](const Step& a, const Step& b) { return a.at < b.at; });
        return Simulate(steps, n, H);
    };
    constexpr float middle = 20.0f;
    auto score = [&](const Outcome& o, int steps) {
        return std::min(o.crashAt, H) * 100.0f + o.worth * 4.0f - static_cast<float>(o.bumps) * kBumpCost -
               static_cast<float>(steps) * 1.5f + (!roof && o.lane == 1 ? middle : 0.0f);
    };
    // The plan by its worst landing: the hand's jitter early and late and a frame more.
    auto robust = [&](const GesturePlan& pl, const Outcome& o) {
        if (pl.count == 0) return score(o, 0);
        float j = settings_.jitter + kSlack;
        return std::min({score(o, pl.count), score(simulate(pl, -j), pl.count), score(simulate(pl, j), pl.count)});
    };

    GesturePlan none;
    Outcome base = simulate(none, 0.0f);
    const bool threat = base.crashAt < H || base.bumps > 0;
    calm_ = !threat;

    // The plan chosen before, while it still holds, is kept: no second thoughts without a reason.
    GesturePlan kept;
    for (const Pending& p : kept_) {
        float at = std::max(rel(p.lands), free);
        if (kept.count < kMaxSteps) kept.Push(p.move, at);
    }
    kept_.clear();
    float keptScore = -1e9f;
    Outcome keptOut;
    bool keptHolds = false, keptWorse = true;
    if (kept.count > 0) {
        keptOut = simulate(kept, 0.0f);
        keptScore = robust(kept, keptOut);
        keptHolds = keptOut.crashAt >= H;
        keptWorse = static_cast<float>(frame) + keptOut.crashAt / kFrame < keptCrashFrame_ - 1.5f;
    }
    // With nothing to dodge the bot looks for better lanes only now and then, as a player glances.
    bool glance = frame % 6 == 0;
    if (!threat && kept.count == 0 && !glance) return;

    std::array<GesturePlan, 64> found{};
    std::array<Outcome, 64> foundOut{};
    int nFound = 0;
    int budget = kSearchBudget;
    const float takeOff = f.takeOffNTime * f.jumpClipLength / std::max(0.1f, f.jumpAnimSpeed) + 2.0f * f.dt;
    const float jumpLead = takeOff + f.jumpUpTime;
    const float lowMid = 0.5f * (f.slideDownStart + f.slideDownEnd) * f.slideClipLength;
    // The highest the runner's feet get: the arc's top and the clip's lift on it.
    float lift = 0.0f;
    for (const auto& k : f.jumpCurve) lift = std::max(lift, k.second);
    const float clearance = f.JumpHeight() + lift;
    // The best plans found, by their plain score (the worst landing is judged after).
    std::array<float, 64> foundScore{};
    auto record = [&](const GesturePlan& pl, const Outcome& o) {
        float sc = score(o, pl.count);
        int slot = nFound;
        if (nFound == static_cast<int>(found.size())) {
            slot = 0;
            for (int i = 1; i < nFound; ++i)
                if (foundScore[static_cast<size_t>(i)] < foundScore[static_cast<size_t>(slot)]) slot = i;
            if (foundScore[static_cast<size_t>(slot)] >= sc) return;
        } else {
            ++nFound;
        }
        found[static_cast<size_t>(slot)] = pl;
        foundOut[static_cast<size_t>(slot)] = o;
        foundScore[static_cast<size_t>(slot)] = sc;
    };
    // Best first: the plan that runs longest before its first crash is mended first, by one
    // more gesture before that crash (a jump or slide timed for it, a lane change), until
    // enough plans hold for the whole look ahead.
    struct Node {
        GesturePlan plan;
        Outcome out;
        bool open;
    };
    auto search = [&]() {
        std::array<Node, 400> nodes;
        int nNodes = 1, safeFound = 0;
        nodes[0] = {none, base, true};
        while (budget > 0 && safeFound < 4) {
            int pick = -1;
            for (int i = 0; i < nNodes; ++i)
                if (nodes[static_cast<size_t>(i)].open &&
                    (pick < 0 || nodes[static_cast<size_t>(i)].out.crashAt > nodes[static_cast<size_t>(pick)].out.crashAt))
                    pick = i;
            if (pick < 0) break;
            Node& nd = nodes[static_cast<size_t>(pick)];
            nd.open = false;
            const GesturePlan pl = nd.plan;
            const float tc = nd.out.crashAt;
            const int lane = nd.out.lane;
            if (pl.count >= kMaxSteps) continue;
            const float tmin = pl.count > 0 ? std::max(free, pl.at[static_cast<size_t>(pl.count - 1)] + kFingerGap) : free;
            if (tmin >= tc) continue;
            std::array<std::pair<Move, float>, 24> kids{};
            int nk = 0;
            auto kid = [&](Move m, float at) {
                if (nk < static_cast<int>(kids.size()) && at >= tmin - 1e-4f && at < tc) kids[static_cast<size_t>(nk++)] = {m, at};
            };
            // Lane changes now and at a few later moments (after a slide has passed its bar).
            if (!roof)
                for (int k = 0; k < 6; ++k) {
                    float at = tmin + 0.12f * static_cast<float>(k);
                    if (k > 0 && at > tc - 0.2f) break;
                    if (lane > 0) kid(Move::Left, at);
                    if (lane < 2) kid(Move::Right, at);
                }
            // What passes the volume hit: a jump over a low one, a slide under a bar; a wall or
            // a vehicle only by changing lanes.
            bool canJump = true, canSlide = true;
            if (nd.out.hit >= 0 && nd.out.bumps == 0) {
                const Seen& o = seen_[static_cast<size_t>(nd.out.hit)];
                const float low = o.max.y - me_.groundY;
                canJump = o.type != ObstacleType::Obstacle_Roll && (low < clearance || o.type == ObstacleType::Missile);
                canSlide = o.type == ObstacleType::Obstacle_Roll || o.type == ObstacleType::Missile;
            }
            const float ja = tc - jumpLead, sa = tc - lowMid;
            if (canJump) {
                kid(Move::Up, std::max(tmin, ja));
                for (float d : {-0.1f, 0.1f, -0.2f}) kid(Move::Up, ja + d);
            }
            if (canSlide) {
                kid(Move::Down, std::max(tmin, sa));
                for (float d : {-0.1f, 0.1f, -0.2f}) kid(Move::Down, sa + d);
            }
            for (int k = 0; k < nk && budget > 0; ++k) {
                --budget;
                GesturePlan kp = pl;
                kp.Push(kids[static_cast<size_t>(k)].first, kids[static_cast<size_t>(k)].second);
                Outcome ko = simulate(kp, 0.0f);
                if (ko.crashAt >= H) {
                    record(kp, ko);
                    ++safeFound;
                    continue;
                }
                // A crash too soon after the new gesture leaves nothing to mend it with; one
                // at the same volume at the same moment mended nothing.
                if (ko.crashAt <= kids[static_cast<size_t>(k)].second + kFingerGap) continue;
                if (ko.hit == nd.out.hit && std::fabs(ko.crashAt - tc) < 0.5f * kFrame) continue;
                record(kp, ko);
                if (nNodes < static_cast<int>(nodes.size())) nodes[static_cast<size_t>(nNodes++)] = {kp, ko, true};
            }
        }
    };
    if (threat) {
        // A plan that holds is kept; one that falls short is looked at again now and then, or at
        // once when it turned out worse than it promised.
        if (!keptHolds && (kept.count == 0 || keptWorse || frame % 3 == 0)) search();
    } else {
        // Nothing in the way: better lanes for coins, a jump when the missions want jumps.
        auto tryPlan = [&](std::initializer_list<std::pair<Move, float>> steps) {
            GesturePlan pl;
            for (auto& [m, at] : steps) {
                bool side = m == Move::Left || m == Move::Right;
                if (roof && side) return;
                pl.Push(m, at);
            }
            record(pl, simulate(pl, 0.0f));
        };
        if (glance) {
            tryPlan({{Move::Left, free}});
            tryPlan({{Move::Right, free}});
            tryPlan({{Move::Left, free}, {Move::Left, free + 0.25f}});
            tryPlan({{Move::Right, free}, {Move::Right, free + 0.25f}});
            if (me_.grounded && me_.wantsJumps && nFixed == 0) tryPlan({{Move::Up, free}});
        }
    }

    float best = threat ? score(base, 0) : score(base, 0) + 6.0f;  // staying put is worth a little
    const GesturePlan* choice = nullptr;
    if (kept.count > 0 && keptScore + 8.0f > best) {  // keeping to a plan is worth something too
        best = keptScore + 8.0f;
        choice = &kept;
    }
    // The best few by their worst landing.
    std::array<float, 64>& sc = foundScore;
    for (int round = 0; round < 5; ++round) {
        int top = -1;
        for (int i = 0; i < nFound; ++i)
            if (sc[static_cast<size_t>(i)] > -1e8f && (top < 0 || sc[static_cast<size_t>(i)] > sc[static_cast<size_t>(top)])) top = i;
        if (top < 0 || sc[static_cast<size_t>(top)] <= best + 0.01f) break;
        float worst = robust(found[static_cast<size_t>(top)], foundOut[static_cast<size_t>(top)]);
        sc[static_cast<size_t>(top)] = -1e9f;
        if (worst > best + 0.01f) {
            best = worst;
            choice = &found[static_cast<size_t>(top)];
        }
    }
    if (!choice) return;
    const GesturePlan c = *choice;
    {
        Outcome co = choice == &kept ? keptOut : simulate(c, 0.0f);
        keptCrashFrame_ = static_cast<float>(frame) + co.crashAt / kFrame;
    }
    // The first gesture goes when its moment comes; the rest wait for later looks.
    int k0 = 0;
    if (c.at[0] <= te + kFrame * 1.5f || c.at[0] <= free + kFrame * 0.5f) {
        float jitter = rng_.Range(-settings_.jitter, settings_.jitter);
        Send(frame, c.moves[0], c.at[0] - kFrame + jitter);
        k0 = 1;
    }
    for (int k = k0; k < c.count; ++k) {
        float at = c.at[static_cast<size_t>(k)];
        kept_.push_back({c.moves[static_cast<size_t>(k)], frame + static_cast<uint64_t>(std::max(0.0f, std::round(at / kFrame)))});
    }
}

// Down the tower's face the runner leans toward where the tilt points, easing there; the bot
// picks the lean that keeps clear of every beam below and passes the most coins, and holds it
// until something below asks for another.
void RunnerBot::PlanFall(uint64_t frame) {
    if (!me_.live || frame < busyUntil_) return;
    const float floorY = BuildingModeMgr::instance ? BuildingModeMgr::instance->StartFloorHeight() : 8.3f;
    const int lands = static_cast<int>((settings_.reaction + kFrame) / kFrame);
    struct Result {
        int crashAt = 1 << 30;
        float worth = 0.0f;
    };
    auto run = [&](float target, int landsAt) {
        Result r;
        std::array<uint8_t, 192> taken{};
        float x = me_.pos.x, y = me_.pos.y;
        for (int k = 1; k < 900 && y > floorY; ++k) {
            float tx = k >= landsAt ? target : tiltX_;
            x += (tx - x) * std::min(1.0f, me_.dt * 5.0f);
            y -= me_.fallPerFrame;
            eng::Vec3 at(x, y, me_.pos.z);
            eng::Vec3 pmin = at + me_.boxMin - eng::Vec3(kMargin, 0.0f, 0.0f);
            eng::Vec3 pmax = at + me_.boxMax + eng::Vec3(kMargin, 0.0f, 0.0f);
            for (const Seen& o : seen_)
                if (pmin.x < o.max.x && pmax.x > o.min.x && pmin.y < o.max.y && pmax.y > o.min.y && pmin.z < o.max.z &&
                    pmax.z > o.min.z) {
                    r.crashAt = k;
                    return r;
                }
            for (size_t i = 0; i < goodies_.size(); ++i) {
                const Goody& g = goodies_[i];
                if (taken[i] || std::fabs(g.at.x - x) > 0.7f || g.at.y < pmin.y || g.at.y > pmax.y) continue;
                taken[i] = 1;
                r.worth += g.worth;
            }
        }
        return r;
    };
    auto score = [&](const Result& r, float target) {
        return static_cast<float>(std::min(r.crashAt, 900)) * 10.0f + r.worth * 4.0f - std::fabs(target - tiltX_);
    };
    Result keep = run(tiltX_, 0);
    if (keep.crashAt >= (1 << 30) && frame % 6 != 0) return;  // nothing below in the way: glance now and then
    float best = score(keep, tiltX_) + 2.0f, bestX = tiltX_;
    bool found = false;
    for (float tx = -2.4f; tx <= 2.41f; tx += 0.4f) {
        // The hand is not exact: a lean counts by its worse landing, a little early or late.
        int early = std::max(1, lands - static_cast<int>(settings_.jitter / kFrame));
        int late = lands + static_cast<int>(settings_.jitter / kFrame);
        Result a = run(tx, early), b = run(tx, late);
        float sc = std::min(score(a, tx), score(b, tx));
        if (sc > best + 0.01f) {
            best = sc;
            bestX = tx;
            found = true;
        }
    }
    if (!found) return;
    Tilt(frame, bestX, settings_.reaction + rng_.Range(-settings_.jitter, settings_.jitter));
}
