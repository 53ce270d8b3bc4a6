// What the bot is for beyond a single run: playing levels one after the other in one process
// for the level report, and a long endless soak run that watches for growth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/bot/runner_bot.h"

namespace eng {
class Engine;
class InputSystem;
}  // namespace eng

// One death: where on the track and at what.
struct BotDeath {
    int mode = 0;         // segment id the runner was on
    std::string item;     // kind touched ("Barrier1")
    std::string zone;     // where it was touched ("mid-low-front"); empty in flight
    std::string outcome;  // what the touch did ("HitOb", "Bump" for a second stumble)
    double z = 0.0;       // run distance
    float at = 0.0f;      // how far into its segment (the pattern's own z)
};

struct BotRunResult {
    int level = 0;  // 0: endless
    uint64_t seed = 0;
    int stars = 0;
    int score = 0;
    int coins = 0;
    double distance = 0.0;  // units run
    float seconds = 0.0f;   // game time from the start of the run
    int gestures = 0;
    int taps = 0;           // on the revive window
    int tilts = 0;          // leans of the phone down a tower's face
    int revives = 0;        // deaths the run came back from (the revive window or a lesson)
    int multiplier = 1;     // the score multiplier the run started with (the record's ladder)
    struct Mission {
        int kind = 0, need = 0, got = 0;  // the mission's kind, its target and the count reached
    };
    std::vector<Mission> missions;
    std::string end;        // "won", "died" (the results after a death), "time"
    std::vector<BotDeath> deaths;
};

struct ReportOptions {
    int firstLevel = 1;
    int lastLevel = 99;
    int seeds = 5;
    bool json = false;
    float capSeconds = 150.0f;  // a run still going after this long ends as "time" (twice as long without a star)
};

// Plays one level (0: endless) with the bot from a fresh record: loads the run scene, steps
// until the run is won, the results come up after a death the bot could not revive from (it
// answers the revive window as a player would: a free revive, the run's reserve life, no gems)
// or `capSeconds` of game time have passed (a level run without a star yet: twice that).
BotRunResult PlayBotRun(eng::Engine& engine, eng::InputSystem& input, const BotSettings& bot, int level,
                        uint64_t seed, float capSeconds);

// The level report: every level of the range with seeds 1..K, a table (or JSON lines) on
// stdout and a summary. Returns 0 when every level reached a star on at least 4 of 5 seeds
// (that share of the seeds), else 1.
int RunLevelReport(eng::Engine& engine, eng::InputSystem& input, const BotSettings& bot, const ReportOptions& o);

// The soak: an endless bot run of `minutes` of game time (deaths revive on the spot) with a line
// per simulated minute and a summary of what grew. Returns 0 when nothing grew.
int RunSoak(eng::Engine& engine, eng::InputSystem& input, const BotSettings& bot, int minutes, uint64_t seed);

// "3-7" or "12" into a range; false on anything else or outside 1..99.
bool ParseLevelRange(const std::string& text, int& first, int& last);
