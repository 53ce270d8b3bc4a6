// The runner model and the way-through search of the pattern tool.
#include "src/track/pattern_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/resources.h"
#include "src/data/csv_data.h"
#include "src/items/obstacle_zones.h"
#include "src/player/jump_curve.h"
#include "src/player/player_animation_data.h"
#include "src/player/player_controller.h"

namespace {
// Finds out whether a runner can get through each pattern and whether patterns and levels keep the
// placing rules. CheckLibrary leads: it gathers the speeds at which the levels play each pattern,
// runs CheckPlacement, searches the patterns outside the building lists on several threads and
// ends with CheckLevels. A search turns the pattern into Solid boxes, then moves a set of runner
// states on frame by frame through Choices, Step and Contacts, merging those that look alike. The
// runner's figures can be filled from the game's own data by RunnerFigures::FromGame.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Stretches a pattern x of 1.8 to 4.0, the lane offset the Searcher uses in flight.
constexpr float kSkyXFactor = 2.2222223f;

// What an item kind does when it moves, from the catalog and the pattern's extend.
struct MoverFigures {
    float speed = 0.0f;  // units per second, toward -z (cars, missiles) or +x (dogs)
    float lead = 0.0f;   // waits this far beyond its pattern z
};

// Speed 0 means that the item does not drive: a parked vehicle, a dog or a plain item. Callers
// test `speed > 0` for this. The extend is cut to a whole number, so 1.7 drives like 1.
MoverFigures MoverOf(const ItemDef& def, float extend) {
    int t = static_cast<int>(extend);
    if (def.mover == MoverKind::Car) {
        if (t == 1) return {8.0f, 20.0f};
        if (t == 2) return {16.0f, 30.0f};
    } else if (def.mover == MoverKind::Missile) {
        if (t == 1) return {10.0f, 30.0f};
        if (t == 2) return {20.0f, 40.0f};
    }
    return {};
}

bool IsVehicleLike(const ItemDef& s) { return s.mover == MoverKind::Car || s.mover == MoverKind::Missile; }

// A trigger volume of the pattern in pattern space, with its motion.
struct Solid {
    VolumeKind kind = VolumeKind::Obstacle;
    ObstacleType type = ObstacleType::Obstacle;
    int trickID = 0;
    eng::Vec3 mn{0.0f}, mx{0.0f};  // at rest (waiting spot for vehicles)
    MoverKind mover = MoverKind::None;
    float speed = 0.0f;
    // Infinity is never reached, so a solid that keeps it stays at its resting place.
    float triggerZ = kInf;  // runner z that starts it
    float itemZ = 0.0f;
    int item = 0;
};

// The x factor moves the items apart but leaves the size of their volumes alone. One item can give
// several solids, which share its index and motion. The result fits one speed and one dog lead,
// since both shape the trigger points.
std::vector<Solid> BuildSolids(const ItemPattern& p, const ItemCatalog& cat, float xFactor, float speed,
                               float dogLead) {
    std::vector<Solid> out;
    for (size_t i = 0; i < p.itemArray.size(); ++i) {
        const ItemInfo& it = p.itemArray[i];
        const ItemDef& def = cat[it.name];
        if (!def.present) continue;
        eng::Vec3 at(it.position.x * xFactor, it.position.y, it.position.z);
        MoverFigures m = MoverOf(def, it.extend);
        for (const VolumeDef& v : def.volumes) {
            // Other volume kinds neither stop the runner nor start a trick, so the search has no
            // use for them.
            if (v.kind != VolumeKind::Obstacle && v.kind != VolumeKind::Trick) continue;
            Solid s;
            s.kind = v.kind;
            s.type = v.type;
            s.trickID = v.trickID;
            eng::Vec3 c = at + v.center;
            s.mn = c - v.size * 0.5f;
            s.mx = c + v.size * 0.5f;
            s.itemZ = it.position.z;
            s.item = static_cast<int>(i);
            if (m.speed > 0.0f) {
                s.mover = def.mover;
                s.speed = m.speed;
                // A driving vehicle waits `lead` beyond its pattern z, so the resting box is moved
                // there.
                s.mn.z += m.lead;
                s.mx.z += m.lead;
                // Chosen so that runner and vehicle meet at the item's own z. A car with extend 1
                // at z 100 waits at 120 and needs 20 / 8 = 2.5 s to come back; a runner at speed
                // 12 covers 30 in that time, so the car starts when the runner passes z 70.
                s.triggerZ = it.position.z - speed * m.lead / m.speed;
            } else if (def.mover == MoverKind::Dog) {
                s.mover = MoverKind::Dog;
                s.speed = 2.0f;
                // The dog starts `dogLead` seconds of running before its z. With 1.5 s at speed 12
                // that is 18 units early, and the dog has crossed 3 units when the runner draws
                // level.
                s.triggerZ = it.position.z - dogLead * speed;
            }
            out.push_back(s);
        }
    }
    return out;
}

// The values serve as indices in the debug histogram and take three bits in KeyOf, so at most
// eight phases fit.
enum class Phase : uint8_t { Rock, Side, Jump, Slide, Trick };

// One trick on the way. Its time and its distance do not match the running speed, so ReachTime
// needs both ends to tell when a z was reached.
struct TrickMark {
    float startZ = 0.0f, landZ = 0.0f, startT = 0.0f, endT = 0.0f;
};

// One way through the pattern at one frame. `origins` and `stumbled` are bit sets of entry lanes,
// 1 for left, 2 for middle and 4 for right, so that ways from different lanes can share a state
// once they look alike. A state with both sets empty would stand for no runner at all.
struct RState {
    Phase phase = Phase::Rock;
    bool sideLeft = false;
    bool tookOff = false;
    bool bufferedJump = false;
    int frame = 0;  // frames in the phase
    int lane = 1;
    int trickID = 0;
    float x = 0.0f, y = 0.0f, vy = 0.0f, z = 0.0f;
    std::vector<TrickMark> tricks;
    std::vector<uint16_t> inside;  // solids the runner's box is in
    uint8_t origins = 0;           // entry lanes that reach this state without a stumble
    uint8_t stumbled = 0;          // entry lanes that reach it after one stumble (a second kills)
    int parent = -1;               // for the path of the middle entry
    int gestures = 0;              // made on the way here (the path shown is the calmest)
    const char* gesture = nullptr; // what the model did this frame
};

struct Key {
    uint64_t a = 0, b = 0;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};
// Unequal keys may share a hash; the map then compares both words, so a clash costs time and not a
// wrong merge.
struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

// States with equal keys are taken as the same way, so whatever can change the future should show
// up here. Positions are rounded, x to 0.1 and z to 0.05, to let nearly equal ways merge. The
// entry lanes are left out on purpose: Run joins them when it merges.
Key KeyOf(const RState& s) {
    Key k;
    // Rounds to a whole step and keeps 16 bits, negative values wrapping around: x -1.8 at step
    // 0.1 becomes -18, stored as 0xffee. The mask keeps each field from running into the next one.
    auto q = [](float v, float step) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v / step)) & 0xffff); };
    // In Rock the frame count is dropped, since nothing reads it there; keeping it would stop
    // runners who settled at different moments from merging.
    k.a = static_cast<uint64_t>(s.phase) | (uint64_t(s.sideLeft) << 3) | (uint64_t(s.tookOff) << 4) |
          (uint64_t(s.bufferedJump) << 6) | (uint64_t(s.lane & 3) << 7) |
          (uint64_t(s.phase == Phase::Rock ? 0 : s.frame & 0xff) << 9) | (uint64_t(s.trickID & 3) << 17) | (q(s.x, 0.1f) << 19) |
          (q(s.y, 0.01f) << 35);
    uint64_t h = q(s.z, 0.05f) | (q(s.vy, 0.05f) << 16) | (uint64_t(s.tricks.size()) << 32);
    // A solid the runner is already in does not strike again, so two ways that differ in this must
    // stay apart. The list is in rising index order, which makes equal sets hash equally.
    for (uint16_t i : s.inside) h = h * 1315423911ull + i + 1;
    k.b = h;
    return k;
}


// Follows the ways through one pattern at one speed. It keeps a reference to the pattern, which
// must outlive it, and Choices, Step and Contacts share `choices_` and `boxLift_` as scratch, so
// one object must not be used by two threads.
class Searcher {
public:
    Searcher(const ItemPattern& p, std::vector<Solid> solids, PatternList list, float speed, const CheckOptions& opt)
        : p_(p), solids_(std::move(solids)), speed_(speed), f_(opt.figures), wantPath_(opt.wantPath),
          fly_(list == PatternList::Fly || list == PatternList::FlyBonus) {
        curve_.keys = f_.jumpCurve;
        // Flight has its own lane width and steering rate, whatever the figures say; the width has
        // to agree with the x factor used for the solids.
        laneOffset_ = fly_ ? 4.0f : f_.laneOffset;
        laneRate_ = fly_ ? 20.0f : f_.laneRate;
        // Each solid is looked at only while the runner is near its z range.
        for (const Solid& s : solids_) {
            // Where the runner meets the solid, counted from the item's z and not from the resting
            // box, because a vehicle waits further on but is met at its item z. An item at 50 with
            // a box 4 deep gives 49 to 55.
            meet_.push_back({s.itemZ - 1.0f, s.itemZ + (s.mx.z - s.mn.z) + 1.0f});
            // A vehicle can come this far back toward the runner from its waiting spot. Parked
            // ones carry no mover here and get no extra reach.
            float reach = s.mover == MoverKind::Car || s.mover == MoverKind::Missile ? 200.0f : 0.0f;
            reachLo_.push_back(s.mn.z - reach - 2.0f);
            reachHi_.push_back(s.mx.z + 2.0f);
        }
    }

    // Whether something lies close ahead: only then may the model jump, slide or steer in the
    // air. Far from every obstacle those gestures only multiply the ways, never open one.
    bool NearSomething(float z, float seconds) const {
        // The seconds become distance at this run's speed with 3 units to spare: 2.5 s at speed 12
        // looks 33 units ahead.
        const float ahead = z + speed_ * seconds + 3.0f;
        for (const auto& [lo, hi] : meet_)
            if (hi >= z - 1.0f && lo <= ahead) return true;
        return false;
    }

    // All ways advance together, so frame n is the same moment for each of them and alike states
    // can be merged safely within a frame. A way leaves the set when the runner dies or passes the
    // end, and the search stops once none is left.
    PassResult Run() {
        PassResult r;
        std::vector<RState> cur;
        for (int lane = 0; lane < (fly_ ? 3 : 3); ++lane) {
            RState s;
            s.lane = lane;
            s.x = LaneX(lane);
            // Each entry lane owns one bit, 1, 2 and 4; a result of 7 means that all three got
            // through.
            s.origins = static_cast<uint8_t>(1u << lane);
            s.gesture = lane == 0 ? "enter left" : lane == 1 ? "enter middle" : "enter right";
            cur.push_back(s);
        }
        // The runner has to get one unit past the end before the way counts as done.
        const float endZ = p_.length + 1.0f;
        float bestZ[3] = {0, 0, 0};
        uint8_t cleanDone = 0, anyDone = 0;
        // A bound against endless loops: the time to run the length and 60 units more, plus 600
        // frames for tricks. With dt 1/60, length 100 and speed 10 it comes to about 1560 frames.
        // The inner maximum keeps a speed near 0 from blowing it up.
        const int maxFrames = static_cast<int>((p_.length + 60.0f) / std::max(speed_, 1.0f) / f_.dt) + 600;
        history_.clear();
        std::unordered_map<Key, size_t, KeyHash> seen;
        for (int n = 0; n < maxFrames && !cur.empty(); ++n) {
            seen.clear();
            std::vector<RState> next;
            next.reserve(cur.size() * 2);
            // Gestures are tried only on every decisionFrames-th frame, which holds down the
            // number of ways; the maximum avoids a remainder by zero.
            const bool decide = n % std::max(1, f_.decisionFrames) == 0;
            for (size_t si = 0; si < cur.size(); ++si) {
                const RState& s = cur[si];
                int parentId = -1;
                // Trails are kept just for states the middle entry reaches without a stumble, as
                // the path shown is that of the middle lane. Other states get -1 and end the
                // trail.
                if (wantPath_ && (s.origins & 2)) {
                    parentId = static_cast<int>(history_.size());
                    history_.push_back({s.parent, s.gesture, s.z});
                }
                Choices(s, decide);
                for (RState& c : choices_) {
                    c.parent = parentId;
                    if (c.gesture) ++c.gestures;
                    // A dead way is simply not carried over to the next frame.
                    if (!Step(c, n)) continue;
                    // Counted after the step, so a lane that has just stumbled no longer moves its
                    // clean mark forward.
                    for (int l = 0; l < 3; ++l)
                        if (c.origins & (1u << l)) bestZ[l] = std::max(bestZ[l], c.z);
                    if (c.z >= endZ) {
                        anyDone |= c.origins | c.stumbled;
                        cleanDone |= c.origins;
                        // The first clean arrival from the middle lane supplies the path; later
                        // ones leave it alone.
                        if ((c.origins & 2) && r.path.empty()) r.path = PathOf(c);
                        continue;
                    }
                    Key k = KeyOf(c);
                    // The map stores an index and not a pointer, because `next` may move its
                    // elements as it grows.
                    auto [it, fresh] = seen.try_emplace(k, next.size());
                    if (fresh) next.push_back(std::move(c));
                    else {
                        RState& kept = next[it->second];
                        // For the path shown, the merged state takes over the trail of the
                        // newcomer if it had no clean middle trail yet or if the newcomer made
                        // fewer gestures.
                        if ((c.origins & 2) && (!(kept.origins & 2) || c.gestures < kept.gestures)) {
                            kept.parent = c.parent;
                            kept.gestures = c.gestures;
                            kept.gesture = c.gesture;
                        }
                        // Either way could continue from here, so the state now stands for the
                        // entry lanes of both.
                        kept.origins |= c.origins;
                        kept.stumbled |= c.stumbled;
                    }
                }
            }
            // With PATTERN_DEBUG set, each frame that beats the peak so far is broken down by
            // phase on stderr. It has to come before the peak is raised below.
            if (std::getenv("PATTERN_DEBUG") && static_cast<int>(next.size()) > r.peakWays) {
                int h[5] = {0, 0, 0, 0, 0}, air = 0, bumped = 0;  // bumped: states only a stumble reaches
                for (const RState& x : next) {
                    h[static_cast<int>(x.phase)]++;
                    air += x.y > 0.0f && x.phase == Phase::Slide;
                    bumped += x.origins == 0;
                }
                std::fprintf(stderr, "frame %d: %zu ways: rock %d side %d jump %d slide %d (air %d) trick %d bumped %d\n", n,
                             next.size(), h[0], h[1], h[2], h[3], air, h[4], bumped);
            }
            r.peakWays = std::max(r.peakWays, static_cast<int>(next.size()));
            if (next.size() > kMaxWays) {
                // Too many ways to follow: keep a share, so a pass found is still a real one.
                next.resize(kMaxWays);
                // A failure may now be due to the cut alone, so the report has to mention it.
                r.narrowed = true;
            }
            cur = std::move(next);
        }
        r.cleanLanes = cleanDone;
        r.clean = cleanDone == 7;
        r.withStumble = anyDone == 7;
        r.stuckZ = kInf;
        // Takes the lane that got stuck earliest: if left ended at 42 and right at 60, the fault
        // is placed at 42. When all lanes are clean it stays infinite and is turned into -1.
        for (int l = 0; l < 3; ++l)
            if (!(cleanDone & (1u << l))) r.stuckZ = std::min(r.stuckZ, bestZ[l]);
        if (r.stuckZ == kInf) r.stuckZ = -1.0f;
        return r;
    }

private:
    // One step of a trail; `parent` is an index into `history_`, and -1 marks the entry.
    struct Hist {
        int parent;
        const char* gesture;
        float z;
    };

    // Lane 0 lies at minus the offset, lane 1 at 0 and lane 2 at plus the offset.
    float LaneX(int lane) const { return static_cast<float>(lane - 1) * laneOffset_; }
    static const char* LaneName(int l) { return l == 0 ? "left" : l == 1 ? "middle" : "right"; }

    std::vector<std::string> PathOf(const RState& end) const {
        std::vector<std::string> out;
        if (end.gesture) out.push_back(fmt::format("z {:.1f}: {}", end.z, end.gesture));
        // The trail leads from the end back to the entry, so the lines are gathered backward and
        // then turned round. Frames without a gesture are passed over.
        for (int i = end.parent; i >= 0; i = history_[static_cast<size_t>(i)].parent) {
            const Hist& h = history_[static_cast<size_t>(i)];
            if (h.gesture) out.push_back(fmt::format("z {:.1f}: {}", h.z, h.gesture));
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    // Rounds up to whole frames. The small allowance keeps a time that is a whole number of
    // frames, such as 0.1 s at dt 1/60, from becoming 7 instead of 6 through float error.
    int Frames(float seconds) const { return static_cast<int>(std::ceil(seconds / f_.dt - 1e-4f)); }

    // The gestures the model may make from `s` this frame (the first choice is to do nothing).
    void Choices(const RState& s, bool decide) {
        std::vector<RState>& out = choices_;
        out.clear();
        RState keep = s;
        // The copy still carries the gesture of the frame before; left in place, Run would count
        // it again.
        keep.gesture = nullptr;
        out.push_back(keep);
        // A trick cannot be broken off, so doing nothing is the one choice until it lands.
        if (!decide || s.phase == Phase::Trick) return;
        // Lane changes are looked at from 2.5 s before an obstacle, jumps and slides from 1 s.
        if (!NearSomething(s.z, 2.5f)) return;
        const bool near = NearSomething(s.z, 1.0f);
        // Between 1 s and 2.5 s ahead, only a runner in Rock may still choose, and what it gets
        // there is a lane change.
        if (!near && s.phase != Phase::Rock) return;
        auto side = [&](bool left) {
            int lane = s.lane + (left ? -1 : 1);
            if (lane < 0 || lane > 2) return;
            RState c = keep;
            c.lane = lane;
            // Steering in the air changes just the target lane; phase and frame stay, so the jump
            // goes on undisturbed. From a slide it starts a lean, which also ends the ducking.
            if (s.phase != Phase::Jump) {
                c.phase = Phase::Side;
                c.sideLeft = left;
                c.frame = 0;
            }
            c.gesture = left ? "left" : "right";
            out.push_back(c);
        };
        auto jump = [&] {
            RState c = keep;
            c.phase = Phase::Jump;
            c.frame = 0;
            // The runner is still on the ground here; Step gives the upward speed once the clip
            // reaches the take-off point.
            c.tookOff = false;
            c.gesture = "jump";
            out.push_back(c);
        };
        auto slide = [&] {
            RState c = keep;
            c.phase = Phase::Slide;
            c.frame = 0;
            c.gesture = "slide";
            if (s.y > 0.0f) c.vy += -1.2f * f_.jumpUpTime * f_.gravity;  // the quick drop
            out.push_back(c);
        };
        const bool grounded = s.y <= 0.0f;
        if (fly_) {
            // Flight knows lane changes alone, and a new one has to wait until the current lean
            // may be cut.
            if (s.phase == Phase::Rock || (s.phase == Phase::Side && s.frame >= Frames(f_.sideBufferTime))) {
                side(true);
                side(false);
            }
            return;
        }
        switch (s.phase) {
            case Phase::Rock:
                side(true);
                side(false);
                if (grounded && near) {
                    jump();
                    slide();
                }
                break;
            case Phase::Side:
                // The other way at once; the rest wait in the buffer until the lean may end.
                side(!s.sideLeft);
                if (s.frame >= Frames(f_.sideBufferTime)) {
                    side(s.sideLeft);
                    if (grounded) {
                        jump();
                        slide();
                    }
                }
                break;
            case Phase::Jump:
                // Steering in the air is looked at every 0.1 s: finer steps only multiply ways.
                if (s.frame % 6 == 3) {
                    side(true);
                    side(false);
                }
                break;
            case Phase::Slide:
                side(true);
                side(false);
                // A jump breaks off the slide at once; a new slide has to wait until this one is
                // over.
                if (grounded) jump();
                break;
            case Phase::Trick: break;
        }
    }

    // The share of the jump clip played so far: frame 12 at dt 1/60, clip speed 1.5 and length 1 s
    // gives 0.3. The take-off point and the lift curve are both read on this scale.
    float JumpNTime(const RState& s) const {
        return static_cast<float>(s.frame) * f_.dt * f_.jumpAnimSpeed / f_.jumpClipLength;
    }

    // One frame of the game for `s`; false when the runner dies.
    bool Step(RState& s, int n) {
        const float dt = f_.dt;
        // The time at the end of this frame, counted from the entry; BoxAt places the movers by
        // it.
        const float t = static_cast<float>(n + 1) * dt;
        // During a trick the model holds the runner where the trick began and adds the whole trick
        // length at the end. Contacts are not looked at in between, just at the landing, while
        // movers go on by the clock.
        if (s.phase == Phase::Trick) {
            if (++s.frame >= Frames(f_.trickTime[static_cast<size_t>(s.trickID)])) {
                // The mark must be closed before Contacts runs, since ReachTime uses its landing z
                // and end time to place the movers.
                TrickMark& m = s.tricks.back();
                s.z += f_.trickLength[static_cast<size_t>(s.trickID)];
                m.landZ = s.z;
                m.endT = t;
                s.phase = Phase::Rock;
                s.frame = 0;
                s.y = 0.0f;
                s.vy = 0.0f;
                return Contacts(s, t);
            }
            return true;
        }
        float curveAdd = 0.0f;
        if (!fly_) {
            // Jumping has a delay: the press starts the clip, and the upward speed comes when the
            // clip reaches the take-off share. `tookOff` makes sure it is given once.
            if (s.phase == Phase::Jump && !s.tookOff && JumpNTime(s) >= f_.takeOffNTime) {
                s.tookOff = true;
                s.vy += f_.jumpUpTime * f_.gravity;
            }
            if (s.y > 0.0f || s.vy > 0.0f) {
                // Gravity starts once the runner is off the ground, so the first frame rises with
                // the full take-off speed. The coin arc check in CheckPlacement integrates in the
                // same order.
                if (s.y > 0.0f) s.vy -= f_.gravity * dt;
                s.y += s.vy * dt;
                if (s.y <= 0.0f) {
                    s.y = 0.0f;
                    s.vy = 0.0f;
                }
            }
            // The curve lifts the contact box and leaves `y` alone; otherwise it would shift the
            // moment of landing.
            if (s.phase == Phase::Jump) curveAdd = curve_.Evaluate(JumpNTime(s));
        }
        // Closes a share of the gap each frame: at rate 10 and dt 1/60 a sixth, so of 1.8 units
        // 1.5 remain. The cap at 1 prevents running past the lane.
        s.x += (LaneX(s.lane) - s.x) * std::min(1.0f, dt * laneRate_);
        if (std::fabs(s.x - LaneX(s.lane)) < 0.03f) s.x = LaneX(s.lane);  // settled: one state per lane
        s.z += speed_ * dt;
        ++s.frame;
        // Phase ends.
        switch (s.phase) {
            case Phase::Side:
                // The lean ends by time, even if x is still gliding toward the lane.
                if (s.frame >= Frames(f_.sideLockTime)) {
                    s.phase = Phase::Rock;
                    s.frame = 0;
                }
                break;
            case Phase::Jump:
                // A jump ends on landing, not with its clip. `tookOff` is needed because y is also
                // 0 during the delay before take-off. The curve lift is dropped in the same frame,
                // so the landed runner is tested on the ground.
                if (s.tookOff && s.y <= 0.0f) {
                    s.phase = s.bufferedJump ? Phase::Jump : Phase::Rock;
                    s.frame = 0;
                    s.tookOff = false;
                    s.bufferedJump = false;
                    curveAdd = 0.0f;
                }
                break;
            case Phase::Slide:
                if (static_cast<float>(s.frame) * dt > f_.slideEndTime) {
                    s.phase = Phase::Rock;
                    s.frame = 0;
                }
                break;
            default: break;
        }
        // Contacts reads the lift from the member; it is cleared afterwards so that the landing of
        // a trick, which calls Contacts directly, is tested without one.
        boxLift_ = curveAdd;
        bool alive = Contacts(s, t);
        boxLift_ = 0.0f;
        return alive;
    }

    // When the runner first reached `z` on this way, or infinity when it has not yet.
    float ReachTime(const RState& s, float z) const {
        // A z not reached yet has no time, and its mover keeps waiting.
        if (z > s.z) return kInf;
        float lag = 0.0f;
        for (const TrickMark& m : s.tricks) {
            if (z < m.startZ) break;
            // Every z the trick passed over counts as reached when it landed, since the model
            // moves the runner in one go.
            if (z <= m.landZ) return m.endT;
            // The delay against plain running: a trick of 1 s over 6 units at speed 12 replaces
            // 0.5 s of running, so what lies behind it is reached 0.5 s later.
            lag += (m.endT - m.startT) - (m.landZ - m.startZ) / speed_;
        }
        return z / speed_ + lag;  // before 0 when it started before the pattern did
    }

    // The solid's box at time t on the way of `s`.
    bool BoxAt(const RState& s, const Solid& o, float t, eng::Vec3& mn, eng::Vec3& mx) const {
        mn = o.mn;
        mx = o.mx;
        if (o.mover == MoverKind::None) return true;
        float start = ReachTime(s, o.triggerZ);
        // Not started means not moved. A car at 8 units per second that started 1.5 s ago has come
        // 12 units nearer. The start depends on this way's tricks, so the same mover can stand
        // elsewhere for another way.
        float moved = start == kInf ? 0.0f : std::max(0.0f, t - start) * o.speed;
        if (o.mover == MoverKind::Dog) {
            mn.x += moved;
            mx.x += moved;
        } else {
            mn.z -= moved;
            mx.z -= moved;
        }
        return true;
    }

    // A slide is passed on as Other; whether ducking helps is settled by HasDown afterwards.
    RunnerMove MoveOf(const RState& s) const {
        if (s.phase == Phase::Side) return s.sideLeft ? RunnerMove::MoveLeft : RunnerMove::MoveRight;
        if (s.phase == Phase::Jump) return RunnerMove::Jump;
        return RunnerMove::Other;
    }

    // The runner is low for just a part of the slide clip. With a 1 s clip and a down stretch from
    // 0.2 to 0.7, a slide is low at 0.5 s but not yet at 0.1 s, so a slide begun too late still
    // hits.
    bool HasDown(const RState& s) const {
        if (s.phase != Phase::Slide) return false;
        float nt = static_cast<float>(s.frame) * f_.dt / f_.slideClipLength;
        return nt >= f_.slideDownStart && nt <= f_.slideDownEnd;
    }

    // Trigger entries of this frame; false when one of them kills.
    bool Contacts(RState& s, float t) {
        // The position is at the runner's feet, so the box goes up from y by the height and out by
        // the radius on the other axes.
        eng::Vec3 pmn(s.x - f_.radius, s.y + boxLift_, s.z - f_.radius);
        eng::Vec3 pmx(s.x + f_.radius, s.y + boxLift_ + f_.height, s.z + f_.radius);
        if (fly_) {
            // Height plays no part in flight, so the box is made tall enough to meet obstacles at
            // ordinary heights.
            pmn.y = -50.0f;
            pmx.y = 50.0f;
        }
        std::vector<uint16_t> now;
        for (size_t i = 0; i < solids_.size(); ++i) {
            // A cheap test before the box work. Movers get 400 units more behind them, as they may
            // have left their resting range.
            if (s.z < reachLo_[i] || s.z > reachHi_[i] + (solids_[i].mover == MoverKind::None ? 0.0f : 400.0f)) continue;
            const Solid& o = solids_[i];
            eng::Vec3 omn, omx;
            BoxAt(s, o, t, omn, omx);
            // Faces that merely touch do not count as overlap.
            bool overlap = pmn.x < omx.x && pmx.x > omn.x && pmn.y < omx.y && pmx.y > omn.y && pmn.z < omx.z &&
                           pmx.z > omn.z;
            if (!overlap) continue;
            // Noted before any outcome is decided. A contact counts on entry, so a solid passed
            // while ducking, or entered during a trick, does not strike later while the runner is
            // still inside it.
            now.push_back(static_cast<uint16_t>(i));
            if (std::find(s.inside.begin(), s.inside.end(), static_cast<uint16_t>(i)) != s.inside.end()) continue;
            if (s.phase == Phase::Trick) continue;  // every message is swallowed during a trick
            if (o.kind == VolumeKind::Trick) {
                s.phase = Phase::Trick;
                // Clamped because it indexes the four trick times and lengths.
                s.trickID = std::clamp(o.trickID, 0, 3);
                s.frame = 0;
                // Opened with equal ends; Step fills in the landing when the trick is over. Solids
                // later in the list are then skipped in this same frame, so the item order decides
                // which one acts first.
                s.tricks.push_back({s.z, s.z, t, t});
                // Set after Run has counted the gestures, so a trick shows in the path without
                // making it less calm.
                s.gesture = "trick";
                continue;
            }
            if (fly_) return false;
            eng::Bounds pb = eng::Bounds::FromMinMax(pmn, pmx), ob = eng::Bounds::FromMinMax(omn, omx);
            ContactOutcome c = DecideContact(pb, ob, o.type, MoveOf(s));
            switch (c) {
                case ContactOutcome::HitObRoll:
                    // The duck saves the runner and the other solids of this frame are still
                    // looked at.
                    if (HasDown(s)) continue;
                    return false;
                case ContactOutcome::HitOb:
                case ContactOutcome::Explode: return false;
                case ContactOutcome::Bump:
                case ContactOutcome::JumpBump:
                case ContactOutcome::BumpBack:
                    // Clean ways become stumbled ones; ways that had stumbled already end here.
                    s.stumbled = s.origins;
                    s.origins = 0;
                    if (!s.stumbled) return false;
                    // The runner is thrown back to the lane it came from: leaning left from the
                    // middle gives lane 0, and the bump makes it 1 again.
                    if (c == ContactOutcome::BumpBack && s.phase == Phase::Side) {
                        s.lane += s.sideLeft ? 1 : -1;
                        s.lane = std::clamp(s.lane, 0, 2);
                    }
                    break;
            }
        }
        // Solids that were left drop out here, so entering one again is a new contact.
        s.inside = std::move(now);
        return true;
    }

    const ItemPattern& p_;
    std::vector<Solid> solids_;
    // Both run parallel to `solids_`, as `meet_` does; they are filled together in the
    // constructor.
    std::vector<float> reachLo_, reachHi_;
    float speed_;
    RunnerFigures f_;
    bool wantPath_;
    bool fly_;
    float laneOffset_ = 1.8f, laneRate_ = 10.0f;
    float boxLift_ = 0.0f;
    std::vector<Hist> history_;
    std::vector<std::pair<float, float>> meet_;
    JumpCurve curve_;
    std::vector<RState> choices_;
    static constexpr size_t kMaxWays = 20000;
};

std::string PatternLabel(const ItemPattern& p, int index) { return fmt::format("{} ({})", index + 1, p.name); }

// Rounded to a tenth and without trailing zeros: 12.34 reads 12.3 and 12.0 reads 12.
std::string SpeedText(float v) { return fmt::format("{:g}", std::round(v * 10.0f) / 10.0f); }
}  // namespace

// ---- figures ----

bool RunnerFigures::FromGame(const std::string& animPath, RunnerFigures& out, std::string& error) {
    // Filled aside and copied to `out` at the very end, so a missing or bad file leaves the
    // caller's figures as they were.
    RunnerFigures f;
    // Made just to read the controller's default values, so the model uses the same jump figures
    // as the game.
    PlayerController pc;
    f.jumpUpTime = pc.jumpUpTime;
    f.gravity = pc.gravity;
    f.maxSpeed = PlayerController::MaxSpeed;
    for (size_t i = 0; i < 4; ++i) f.trickLength[i] = PlayerController::kTrickLength[i];
    std::string text;
    if (!eng::Resources::LoadText(animPath, text)) {
        error = fmt::format("{}: cannot be read", animPath);
        return false;
    }
    std::string why;
    auto data = PlayerAnimationData::FromJson(text, &why);
    if (!data) {
        error = fmt::format("{}: {}", animPath, why);
        return false;
    }
    const JumpData& j = data->jumpData;
    // The rise in the clip at 0.03333 s a frame. The clip is played so that this rise takes
    // jumpUpTime: 12 frames are 0.4 s, and with a jumpUpTime of 0.32 s the speed is 1.25.
    float upTime = static_cast<float>(j.topMostFrame - j.startUpFrame) * 0.03333f;
    f.jumpAnimSpeed = upTime / f.jumpUpTime;
    // Never left without a length, since JumpNTime divides by it.
    f.jumpClipLength = data->jump.empty() ? 1.0f : data->jump.front().length;
    // Frame numbers become shares of the clip, 6 of 30 being 0.2; the maximum guards against a
    // frame total of 0.
    f.takeOffNTime = static_cast<float>(j.startUpFrame) / static_cast<float>(std::max(1, j.totalFrames));
    const DownData& d = data->squatData;
    f.slideClipLength = data->squat.length;
    f.slideDownStart = static_cast<float>(d.downStartFrame) / static_cast<float>(std::max(1, d.totalFrames));
    f.slideDownEnd = static_cast<float>(d.downEndFrame) / static_cast<float>(std::max(1, d.totalFrames));
    // The slide hands back when its clip is 0.3 s from the end (the early fade).
    f.slideEndTime = f.slideClipLength > 0.3f ? f.slideClipLength - 0.3f : f.slideClipLength * 0.5f;
    // The lean plays at speed 1.5; a waiting gesture cuts it at its early fade.
    float lean = data->moveLeft.length;
    // A lean clip of 0.9 s takes 0.6 s at this speed, unless the controller's own time is longer;
    // a waiting gesture may cut it after (0.9 - 0.3) / 1.5 = 0.4 s.
    f.sideLockTime = std::max(pc.moveSideTime, lean / 1.5f);
    f.sideBufferTime = (lean > 0.3f ? lean - 0.3f : lean * 0.5f) / 1.5f;
    // Tricks without a clip keep the default time.
    for (size_t i = 0; i < 4 && i < data->trickAnimation.size(); ++i) f.trickTime[i] = data->trickAnimation[i].length;
    std::string curve;
    if (!eng::Resources::LoadText("anim/jump_helper_curve.json", curve)) {
        error = "anim/jump_helper_curve.json: cannot be read";
        return false;
    }
    JumpCurve jc;
    if (!jc.FromJson(curve)) {
        error = "anim/jump_helper_curve.json: not a curve";
        return false;
    }
    f.jumpCurve = jc.keys;
    out = f;
    return true;
}

// ---- lists ----

const char* PatternListText(PatternList l) {
    // These texts are also what PatternListFromText compares against, so changing one changes the
    // accepted input along with the reports.
    switch (l) {
        case PatternList::Running: return "running";
        case PatternList::Fly: return "fly";
        case PatternList::FlyBonus: return "fly_bonus";
        case PatternList::Bridge: return "bridge";
        case PatternList::BuildingTop: return "building_top";
        case PatternList::BuildingFall: return "building_fall";
        case PatternList::Begin: return "begin";
        case PatternList::Shoot: return "shoot";
    }
    return "?";
}

bool PatternListFromText(const std::string& s, PatternList& out) {
    // A new list has to be added here as well, or its name is not recognised. For an unknown name
    // `out` is left as it was.
    for (PatternList l : {PatternList::Running, PatternList::Fly, PatternList::FlyBonus, PatternList::Bridge,
                          PatternList::BuildingTop, PatternList::BuildingFall, PatternList::Begin, PatternList::Shoot})
        if (s == PatternListText(l)) {
            out = l;
            return true;
        }
    return false;
}

float XFactor(PatternList l) {
    return l == PatternList::Fly || l == PatternList::FlyBonus ? kSkyXFactor : 1.0f;
}

// Gives a view into the library, with no copy, so the library must outlive it and its lists must
// not be resized meanwhile. The two single patterns appear as lists of one, which lets callers
// treat all lists alike.
std::span<const ItemPattern> ListOf(const PatternLibrary& lib, PatternList l) {
    switch (l) {
        case PatternList::Running: return lib.runningModes;
        case PatternList::Fly: return lib.flyModes;
        case PatternList::FlyBonus: return lib.flyBonusModes;
        case PatternList::Bridge: return lib.bridgeModes;
        case PatternList::BuildingTop: return lib.buildingTop;
        case PatternList::BuildingFall: return lib.buildingModes;
        case PatternList::Begin: return {&lib.beginMode, 1};
        case PatternList::Shoot: return {&lib.shootMode, 1};
    }
    return lib.runningModes;
}

// Turns a mode id into the patterns it can play. Running ids count from 1, so mode 5 is index 4,
// while flight ids count from 200. Modes 100 and 120 stand for whole lists. An id outside the
// library gives an empty result, which CheckLevels reports unless the mode may do without
// patterns.
std::vector<PatternRef> PatternsOfMode(const PatternLibrary& lib, int mode) {
    std::vector<PatternRef> out;
    auto all = [&](PatternList l) {
        for (size_t i = 0; i < ListOf(lib, l).size(); ++i) out.push_back({l, static_cast<int>(i)});
    };
    if (mode >= 1 && mode <= 98) {
        if (static_cast<size_t>(mode) <= lib.runningModes.size()) out.push_back({PatternList::Running, mode - 1});
    } else if (mode >= 200 && mode <= 298) {
        if (static_cast<size_t>(mode - 200) < lib.flyModes.size()) out.push_back({PatternList::Fly, mode - 200});
    } else if (mode == 100) {
        all(PatternList::Bridge);
    } else if (mode == 120) {
        all(PatternList::BuildingTop);
        all(PatternList::BuildingFall);
    } else if (mode == 1001) {
        out.push_back({PatternList::Begin, 0});
    } else if (mode == 1002) {
        out.push_back({PatternList::Shoot, 0});
    }
    return out;
}

std::vector<LevelInfo> ReadLevels(const CSVData& data, float endlessSpeed) {
    std::vector<LevelInfo> out;
    if (data.missionData) {
        int n = 0;
        for (const MissionData& m : *data.missionData) {
            LevelInfo l;
            l.level = ++n;
            // Every scene other than 1 is treated as flying.
            l.flying = m.scene != 1;
            l.modes = m.mode;
            l.basicSpeed = m.basicSpeed;
            l.missions = {m.mission1, m.mission2, m.mission3};
            l.needs = {m.mission1_need, m.mission2_need, m.mission3_need};
            out.push_back(l);
        }
    }
    if (data.endlessModeData && !data.endlessModeData->empty()) {
        LevelInfo l;
        // Level 0 stands for the endless run. It carries the first row's modes, as in
        // DataManager::GetAvailableMode, and CheckLevels skips the mission checks for it.
        l.level = 0;
        l.modes = data.endlessModeData->front().mode;
        l.basicSpeed = endlessSpeed;
        out.push_back(l);
    }
    return out;
}

// The speeds worth searching: the start speed, then steps of 1 up to the top speed, and the top
// speed itself. A start of 10 and a top of 12.5 give 10, 11, 12 and 12.5. Flying levels keep to
// their start speed. Rounding to a tenth lets levels share speeds, which saves searches.
std::set<float> LevelSpeeds(const LevelInfo& l, float maxSpeed) {
    std::set<float> out;
    float v = std::min(l.basicSpeed, maxSpeed);
    out.insert(std::round(v * 10.0f) / 10.0f);
    if (l.flying) return out;
    for (v += 1.0f; v < maxSpeed; v += 1.0f) out.insert(std::round(v * 10.0f) / 10.0f);
    out.insert(maxSpeed);
    return out;
}

// ---- placement ----

std::vector<PatternIssue> CheckPlacement(const ItemPattern& p, int index, const ItemCatalog& cat, PatternList list,
                                         const std::set<float>& speeds, const CheckOptions& opt) {
    std::vector<PatternIssue> out;
    const std::string ln = PatternListText(list), pn = PatternLabel(p, index);
    // A z of -1 marks a fault of the whole pattern. Faults are gathered and not returned at the
    // first one, and the last argument turns one into a warning.
    auto fail = [&](float z, std::string why, bool warn = false) { out.push_back({ln, pn, z, std::move(why), warn}); };
    const bool building = list == PatternList::BuildingTop || list == PatternList::BuildingFall;
    const bool running = list == PatternList::Running || list == PatternList::Bridge;
    // Compared with the raw pattern x, before any stretching for flight, so the running lane
    // offset fits every list.
    const float edge = opt.figures.laneOffset + opt.laneTolerance;
    if (std::fmod(p.length, 5.0f) > 0.01f && list == PatternList::Running)
        fail(-1.0f, fmt::format("length {:g} is not a multiple of 5", p.length));
    // Static obstacle boxes, for the coins-in-walls and mover-path checks.
    struct Box {
        eng::Vec3 mn, mx;
        int item;
    };
    std::vector<Box> walls;
    for (size_t i = 0; i < p.itemArray.size(); ++i) {
        const ItemInfo& it = p.itemArray[i];
        const ItemDef& def = cat[it.name];
        // Items that move are no walls, as they are not at their pattern z when the runner comes
        // by. A parked vehicle has speed 0 and does count.
        if (def.mover != MoverKind::None && MoverOf(def, it.extend).speed > 0.0f) continue;
        if (def.mover == MoverKind::Dog) continue;
        for (const VolumeDef& v : def.volumes)
            if (v.kind == VolumeKind::Obstacle)
                walls.push_back({it.position + v.center - v.size * 0.5f, it.position + v.center + v.size * 0.5f,
                                 static_cast<int>(i)});
    }
    // Treats the coin as a cube with the given half side and returns the index of the item it
    // sticks in. Index 0 is a valid answer, so callers test for >= 0.
    auto inWall = [&](const eng::Vec3& c, float half) {
        for (const Box& b : walls)
            if (c.x + half > b.mn.x && c.x - half < b.mx.x && c.y + half > b.mn.y && c.y - half < b.mx.y &&
                c.z + half > b.mn.z && c.z - half < b.mx.z)
                return b.item;
        return -1;
    };
    // With no obstacle these stay at their infinities, and both end tests further down pass.
    float firstObstacle = kInf, lastObstacleEnd = -kInf;
    for (size_t i = 0; i < p.itemArray.size(); ++i) {
        const ItemInfo& it = p.itemArray[i];
        const ItemDef& def = cat[it.name];
        const float z = it.position.z;
        const std::string name(ItemNameText(it.name));
        if (!def.present) {
            fail(z, fmt::format("{} has no entry in the item catalog, so the game never places it", name));
            continue;
        }
        if (!building && std::fabs(it.position.x) > edge)
            fail(z, fmt::format("{} at x {:g} is outside the lanes (±{:g})", name, it.position.x, opt.figures.laneOffset));
        if (building && std::fabs(it.position.x) > 6.0f) fail(z, fmt::format("{} at x {:g} is off the roof", name, it.position.x));
        if (z < 0.0f) fail(z, fmt::format("{} lies before the pattern start", name));
        // A coin line reaches forward by its extend: one at z 95 with extend 10 ends at 105 and
        // leaves a pattern of length 100. Other items are judged by their z alone.
        if (z + (it.name == ItemName::CoinLine ? it.extend : 0.0f) > p.length + 0.01f)
            fail(z, fmt::format("{} reaches beyond the pattern's length {:g}", name, p.length));
        if (it.name == ItemName::Target && list != PatternList::Shoot && list != PatternList::Begin)
            fail(z, "a Target outside the shooting and begin patterns gives a shooting mission nothing to count", true);
        const bool sky = list == PatternList::Fly || list == PatternList::FlyBonus;
        bool ramp = false;
        for (const VolumeDef& v : def.volumes) ramp |= v.kind == VolumeKind::Trick;
        if (sky && (ramp || def.mover != MoverKind::None))
            fail(z, fmt::format("{} in a flight pattern: nothing drives, crosses or does tricks above the clouds", name), true);
        if (it.name == ItemName::Boost && (it.extend < 0.0f || it.extend > 4.0f || it.extend != std::floor(it.extend)))
            fail(z, fmt::format("Boost kind {:g} is not 0 (a roll) or 1 to 4", it.extend));
        if (IsVehicleLike(def) || def.mover == MoverKind::Dog) {
            if (building) fail(z, fmt::format("{} in a building-mode pattern gets no motion set-up", name));
            int e = static_cast<int>(it.extend);
            if (IsVehicleLike(def) && (e < 0 || e > 2 || it.extend != static_cast<float>(e)))
                fail(z, fmt::format("{} motion {:g} is not 0 (parked), 1 (slow) or 2 (fast)", name, it.extend));
            MoverFigures m = MoverOf(def, it.extend);
            if (m.speed > 0.0f) {
                // It waits `lead` ahead and drives back over its lane: the stretch must be its own.
                float far = z + m.lead + def.length;
                if (far > p.length + 0.01f)
                    fail(z, fmt::format("{} waits at z {:g}, beyond the pattern's end {:g}: no room for its run-up", name,
                                        z + m.lead, p.length));
                for (const Box& b : walls) {
                    if (b.item == static_cast<int>(i)) continue;
                    float half = 0.8f;
                    // A strip 0.8 to each side of the vehicle's middle is compared with the wall's
                    // width. Height is ignored, so an obstacle overhead counts too. One finding
                    // per vehicle is enough.
                    if (std::fabs((b.mn.x + b.mx.x) * 0.5f - it.position.x) < half + (b.mx.x - b.mn.x) * 0.5f &&
                        b.mx.z > z + 0.5f && b.mn.z < far) {
                        fail(z, fmt::format("{} drives through the {} at z {:g} on its run-up", name,
                                            ItemNameText(p.itemArray[static_cast<size_t>(b.item)].name),
                                            p.itemArray[static_cast<size_t>(b.item)].position.z));
                        break;
                    }
                }
            }
        }
        if (it.name == ItemName::Coin) {
            if (int w = inWall(it.position, 0.3f); w >= 0)
                fail(z, fmt::format("coin inside the {}", ItemNameText(p.itemArray[static_cast<size_t>(w)].name)));
        }
        if (it.name == ItemName::CoinLine) {
            if (it.extend <= 0.0f) fail(z, "CoinLine with no length (extend)");
            // Coins lie 1.5 apart with one at each end: 94.5 units take exactly 64 coins, 96 would
            // need 65.
            if (it.extend / 1.5f + 1.0f > 64.0f) fail(z, "CoinLine longer than its 64 coins reach");
            // Tests the place of each coin; the small allowance keeps the last one from being lost
            // to float error.
            for (float d = 0.0f; d <= it.extend + 1e-3f; d += 1.5f) {
                eng::Vec3 c = it.position + eng::Vec3(0.0f, 0.0f, d);
                if (int w = inWall(c, 0.3f); w >= 0) {
                    fail(z, fmt::format("coin line runs into the {} at z {:g}",
                                        ItemNameText(p.itemArray[static_cast<size_t>(w)].name), c.z));
                    break;
                }
            }
        }
        bool obstacle = false;
        for (const VolumeDef& v : def.volumes) obstacle |= v.kind == VolumeKind::Obstacle;
        if (obstacle) {
            firstObstacle = std::min(firstObstacle, z);
            // An obstacle's z is taken as its middle, so half its length lies behind it.
            lastObstacleEnd = std::max(lastObstacleEnd, z + def.length * 0.5f);
        }
    }
    // Every list that is played back to back with others keeps its ends clear.
    if (list == PatternList::Running || list == PatternList::Bridge || list == PatternList::Fly || list == PatternList::Shoot) {
        if (firstObstacle < opt.entryClear)
            fail(firstObstacle, fmt::format("obstacle within the first {:g} units: the pattern before may not let the runner react",
                                            opt.entryClear));
        if (lastObstacleEnd > p.length - opt.exitClear)
            fail(lastObstacleEnd, fmt::format("obstacle within the last {:g} units: the pattern after may start too soon",
                                              opt.exitClear));
    }
    // Coin arcs: the jump taken at the arc's start must clear what lies under it at every speed.
    if (running || list == PatternList::Begin || list == PatternList::Shoot) {
        for (size_t i = 0; i < p.itemArray.size(); ++i) {
            const ItemInfo& arc = p.itemArray[i];
            if (arc.name != ItemName::CoinCurve) continue;
            // The speeds come in rising order and the loop stops at the first hit, so the lowest
            // failing speed is the one reported.
            for (float v : speeds) {
                const RunnerFigures& f = opt.figures;
                float L = f.JumpLength(v), h = f.JumpHeight();
                // The press comes the take-off delay before the arc's start.
                float pressDelay = f.takeOffNTime * f.jumpClipLength / f.jumpAnimSpeed;
                ItemPattern one;
                one.length = arc.position.z + L + 3.0f;
                // Gathers the standing obstacles under the arc, from 2 units before it to 1 past
                // the landing and within 1 unit to the side. Movers are left to the search, which
                // knows where they are at each moment.
                for (const ItemInfo& other : p.itemArray) {
                    const ItemDef& s = cat[other.name];
                    if (other.position.z < arc.position.z - 2.0f || other.position.z > arc.position.z + L + 1.0f) continue;
                    if (std::fabs(other.position.x - arc.position.x) > 1.0f) continue;
                    if (s.mover != MoverKind::None) continue;
                    bool solid = false;
                    for (const VolumeDef& vs : s.volumes) solid |= vs.kind == VolumeKind::Obstacle;
                    if (solid) one.itemArray.push_back(other);
                }
                // Simulate that one jump in the arc's lane.
                float t = 0.0f, y = 0.0f, vy = 0.0f, zr = arc.position.z - pressDelay * v;
                bool tookOff = false, hit = false;
                std::string what;
                for (int fr = 0; fr < 400 && !hit; ++fr) {
                    t += f.dt;
                    float nt = t * f.jumpAnimSpeed / f.jumpClipLength;
                    if (!tookOff && nt >= f.takeOffNTime) {
                        tookOff = true;
                        vy = f.jumpUpTime * f.gravity;
                    }
                    if (y > 0.0f || vy > 0.0f) {
                        if (y > 0.0f) vy -= f.gravity * f.dt;
                        y += vy * f.dt;
                    }
                    zr += v * f.dt;
                    // Once landed, the arc is over, and what comes behind it is not its concern.
                    if (tookOff && y <= 0.0f) break;
                    for (const ItemInfo& o : one.itemArray)
                        for (const VolumeDef& vs : cat[o.name].volumes) {
                            if (vs.kind != VolumeKind::Obstacle) continue;
                            eng::Vec3 mn = o.position + vs.center - vs.size * 0.5f, mx = o.position + vs.center + vs.size * 0.5f;
                            if (arc.position.x + f.radius > mn.x && arc.position.x - f.radius < mx.x && y < mx.y &&
                                y + f.height > mn.y && zr + f.radius > mn.z && zr - f.radius < mx.z) {
                                hit = true;
                                what = fmt::format("{} at z {:g}", ItemNameText(o.name), o.position.z);
                            }
                        }
                }
                if (hit) {
                    fail(arc.position.z, fmt::format("coin arc at speed {}: the jump along it (length {:.1f}, height {:.2f}) hits the {}",
                                                     SpeedText(v), L, h, what));
                    break;
                }
            }
            // Coins of the arc inside a wall at the lowest speed (the shortest arc).
            if (!speeds.empty()) {
                float L = opt.figures.JumpLength(*speeds.begin()), h = opt.figures.JumpHeight();
                // Coins stand 0.5 apart until there are 20, then the 20 are spread over the
                // length: 6 units take 13 coins, while 12 units take 20 at a distance of 12 / 19.
                int n = std::min(20, static_cast<int>(L / 0.5f) + 1);
                float s = n == 20 ? L / 19.0f : 0.5f;
                for (int k = 0; k < n; ++k) {
                    float tt = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
                    // A parabola that is 0 at both ends and reaches the full jump height halfway:
                    // at tt 0.5 the bracket is 1. The coins float 0.6 above the runner's path.
                    eng::Vec3 c = arc.position + eng::Vec3(0.0f, 0.6f + h * (4 * tt - 4 * tt * tt), s * static_cast<float>(k));
                    if (int w = inWall(c, 0.3f); w >= 0) {
                        fail(arc.position.z, fmt::format("coin arc passes through the {}",
                                                         ItemNameText(p.itemArray[static_cast<size_t>(w)].name)));
                        break;
                    }
                }
            }
        }
    }
    return out;
}

// ---- search ----

PassResult SearchPass(const ItemPattern& p, const ItemCatalog& cat, PatternList list, float speed, float dogLead,
                      const CheckOptions& opt) {
    // The solids are built anew for each search because their trigger points depend on the speed
    // and the dog lead.
    Searcher s(p, BuildSolids(p, cat, XFactor(list), speed, dogLead), list, speed, opt);
    return s.Run();
}

// ---- levels ----

namespace {
struct TrackHas {
    bool ramps = false, jumpOvers = false, boosts = false, coins = false, shootables = false, targets = false;
};

// Adds to what `h` already holds, so calling it for each pattern of a level tells what the level
// offers as a whole.
void Collect(const ItemPattern& p, const ItemCatalog& cat, TrackHas& h) {
    for (const ItemInfo& it : p.itemArray) {
        const ItemDef& s = cat[it.name];
        for (const VolumeDef& v : s.volumes) {
            h.ramps |= v.kind == VolumeKind::Trick;
            h.jumpOvers |= v.kind == VolumeKind::JumpOver;
        }
        // Just a rolled boost, extend 0, counts as a boost spot; a fixed kind does not help the
        // missions that need one.
        h.boosts |= it.name == ItemName::Boost && it.extend == 0.0f;
        h.coins |= it.name == ItemName::Coin || it.name == ItemName::CoinLine || it.name == ItemName::CoinCurve;
        h.shootables |= s.canBeShoot || it.name == ItemName::Target;
        h.targets |= it.name == ItemName::Target;
    }
}
}  // namespace

std::vector<PatternIssue> CheckLevels(const PatternLibrary& lib, const ItemCatalog& cat,
                                      const std::vector<LevelInfo>& levels) {
    std::vector<PatternIssue> out;
    for (const LevelInfo& l : levels) {
        std::string name = l.level == 0 ? "endless" : fmt::format("level {}", l.level);
        auto fail = [&](std::string why) { out.push_back({name, "", -1.0f, std::move(why), false}); };
        if (l.modes.empty()) fail("its mode list is empty");
        TrackHas has;
        bool tall = false;
        for (int m : l.modes) {
            if (m == 120) tall = true;
            // These modes are accepted even when PatternsOfMode finds nothing for them.
            bool special = m == 100 || m == 110 || m == 120 || m == 1000 || m == 1003;
            auto refs = PatternsOfMode(lib, m);
            if (refs.empty() && !special) {
                fail(fmt::format("mode {} names no pattern", m));
                continue;
            }
            if (m == 100 && refs.empty()) fail("mode 100 (bridge) but the bridge list is empty");
            // Flight ids belong to flying levels and all others to running ones, so a mismatch
            // either way is a fault.
            if (l.flying != (m >= 200 && m <= 298)) fail(fmt::format("mode {} does not fit a {} level", m, l.flying ? "flying" : "running"));
            for (const PatternRef& r : refs) {
                // Building patterns are left out, so a mission cannot count on what lies on or
                // beside the tall building.
                if (r.list == PatternList::BuildingTop || r.list == PatternList::BuildingFall) continue;
                Collect(ListOf(lib, r.list)[static_cast<size_t>(r.index)], cat, has);
            }
        }
        if (l.level == 0) continue;
        for (size_t k = 0; k < 3; ++k) {
            int kind = l.missions[k];
            // Asks whether the track can supply what the mission counts. Kind 1 first checks its
            // piece number and then falls through, because pieces also come from boost spots.
            // Kinds without a case ask nothing of the track.
            switch (kind) {
                case 1:
                    if (l.needs[k] < 9001 || l.needs[k] > 9005) fail(fmt::format("mission {} wants piece {}, not one of 9001 to 9005", k + 1, l.needs[k]));
                    if (l.level == 1) fail("level 1 shows every boost as a timed boost, so pieces cannot be found");
                    [[fallthrough]];
                case 9:
                case 10:
                case 11:
                case 12:
                    if (!has.boosts) fail(fmt::format("mission {} (kind {}) needs boost spots (Boost, extend 0) on its track", k + 1, kind));
                    break;
                case 3:
                    if (!tall) fail(fmt::format("mission {} wants tall buildings but mode 120 is not in the list", k + 1));
                    break;
                case 4:
                    if (!has.ramps) fail(fmt::format("mission {} wants tricks but no pattern of the list has a ramp", k + 1));
                    break;
                case 6:
                    if (!has.coins) fail(fmt::format("mission {} wants coins but the track has none", k + 1));
                    break;
                case 7:
                    if (!has.shootables) fail(fmt::format("mission {} wants targets shot but nothing on the track can be shot", k + 1));
                    break;
                case 14:
                    if (!has.jumpOvers) fail(fmt::format("mission {} wants jumps over obstacles but the track has nothing to jump over", k + 1));
                    break;
                default: break;
            }
        }
    }
    return out;
}

// ---- the whole library ----

bool LibraryReport::ok() const {
    // Warnings do not fail the library, and a report without issues is ok.
    return std::none_of(issues.begin(), issues.end(), [](const PatternIssue& i) { return !i.warning; });
}

LibraryReport CheckLibrary(const PatternLibrary& lib, const ItemCatalog& cat, const std::vector<LevelInfo>& levels,
                           const CheckOptions& opt) {
    LibraryReport rep;
    // One search with its own place for the result, so the threads write to separate objects and
    // need no lock.
    struct Job {
        PatternList list;
        int index;
        float speed, dogLead;
        bool dogs;
        PassResult result;
    };
    std::vector<Job> jobs;
    // Speeds each pattern meets, from every level that lists it.
    std::map<std::pair<int, int>, std::set<float>> speeds;
    std::set<float> allSpeeds;
    for (const LevelInfo& l : levels) {
        std::set<float> v = LevelSpeeds(l, opt.figures.maxSpeed);
        allSpeeds.insert(v.begin(), v.end());
        for (int m : l.modes)
            for (const PatternRef& r : PatternsOfMode(lib, m))
                speeds[{static_cast<int>(r.list), r.index}].insert(v.begin(), v.end());
    }
    // A bonus flight can come in any running run.
    for (size_t i = 0; i < lib.flyBonusModes.size(); ++i)
        speeds[{static_cast<int>(PatternList::FlyBonus), static_cast<int>(i)}] = allSpeeds;
    if (lib.shootMode.itemArray.empty()) rep.issues.push_back({"shoot", "", -1.0f, "the shooting pattern has no items", false});
    for (PatternList l : {PatternList::Begin, PatternList::Shoot, PatternList::Running, PatternList::Bridge, PatternList::Fly,
                          PatternList::FlyBonus, PatternList::BuildingTop, PatternList::BuildingFall}) {
        auto list = ListOf(lib, l);
        for (size_t i = 0; i < list.size(); ++i) {
            const ItemPattern& p = list[i];
            ++rep.patternsChecked;
            auto it = speeds.find({static_cast<int>(l), static_cast<int>(i)});
            std::set<float> used = it == speeds.end() ? std::set<float>{} : it->second;
            // Without a speed the pattern gets no search and no coin arc check, so the warning
            // also tells that these did not happen.
            if (used.empty() && l != PatternList::BuildingTop && l != PatternList::BuildingFall)
                rep.issues.push_back({PatternListText(l), PatternLabel(p, static_cast<int>(i)), -1.0f,
                                      "no level uses this pattern", true});
            auto place = CheckPlacement(p, static_cast<int>(i), cat, l, used, opt);
            rep.issues.insert(rep.issues.end(), place.begin(), place.end());
            if (l == PatternList::BuildingTop || l == PatternList::BuildingFall) continue;
            bool dogs = std::any_of(p.itemArray.begin(), p.itemArray.end(),
                                    [&](const ItemInfo& x) { return cat[x.name].mover == MoverKind::Dog; });
            // Patterns with dogs are searched twice per speed, with a late start of 0.5 s and an
            // early one of 2.5 s; for others the lead has no effect and one value will do. Speeds
            // are added in rising order, which the findings below rely on.
            for (float v : used)
                for (float lead : dogs ? std::vector<float>{0.5f, 2.5f} : std::vector<float>{1.5f})
                    jobs.push_back({l, static_cast<int>(i), v, lead, dogs, {}});
        }
    }
    // Every search on its own thread share; each job only reads the library.
    std::atomic<size_t> nextJob{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread. `jobs` must not grow from here on, or
        // the references into it would break.
        for (size_t j = nextJob++; j < jobs.size(); j = nextJob++) {
            Job& job = jobs[j];
            job.result = SearchPass(ListOf(lib, job.list)[static_cast<size_t>(job.index)], cat, job.list, job.speed,
                                    job.dogLead, opt);
        }
    };
    // The thread count may be reported as 0, hence the lower bound. This thread works as well, so
    // one fewer is started.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned k = 1; k < n; ++k) pool.emplace_back(work);
    work();
    // The results may be read only after every thread has finished.
    for (std::thread& t : pool) t.join();
    rep.runsSearched = static_cast<int>(jobs.size());
    // One finding per pattern: its lowest failing speed, and how many speeds fail.
    std::map<std::pair<int, int>, std::vector<const Job*>> failed;
    for (const Job& job : jobs)
        if (!job.result.clean) failed[{static_cast<int>(job.list), job.index}].push_back(&job);
    for (auto& [key, list] : failed) {
        // The first failed job has the lowest failing speed, since the jobs keep the order they
        // were added in.
        const Job& job = *list.front();
        const PassResult& r = job.result;
        const ItemPattern& p = ListOf(lib, job.list)[static_cast<size_t>(job.index)];
        std::string lanes;
        for (int k = 0; k < 3; ++k)
            if (!(r.cleanLanes & (1 << k))) {
                if (!lanes.empty()) lanes += ", ";
                lanes += k == 0 ? "left" : k == 1 ? "middle" : "right";
            }
        std::string dogText = job.dogs ? fmt::format(", dogs starting {:g} s away", job.dogLead) : "";
        // A set, because a pattern with dogs can fail twice at the same speed and should count
        // once.
        std::set<float> speedsFailing;
        for (const Job* f : list) speedsFailing.insert(f->speed);
        std::string more = speedsFailing.size() > 1 ? fmt::format("; fails at {} of the speeds it is played at", speedsFailing.size()) : "";
        // If every lane gets through with a stumble, the text says that just a clean way is
        // missing; otherwise that there is none.
        rep.issues.push_back({PatternListText(job.list), PatternLabel(p, job.index), r.stuckZ,
                              fmt::format("no {}way through at speed {} entering from the {} lane{}{}{}{}",
                                          r.withStumble ? "clean " : "", SpeedText(job.speed), lanes, dogText,
                                          r.withStumble ? " (only with a stumble)" : "",
                                          r.narrowed ? " (search narrowed)" : "", more),
                              false});
    }
    auto lv = CheckLevels(lib, cat, levels);
    rep.issues.insert(rep.issues.end(), lv.begin(), lv.end());
    return rep;
}
