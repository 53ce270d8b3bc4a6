// The pattern tool's judge: runs a model of the runner through a segment pattern at a given
// speed and searches for a way through with lane changes, jumps and slides, against the same
// trigger volumes and contact rules the game uses. Also checks where items sit, that coin arcs
// follow a real jump, and that each level's list can give its missions.
#pragma once

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "src/items/item_catalog.h"
#include "src/track/item_pattern.h"

class CSVData;
struct MissionData;

// The runner's figures the search uses. Defaults are the game's; FromGame reads the real ones
// from the controller and a clip set.
struct RunnerFigures {
    float radius = 0.3f;           // capsule
    float height = 1.6f;
    float laneOffset = 1.8f;       // ground lanes at -1.8, 0, 1.8
    float laneRate = 10.0f;        // x eases to the lane by rate * dt per frame
    float sideLockTime = 0.2f;     // a lane change takes the next gesture after this long
    float sideBufferTime = 0.1f;   // ... or after this long when the gesture waits in the buffer
    float jumpUpTime = 0.37f;
    float gravity = 20.0f;
    float jumpAnimSpeed = 1.0f;    // jump clip speed: clip up-time over jumpUpTime
    float jumpClipLength = 1.0f;
    float takeOffNTime = 0.1f;     // normalised clip time of the take-off
    std::vector<std::pair<float, float>> jumpCurve;  // extra height over the clip's normalised time
    float slideClipLength = 1.1f;
    float slideDownStart = 4.0f / 33.0f;  // normalised: low from here...
    float slideDownEnd = 22.0f / 33.0f;   // ...to here (safe under Obstacle_Roll)
    float slideEndTime = 0.8f;            // the slide hands back to running
    std::array<float, 4> trickLength{10.0837f, 11.277f, 14.241f, 17.894f};
    std::array<float, 4> trickTime{0.9f, 1.0f, 1.2f, 1.4f};  // the runner stands in the trick clip
    float maxSpeed = 20.0f;
    float dt = 1.0f / 60.0f;
    int decisionFrames = 3;  // the model may act every this many frames (0.05 s)

    float JumpHeight() const { return jumpUpTime * jumpUpTime * gravity * 0.5f; }
    float JumpLength(float speed) const { return jumpUpTime * 2.0f * speed; }
    // The controller's defaults and the clip set at `animPath` (relative to the content
    // folder); false with `error` when the clip set or jump curve cannot be read.
    static bool FromGame(const std::string& animPath, RunnerFigures& out, std::string& error);
};

// Which list a pattern comes from; decides the x factor and the way it is judged.
enum class PatternList { Running, Fly, FlyBonus, Bridge, BuildingTop, BuildingFall, Begin, Shoot };
const char* PatternListText(PatternList l);  // "running", "fly", ... (file stems)
bool PatternListFromText(const std::string& s, PatternList& out);

// One finding of the check.
struct PatternIssue {
    std::string list;     // "running", or "level 7" for level findings
    std::string pattern;  // "3 (name)" or ""
    float z = 0.0f;       // pattern z (or -1 when none applies)
    std::string reason;
    bool warning = false;
};

struct CheckOptions {
    RunnerFigures figures;
    float laneTolerance = 0.05f;  // x may stray this far beyond ±1.8
    float entryClear = 10.0f;     // patterns played back to back: no obstacle before this z...
    float exitClear = 5.0f;       // ...nor within this of the end, so any two can follow each other
    bool wantPath = false;        // keep the gestures of one way through (slower)
};

// Whether the runner gets through `p` at `speed` from every lane it may enter in. With
// `dogLead` the dogs start when the runner is that many seconds away (0.5 to 2.5).
struct PassResult {
    bool clean = false;         // every entry lane has a way without a stumble
    bool withStumble = false;   // every entry lane has a way if one stumble is allowed
    int cleanLanes = 0;         // bit mask of entry lanes with a clean way
    float stuckZ = -1.0f;       // furthest z the best failing entry got to
    int peakWays = 0;           // most states followed at once
    bool narrowed = false;      // the search had to drop ways (a failure may then be the search's)
    std::vector<std::string> path;  // one clean way from the middle lane, as gestures by z
};
PassResult SearchPass(const ItemPattern& p, const ItemCatalog& cat, PatternList list, float speed, float dogLead,
                      const CheckOptions& opt);

// Placement findings of one pattern (no search): lanes, z range, movers, coins in walls, arcs.
std::vector<PatternIssue> CheckPlacement(const ItemPattern& p, int index, const ItemCatalog& cat, PatternList list,
                                         const std::set<float>& speeds, const CheckOptions& opt);

// A level as the sequencer plays it.
struct LevelInfo {
    int level = 0;       // 1-based; 0 = the endless run
    bool flying = false;
    std::vector<int> modes;
    float basicSpeed = 9.0f;
    std::array<int, 3> missions{};
    std::array<int, 3> needs{};
};
// Levels of the mission table plus the endless run (level 0) at its start speed.
std::vector<LevelInfo> ReadLevels(const CSVData& data, float endlessSpeed);
// Speeds a level is played at: its basic speed, then +1 every 30 s up to the top speed
// (flying levels keep their speed).
std::set<float> LevelSpeeds(const LevelInfo& l, float maxSpeed);

// A pattern of the library by mode id; null for ids without a pattern of their own.
struct PatternRef {
    PatternList list;
    int index;
};
std::vector<PatternRef> PatternsOfMode(const PatternLibrary& lib, int mode);
std::span<const ItemPattern> ListOf(const PatternLibrary& lib, PatternList l);
// The factor the runtime stretches x by for this list.
float XFactor(PatternList l);

// Per level: the list names existing patterns, and every mission can be done on its track.
std::vector<PatternIssue> CheckLevels(const PatternLibrary& lib, const ItemCatalog& cat,
                                      const std::vector<LevelInfo>& levels);

// The whole check: placement, the search at every speed each pattern is used at (dogs at both
// extremes of their start), and the levels.
struct LibraryReport {
    std::vector<PatternIssue> issues;
    int patternsChecked = 0;
    int runsSearched = 0;
    bool ok() const;
};
LibraryReport CheckLibrary(const PatternLibrary& lib, const ItemCatalog& cat, const std::vector<LevelInfo>& levels,
                           const CheckOptions& opt);
