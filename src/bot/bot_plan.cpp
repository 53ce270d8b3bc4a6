// The bot's planner: a small model of the runner (lanes eased toward, the jump's arc, the
// slide's low window) run against what the bot saw, to pick the gestures that keep the runner
// alive longest and pick up the most on the way. It only knows what a player learns by
// playing: how a swipe moves the runner, not how the game computes it.
#include <algorithm>
#include <array>
#include <cmath>

#include "src/bot/runner_bot.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDt = 1.0f / 60.0f;  // frame by frame: a thin fence passes in two frames
constexpr float kHorizon = 2.2f;
constexpr float kTakeOff = 0.16f;     // a jump leaves the ground this long after the swipe
constexpr float kJumpSpeed = 7.4f;
constexpr float kGravity = 20.0f;
constexpr float kLean = 0.12f;        // a gesture after a lane change waits for the lean this long
constexpr float kSlideLowFrom = 0.19f, kSlideLowTo = 0.68f, kSlideEnd = 0.8f;
constexpr float kRadius = 0.3f, kHeight = 1.6f;
constexpr float kMargin = 0.06f;      // the bot keeps a little room, as a careful player does

struct Sim {
    float t = 0.0f, x = 0.0f, y = 0.0f, vy = 0.0f, z = 0.0f;
    int lane = 1;
    bool air = false;
    float takeOffAt = -1.0f;
    float slideFrom = -10.0f;
    bool slideOnLanding = false;
    float leanUntil = -1.0f;
    bool tricked = false;
};
}  // namespace

RunnerBot::Outcome RunnerBot::Simulate(const Step* steps, int count, float horizon) const {
    Outcome out;
    Sim s;
    s.x = me_.pos.x;
    s.y = me_.pos.y;
    s.vy = me_.grounded ? 0.0f : me_.vy;
    s.z = me_.pos.z;
    s.lane = me_.lane;
    s.air = !me_.grounded;
    if (me_.sliding) s.slideFrom = -me_.slideTime;
    if (me_.leaning) s.leanUntil = 0.1f;
    s.takeOffAt = me_.takeOffIn;
    std::array<uint8_t, 96> entered{};
    std::array<uint8_t, 192> taken{};
    int next = 0;
    const float lx = me_.laneOffset;
    for (; s.t < horizon; s.t += kDt) {
        // Gestures whose message lands in this step.
        while (next < count && steps[next].at <= s.t + kDt * 0.5f) {
            const Step& st = steps[next++];
            float when = std::max(s.t, 0.0f);
            switch (st.move) {
                case Move::Left:
                case Move::Right: {
                    int to = s.lane + (st.move == Move::Left ? -1 : 1);
                    if (to < 0 || to > 2) break;
                    s.lane = to;
                    if (!s.air) s.leanUntil = std::max(when, s.leanUntil) + kLean;
                    s.slideFrom = -10.0f;
                    break;
                }
                case Move::Up:
                    if (s.air || s.takeOffAt >= 0.0f) break;
                    s.slideFrom = -10.0f;
                    s.takeOffAt = std::max(when, s.leanUntil) + kTakeOff;
                    if (me_.wantsJumps) out.worth += 3.0f;
                    break;
                case Move::Down:
                    if (s.air) {
                        s.vy -= 1.2f * kJumpSpeed;
                        s.slideOnLanding = true;
                    } else if (s.t - s.slideFrom < kSlideEnd) {
                        s.slideFrom += kSlideEnd;  // waits for the slide under way to end
                    } else {
                        s.slideFrom = std::max(when, s.leanUntil);
                    }
                    break;
            }
        }
        // The runner's motion over one step (two frames of easing).
        float laneX = (static_cast<float>(s.lane) - 1.0f) * lx;
        for (int k = 0; k < 2; ++k) s.x += (laneX - s.x) * (kFrame * me_.laneRate);
        if (s.takeOffAt >= 0.0f && s.t >= s.takeOffAt) {
            s.takeOffAt = -1.0f;
            s.air = true;
            s.vy = kJumpSpeed;
        }
        if (s.air) {
            s.y += s.vy * kDt - 0.5f * kGravity * kDt * kDt;
            s.vy -= kGravity * kDt;
            if (s.y <= me_.groundY && s.vy < 0.0f) {
                s.y = me_.groundY;
                s.air = false;
                s.vy = 0.0f;
                if (s.slideOnLanding) s.slideFrom = s.t;
                s.slideOnLanding = false;
            }
        }
        s.z += me_.speed * kDt;
        if (s.tricked) continue;

        float sinceSlide = s.t - s.slideFrom;
        bool low = sinceSlide >= kSlideLowFrom && sinceSlide <= kSlideLowTo;
        if (sinceSlide > kSlideEnd) s.slideFrom = -10.0f;
        eng::Vec3 pmin(s.x - kRadius - kMargin, s.y + kMargin, s.z - kRadius - kMargin);
        eng::Vec3 pmax(s.x + kRadius + kMargin, s.y + kHeight, s.z + kRadius + kMargin);
        for (size_t i = 0; i < seen_.size(); ++i) {
            const Seen& o = seen_[i];
            float dz = o.vz * s.t, dx = o.vx * s.t;
            bool overlap = pmin.x < o.max.x + dx && pmax.x > o.min.x + dx && pmin.y < o.max.y && pmax.y > o.min.y &&
                           pmin.z < o.max.z + dz && pmax.z > o.min.z + dz;
            if (!overlap) {
                continue;
            }
            // A slide-under is judged when the runner first reaches it.
            if (o.roll && !o.deadly) {
                if (!entered[i]) entered[i] = low ? 1 : 2;
                if (entered[i] == 1) continue;
            }
            out.crashAt = s.t;
            return out;
        }
        for (size_t i = 0; i < goodies_.size(); ++i) {
            const Goody& g = goodies_[i];
            if (taken[i] || g.worth <= 0.0f) continue;
            bool near = std::fabs(g.at.x - s.x) < 0.75f && std::fabs(g.at.z - s.z) < 0.6f &&
                        (g.needsJump ? s.air && s.y > 0.5f : g.at.y > s.y - 0.5f && g.at.y < s.y + kHeight + 0.4f);
            if (!near) continue;
            taken[i] = 1;
            out.worth += g.worth;
            // A ramp: the trick carries the runner over what follows it.
            if (g.trick) s.tricked = true;
        }
    }
    return out;
}

namespace {
struct Candidate {
    std::array<RunnerBot::Move, 2> moves{};
    std::array<float, 2> at{};
    int count = 0;
};
}  // namespace

void RunnerBot::Plan(uint64_t frame) {
    if (!me_.live || frame < busyUntil_) return;
    const float te = settings_.reaction + kFrame;  // the message lands a frame after the finger moves
    Outcome base = Simulate(nullptr, 0, kHorizon);
    bool threat = base.crashAt < kHorizon;
    // With nothing to dodge the bot looks for better lanes only now and then, as a player glances.
    if (!threat && frame % 6 != 0) return;

    using M = Move;
    std::array<Candidate, 64> cands{};
    int n = 0;
    auto add = [&](std::initializer_list<std::pair<M, float>> steps) {
        if (n >= static_cast<int>(cands.size())) return;
        Candidate& c = cands[static_cast<size_t>(n++)];
        for (auto& [m, at] : steps) {
            c.moves[static_cast<size_t>(c.count)] = m;
            c.at[static_cast<size_t>(c.count)] = at;
            ++c.count;
        }
    };
    add({{M::Left, te}});
    add({{M::Right, te}});
    add({{M::Left, te}, {M::Left, te + 0.25f}});
    add({{M::Right, te}, {M::Right, te + 0.25f}});
    if (me_.grounded && !threat && me_.wantsJumps) add({{M::Up, te}});
    // Vertical moves timed for the obstacle in the way: the jump's top or the slide's low
    // middle meets it. Until that moment comes the bot waits (and keeps watching).
    float jumpAt = -1.0f, slideAt = -1.0f;
    if (threat) {
        float tc = base.crashAt;
        jumpAt = std::max(te, tc - (kTakeOff + 0.3f));
        slideAt = std::max(te, tc - 0.4f);
        for (float d : {0.0f, -0.1f, 0.1f, -0.2f}) {
            add({{M::Up, std::max(te, jumpAt + d)}});
            add({{M::Down, std::max(te, slideAt + d)}});
        }
        // A lane change now and the jump or slide at its moment for what comes next.
        for (float d : {0.0f, -0.1f, 0.1f}) {
            for (M side : {M::Left, M::Right}) {
                if (jumpAt + d > te + 0.12f) add({{side, te}, {M::Up, jumpAt + d}});
                if (slideAt + d > te + 0.12f) add({{side, te}, {M::Down, slideAt + d}});
            }
        }
        for (float d : {0.15f, 0.3f, 0.45f}) {
            add({{M::Left, te}, {M::Up, te + d}});
            add({{M::Right, te}, {M::Up, te + d}});
            add({{M::Left, te}, {M::Down, te + d}});
            add({{M::Right, te}, {M::Down, te + d}});
            add({{M::Up, te}, {M::Left, te + d}});
            add({{M::Up, te}, {M::Right, te + d}});
        }
    }
    auto score = [&](const Outcome& o, int steps) {
        return std::min(o.crashAt, kHorizon) * 100.0f + o.worth * 4.0f - static_cast<float>(steps) * 1.5f;
    };
    float best = score(base, 0) + (threat ? 0.0f : 6.0f);  // staying put is worth a little
    int bestIdx = -1;
    for (int i = 0; i < n; ++i) {
        const Candidate& c = cands[static_cast<size_t>(i)];
        Step steps[2];
        for (int k = 0; k < c.count; ++k) steps[k] = {c.moves[static_cast<size_t>(k)], c.at[static_cast<size_t>(k)]};
        float sc = score(Simulate(steps, c.count, kHorizon), c.count);
        if (sc > best + 0.01f) {
            best = sc;
            bestIdx = i;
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
