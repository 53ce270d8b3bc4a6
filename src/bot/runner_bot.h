// The bot: plays a run the way a person does. Each frame it looks at what is on screen (the
// live track items ahead, how they move, the runner's lane and whether it is in the air), plans
// a few gestures ahead with a small model of the runner, and sends them as touches through the
// input system's script hook after a human reaction delay. It never calls game code to move
// the runner: what it sends is what `--record` writes and `--input` replays.
//
//   RunnerBot bot(BotSettings{});
//   bot.Attach(input);          // the bot is now the input's event source
//   ... engine.Step() ...
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "src/items/item_catalog.h"
#include "src/player/jump_curve.h"
#include "src/track/pattern_check.h"

class WindowBase;

struct BotSettings {
    float reaction = 0.25f;  // seconds from seeing something to the finger moving
    float jitter = 0.04f;    // each gesture starts up to this much earlier or later, at random
    float viewAhead = 70.0f; // how far ahead along the track the bot reads the street
    uint64_t seed = 1;       // the bot's own generator: the run's stays untouched
    bool quitAtEnd = false;  // close the session (through the input) once the run is over
};

class RunnerBot {
public:
    explicit RunnerBot(const BotSettings& s);

    // Makes the bot the input system's event source (in place of a script).
    void Attach(eng::InputSystem& input);
    // One frame: hands due touches to the input and, when free, plans the next gestures.
    void Frame(uint64_t frame, eng::InputSystem& input);
    // Ends the session through the input, as closing the window would (next frame).
    void Quit() { quitAsked_ = true; }
    // Forgets plans and sight (a new run in the same process).
    void Reset();

    int gesturesSent() const { return gestures_; }
    int tapsSent() const { return taps_; }
    int tiltsSent() const { return tilts_; }
    const BotSettings& settings() const { return settings_; }

    // Gestures the planner can make.
    enum class Move { Left, Right, Up, Down };
    // What the runner is doing, as its motion shows.
    enum class Phase { Run, Side, Jump, Slide };
    // Where the runner is: on the street, on a tower's roof (lanes locked), in the sky.
    enum class Ground { Street, Roof, Sky };

    // What the bot sees of one obstacle volume, in world units, and how fast it comes closer.
    struct Seen {
        eng::Vec3 min{0.0f}, max{0.0f};
        float vz = 0.0f;  // along z (negative: coming at the runner)
        float vx = 0.0f;  // across (dogs)
        // A vehicle or missile waiting to start: it stands until `startIn` seconds from now,
        // then comes at `vzLater`.
        float startIn = 0.0f, vzLater = 0.0f;
        float Dz(float t) const { return vz * t + (t > startIn ? vzLater * (t - startIn) : 0.0f); }
        ObstacleType type = ObstacleType::Obstacle;  // decides what a touch does, by zone
    };
    struct Goody {
        eng::Vec3 at{0.0f};
        float worth = 1.0f;
        bool needsJump = false;  // a jump-over volume: worth only when jumped
        bool trick = false;      // a ramp: running onto it starts a trick
    };

private:
    struct Planned {
        uint64_t frame;
        eng::InputEvent ev;
    };
    struct Step {
        Move move;
        float at;  // seconds from now the message reaches the runner
    };
    struct Outcome {
        float crashAt = 1e9f;  // seconds until the first touch, 1e9 when none
        float worth = 0.0f;    // coins, pickups and mission moves collected on the way
        int bumps = 0;         // stumbles on the way (a second one within 10 s crashes)
        int lane = 1;          // the lane it ends in
        int hit = -1;          // the seen volume it crashed into
    };

    void Look();
    void LookItems();
    bool RunIsOver();
    // The revive window: a free revive tapped, the reserve life waited for, else closed.
    void Windows(uint64_t frame);
    // The chest window and the results after a run: closed, and back to the menu.
    void AfterRun(uint64_t frame);
    void Tap(uint64_t frame, eng::Vec2 at, float delaySeconds);
    // The tower's fall: steered by tilting the phone toward a free column.
    void PlanFall(uint64_t frame);
    void Tilt(uint64_t frame, float x, float delaySeconds);
    Outcome SimulateSky(const Step* steps, int count, float horizon) const;
    void Plan(uint64_t frame);
    // In the sky: lane changes only, one or two at once.
    void PlanSky(uint64_t frame);
    // On the street and the roof: a search that mends each crash of a plan with a further
    // gesture, the plan kept while it holds; only its first gesture is sent, the rest replanned.
    void PlanStreet(uint64_t frame);
    // When each thing seen can meet the runner: computed once a look, so a plan's frames test
    // only what is near them.
    void Prepare();
    Outcome Simulate(const Step* steps, int count, float horizon) const;
    void Send(uint64_t frame, Move m, float delaySeconds);
    uint64_t Send(uint64_t frame, eng::Gesture::Kind kind, float delaySeconds);  // the first touch's frame
    // Taps when a target stands in reach in the runner's lane and the drone can fire.
    void Aim(uint64_t frame);
    float MissionWorth(Move m) const;

    BotSettings settings_;
    eng::Rng rng_;
    std::vector<Planned> out_;
    // Gestures sent and not yet read by the game: a plan starts from them.
    struct Pending {
        Move move;
        uint64_t lands;  // the frame whose update reads the swipe
    };
    std::vector<Pending> pending_;
    // The rest of the plan last chosen, by the frame each gesture is to land in.
    std::vector<Pending> kept_;
    float keptCrashFrame_ = 0.0f;  // the frame its first crash was foreseen in, when it was chosen
    // Windows of time (seconds from now) in which a seen volume or a goody can touch the runner.
    struct Window {
        float from, to;
        int index;
    };
    std::vector<Window> seenWin_, goodyWin_;
    std::vector<Seen> seen_;
    std::vector<Goody> goodies_;
    struct Track {
        const void* item;
        float z, x;
    };
    std::vector<Track> lastSeen_, nowSeen_;
    uint64_t busyUntil_ = 0;
    bool calm_ = false;  // staying put is clear for the whole plan ahead (a tap may wait on nothing)
    int gestures_ = 0;
    uint64_t frame_ = 0;
    int taps_ = 0;
    int tilts_ = 0;
    uint64_t windowSeen_ = 0;   // the frame the revive window was first seen in this showing
    bool windowTapped_ = false;
    // After the run: the chest window closed, then the results' way back to the menu taken.
    uint64_t afterSeen_ = 0;
    const WindowBase* afterWin_ = nullptr;  // the window that was up then
    bool afterTapped_ = false;
    bool leftResults_ = false;  // the results' menu button was tapped
    int menuFrames_ = 0;        // frames the menu has been up since
    float tiltX_ = 0.0f;        // where the last tilt sent steers the fall to
    bool tilted_ = false;       // the phone is not held flat
    bool quitAsked_ = false;
    bool quitSent_ = false;

    // The runner as seen this frame.
    struct Runner {
        bool live = false;
        bool grounded = true;
        Phase phase = Phase::Run;
        bool sideLeft = false;
        int phaseFrames = 0;      // frames the runner has been in its phase
        bool tookOff = false;     // a jump already off the ground
        bool hover = false;       // on the hoverboard (its clips take off a frame later)
        bool shaken = false;      // stumbled less than 10 s ago: the next stumble is a fall
        bool hasHeld = false;     // a swipe the runner keeps for the end of its move
        Move held = Move::Up;
        eng::Vec3 pos{0.0f};
        float y = 0.0f;           // over the ground, without the jump clip's lift
        float vy = 0.0f;
        float groundY = 0.0f;
        float speed = 0.0f;
        int lane = 1;  // 0 left, 1 middle, 2 right
        bool wantsJumps = false, wantsJumpOvers = false, wantsTricks = false;
        Ground ground = Ground::Street;
        eng::Vec3 boxMin{0.0f}, boxMax{0.0f};  // the runner's body about its position (sky and fall)
        bool falling = false;     // down the tower's face
        float fallPerFrame = 0.0f;
        float dt = 1.0f / 60.0f;  // game time of a frame (the fall is slowed)
    } me_;
    int overFrames_ = 0;
    float lastY_ = 0.0f;
    int lastState_ = -1;
    float stateStart_ = -1.0f;
    float lastNTime_ = 0.0f;  // the runner's clip a frame ago, normalised
    // How the runner moves, read once from the game's clip sets (skateboard, hoverboard).
    bool figuresRead_ = false;
    RunnerFigures figures_[2];
    JumpCurve curves_[2];
    const RunnerFigures& Fig() const { return figures_[me_.hover ? 1 : 0]; }
    const JumpCurve& Curve() const { return curves_[me_.hover ? 1 : 0]; }
};
