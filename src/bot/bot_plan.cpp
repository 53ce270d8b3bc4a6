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
            s.phase = Phase::Side;
            s.sideLeft = m == Move::Left;
            s.frame = startFrame;
            return;
        }
        case Move::Up:
            if (s.phase == Phase::Jump || !Grounded(s)) return;
            s.phase = Phase::Jump;
            s.frame = startFrame;
            s.tookOff = false;
            return;
        case Move::Down:
            if (s.phase == Phase::Slide) return;
            if (s.y > 0.0f) s.vy += -1.2f * f.jumpUpTime * f.gravity;  // the quick drop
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
            }
            break;
        case Phase::Slide:
            if (static_cast<float>(s.frame) * dt > f.slideEndTime) {
                s.phase = Phase::Run;
                s.frame = 0;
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
        for (size_t i = 0; i < seen_.size(); ++i) {
            const Seen& o = seen_[i];
            float dz = o.vz * st, dx = o.vx * st;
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
                return out;
            }
        }
        for (size_t i = 0; i < goodies_.size(); ++i) {
            const Goody& g = goodies_[i];
            if (taken[i] || g.worth <= 0.0f) continue;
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
            eng::Vec3 d(o.vx * st, 0.0f, o.vz * st);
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
struct Candidate {
    std::array<RunnerBot::Move, 4> moves{};
    std::array<float, 4> at{};
    int count = 0;
};
}  // namespace

void RunnerBot::Plan(uint64_t frame) {
    calm_ = false;
    if (!me_.live || frame < busyUntil_) return;
    const RunnerFigures& f = Fig();
    const float te = settings_.reaction + kFrame;  // the message lands a frame after the finger moves
    const bool sky = me_.ground == Ground::Sky, roof = me_.ground == Ground::Roof;
    auto sim = [&](const Step* st, int count) { return sky ? SimulateSky(st, count, kHorizon) : Simulate(st, count, kHorizon); };
    Outcome base = sim(nullptr, 0);
    bool threat = base.crashAt < kHorizon || base.bumps > 0;
    calm_ = !threat;
    // With nothing to dodge the bot looks for better lanes only now and then, as a player glances.
    if (!threat && frame % 6 != 0) return;

    using M = Move;
    std::array<Candidate, 256> cands{};
    int n = 0;
    auto add = [&](std::initializer_list<std::pair<M, float>> steps) {
        if (n >= static_cast<int>(cands.size())) return;
        // In the sky there are only lanes; on the roof there are none.
        for (auto& [m, at] : steps) {
            bool side = m == M::Left || m == M::Right;
            if ((sky && !side) || (roof && side)) return;
        }
        Candidate& c = cands[static_cast<size_t>(n++)];
        for (auto& [m, at] : steps) {
            c.moves[static_cast<size_t>(c.count)] = m;
            c.at[static_cast<size_t>(c.count)] = at;
            ++c.count;
        }
    };
    add({{M::Left, te}});
    add({{M::Right, te}});
    add({{M::Left, te}, {M::Left, te + (sky ? 0.1f : 0.25f)}});
    add({{M::Right, te}, {M::Right, te + (sky ? 0.1f : 0.25f)}});
    if (me_.grounded && !threat && me_.wantsJumps) add({{M::Up, te}});
    // Vertical moves timed for the obstacle in the way: the jump's top or the slide's low
    // middle meets it. Until that moment comes the bot waits (and keeps watching).
    if (threat) {
        float tc = base.crashAt < kHorizon ? base.crashAt : te + 0.5f;
        const float takeOff = f.takeOffNTime * f.jumpClipLength / std::max(0.1f, f.jumpAnimSpeed) + 2.0f * f.dt;
        const float lowMid = 0.5f * (f.slideDownStart + f.slideDownEnd) * f.slideClipLength;
        float jumpAt = std::max(te, tc - (takeOff + f.jumpUpTime));
        float slideAt = std::max(te, tc - lowMid);
        for (float d : {0.0f, -0.1f, 0.1f, -0.2f, 0.2f, -0.3f}) {
            add({{M::Up, std::max(te, jumpAt + d)}});
            add({{M::Down, std::max(te, slideAt + d)}});
        }
        // A lane change now and the jump or slide at its moment for what comes next.
        for (float d : {0.0f, -0.1f, 0.1f}) {
            for (M side : {M::Left, M::Right}) {
                if (jumpAt + d > te + f.sideBufferTime) add({{side, te}, {M::Up, jumpAt + d}});
                if (slideAt + d > te + f.sideBufferTime) add({{side, te}, {M::Down, slideAt + d}});
            }
        }
        // One or two lanes over, then the jump or slide timed for what stands in that lane.
        const float second = te + std::max(0.25f, f.sideBufferTime + kFrame);
        const std::pair<M, int> ways[] = {{M::Left, 1}, {M::Right, 1}, {M::Left, 2}, {M::Right, 2}};
        for (const auto& [side, count] : ways) {
            Step lane[2] = {{side, te}, {side, second}};
            Outcome o = sim(lane, count);
            if (o.crashAt >= kHorizon) continue;
            float lj = o.crashAt - (takeOff + f.jumpUpTime), ls = o.crashAt - lowMid;
            float after = (count == 1 ? te : second) + f.sideBufferTime;
            for (float d : {0.0f, -0.1f, 0.1f, -0.2f}) {
                if (lj + d > after) {
                    if (count == 1) add({{side, te}, {M::Up, lj + d}});
                    else add({{side, te}, {side, second}, {M::Up, lj + d}});
                }
                if (ls + d > after) {
                    if (count == 1) add({{side, te}, {M::Down, ls + d}});
                    else add({{side, te}, {side, second}, {M::Down, ls + d}});
                }
            }
        }
        for (float d : {0.15f, 0.3f, 0.45f}) {
            add({{M::Left, te}, {M::Up, te + d}});
            add({{M::Right, te}, {M::Up, te + d}});
            add({{M::Left, te}, {M::Down, te + d}});
            add({{M::Right, te}, {M::Down, te + d}});
            add({{M::Up, te}, {M::Left, te + d}});
            add({{M::Up, te}, {M::Right, te + d}});
            add({{M::Down, te}, {M::Left, te + d}});
            add({{M::Down, te}, {M::Right, te + d}});
        }
    }
    // The middle lane leaves a way out on both sides: with nothing in the way it is worth a
    // little, as a player drifts back to it.
    constexpr float middle = 20.0f;
    auto score = [&](const Outcome& o, int steps) {
        return std::min(o.crashAt, kHorizon) * 100.0f + o.worth * 4.0f - static_cast<float>(o.bumps) * kBumpCost -
               static_cast<float>(steps) * 1.5f + (!sky && !roof && o.lane == 1 ? middle : 0.0f);
    };
    auto run = [&](const Candidate& c, float shift) {
        Step steps[4];
        for (int k = 0; k < c.count; ++k)
            steps[k] = {c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)] + shift};
        return score(sim(steps, c.count), c.count);
    };
    float best = score(base, 0) + (threat ? 0.0f : 6.0f);  // staying put is worth a little
    std::array<float, 256> sc{};
    auto judge = [&](int i) {
        const Candidate& c = cands[static_cast<size_t>(i)];
        Step steps[4];
        for (int k = 0; k < c.count; ++k) steps[k] = {c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)]};
        Outcome o = sim(steps, c.count);
        sc[static_cast<size_t>(i)] = score(o, c.count);
    };
    for (int i = 0; i < n; ++i) judge(i);
    // The hand is never exact: the few best are judged also a jitter early and late, and by the worst.
    int bestIdx = -1;
    for (int round = 0; round < 4; ++round) {
        int top = -1;
        for (int i = 0; i < n; ++i)
            if (sc[static_cast<size_t>(i)] > -1e8f && (top < 0 || sc[static_cast<size_t>(i)] > sc[static_cast<size_t>(top)])) top = i;
        if (top < 0 || sc[static_cast<size_t>(top)] <= best + 0.01f) break;
        const Candidate& c = cands[static_cast<size_t>(top)];
        float worst = std::min({sc[static_cast<size_t>(top)], run(c, -settings_.jitter - kSlack), run(c, settings_.jitter + kSlack)});
        sc[static_cast<size_t>(top)] = -1e9f;
        if (worst > best + 0.01f) {
            best = worst;
            bestIdx = top;
        }
    }
    if (bestIdx < 0) return;
    const Candidate& c = cands[static_cast<size_t>(bestIdx)];
    // A move whose moment has not come yet waits for a later look.
    if (c.at[0] > te + kFrame * 1.5f) return;
    for (int k = 0; k < c.count; ++k) {
        float jitter = rng_.Range(-settings_.jitter, settings_.jitter);
        Send(frame, c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)] - kFrame + jitter);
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
