// Levels one after the other for the report, and the soak run: both drive the engine frame by
// frame with the bot as the only input, and read the run's own figures to say what happened.
#include "src/bot/bot_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "src/data/csv_data.h"
#include "src/fsm/state_id.h"
#include "src/items/game_item_manager.h"
#include "src/items/track_events.h"
#include "src/player/player_controller.h"
#include "src/player/player_state.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/save/player_data.h"
#include "src/save/player_data_manager.h"
#include "src/track/building_controller.h"
#include "src/track/scene_manager.h"
#include "src/track/world_shift.h"

namespace {
constexpr int kRunScene = 1;

// The game's tables, or before the first run scene has loaded them, a copy of our own.
const CSVData* ReportTables() {
    if (CSVData::instance) return CSVData::instance;
    static CSVData ownTables;
    if (!ownTables.missionData) {
        bool quiet = eng::Log::SetConsoleQuiet(true);
        ownTables.LoadAll();
        eng::Log::SetConsoleQuiet(quiet);
    }
    return &ownTables;
}

// Flight levels start in the air; the level table says which.
void ChooseRun(int level) {
    bool noDeath = GlobalData::noDeath;
    GlobalData::Reset();
    GlobalData::noDeath = noDeath;
    if (level == 0) {
        GlobalData::startGameMode = GameMode::EndlessMode;
        return;
    }
    GlobalData::SelectedLevelIndex = level;
    GlobalData::startGameMode = GameMode::Running;
    const MissionData* row = ReportTables()->Level(level);
    if (row && row->scene != 1) GlobalData::startGameMode = GameMode::FLy;
}

// The segment under the runner (the last one laid that starts at or behind it) and how far
// into it the runner is.
int ModeAt(float z, float* into = nullptr) {
    const SceneManager* sm = SceneManager::instance;
    if (!sm) return 0;
    for (int i = sm->laidSegments - 1; i >= 0; --i)
        if (const SceneManager::Laid* l = sm->LaidAt(i); l && l->z <= z) {
            if (into) *into = z - l->z;
            return l->mode;
        }
    return 0;
}

double RunZ(const PlayerController& pc) { return pc.transform().position().z + world_shift::OffsetZ(); }

BotDeath DeathHere(const PlayerController& pc) {
    BotDeath d;
    d.mode = ModeAt(pc.transform().position().z, &d.at);
    d.z = RunZ(pc);
    track_events::LastTouch t;
    if (track_events::LastContact(t)) {
        d.item = std::string(ItemNameText(t.kind));
        d.zone = t.zone;
        d.outcome = t.outcome;
    }
    return d;
}

// The record of a player arriving at `level`: every earlier level played with two stars and
// 400 coins a run, spent on the score ladder (the later score missions count on it).
PlayerData ArrivingRecord(int level, const CSVData* tables) {
    constexpr int kStarsPerLevel = 2, kCoinsPerLevel = 400;
    PlayerData d;
    if (level <= 1) return d;
    const int before = level - 1;
    // Every earlier level played with two stars and some 400 coins a run...
    std::vector<int32_t>& stars = d.levelStar();
    if (stars.size() < static_cast<size_t>(before)) stars.resize(static_cast<size_t>(before), 0);
    for (int i = 0; i < before; ++i) stars[static_cast<size_t>(i)] = kStarsPerLevel;
    int starsLeft = kStarsPerLevel * before, coins = kCoinsPerLevel * before;
    // ...spent on the score ladder, five stars and the step's price a step, as its window sells it.
    const std::vector<TaskData>* rows = tables && tables->taskData ? &*tables->taskData : nullptr;
    int step = 0;
    while (rows && step < static_cast<int>(rows->size())) {
        const TaskData& row = (*rows)[static_cast<size_t>(step)];
        if (row.progress >= 100) {
            ++step;
            continue;
        }
        if (starsLeft < 5 || coins < row.price) break;
        starsLeft -= 5;
        coins -= row.price;
        ++step;
    }
    d.currentMissionLevel = step;
    d.starsRemain = starsLeft;
    d.coin = coins;
    return d;
}

// Starts a run of `level` with the record of a player arriving there, the bot attached as the
// only input.
void StartRun(eng::Engine& engine, int level, uint64_t seed) {
    ChooseRun(level);
    // The record lives in a service the first run scene makes: that scene comes first once.
    if (!PlayerDataManager::instance) {
        engine.scenes().LoadScene(kRunScene);
        engine.Step();
    }
    eng::Random::InitState(seed);
    eng::Time::SetTimeScale(1.0f);
    // Each run is judged on its own: nothing the last one earned or saved carries over.
    if (PlayerDataManager::instance)
        PlayerDataManager::instance->playerData = ArrivingRecord(level, ReportTables());
    engine.scenes().LoadScene(kRunScene);
}
}  // namespace

BotRunResult PlayBotRun(eng::Engine& engine, eng::InputSystem& input, const BotSettings& settings, int level,
                        uint64_t seed, float capSeconds) {
    BotSettings s = settings;
    s.seed = settings.seed * 1000003ull + seed;
    RunnerBot bot(s);
    bot.Attach(input);
    StartRun(engine, level, seed);
    BotRunResult r;
    r.level = level;
    r.seed = seed;
    bool wasDead = false;
    float startTime = -1.0f;
    int deadFrames = 0;
    // A level run with no star yet at the cap plays on up to twice as long: a player still
    // running keeps going, and the report's time goes to the runs that have not earned a star.
    const float starCap = level > 0 ? capSeconds * 2.0f : capSeconds;
    const int capFrames = static_cast<int>(starCap * 60.0f) + 1200;  // the opening and banners on top
    for (int f = 0; f < capFrames && !engine.quitRequested(); ++f) {
        engine.Step();
        GameController* gc = GameController::instance;
        PlayerController* pc = gc ? gc->playerController : nullptr;
        if (!gc || !pc) continue;
        if (gc->hasStart && startTime < 0.0f) {
            startTime = eng::Time::time();
            if (gc->playerState) r.multiplier = gc->playerState->multiply();
        }
        bool dead = pc->fsm.CurrentStateID() == StateID::Die;
        if (dead && !wasDead) r.deaths.push_back(DeathHere(*pc));
        if (!dead && wasDead) ++r.revives;
        wasDead = dead;
        deadFrames = dead ? deadFrames + 1 : 0;
        r.distance = RunZ(*pc);
        if (gc->hasFinishedMission) {
            r.end = "won";
            break;
        }
        // A death goes to the revive window, which the bot answers as a player would; the run
        // is over when the results come up (or, with no window to answer, ten seconds on).
        if (gc->hasStopGame || deadFrames > 600) {
            r.end = "died";
            break;
        }
        float played = startTime < 0.0f ? 0.0f : eng::Time::time() - startTime;
        if (played > starCap || (played > capSeconds && gc->GetStars() > 0)) {
            r.end = "time";
            break;
        }
    }
    if (r.end.empty()) r.end = "time";
    if (GameController* gc = GameController::instance) {
        r.stars = gc->GetStars();
        for (const GameMission& m : gc->gameMissions)
            r.missions.push_back({static_cast<int>(m.currentMission), m.numInt, m.ProgressValue()});
        if (gc->playerState) {
            r.score = gc->playerState->score();
            r.coins = gc->playerState->coin();
        }
    }
    r.seconds = startTime < 0.0f ? 0.0f : eng::Time::time() - startTime;
    r.gestures = bot.gesturesSent();
    r.taps = bot.tapsSent();
    r.tilts = bot.tiltsSent();
    input.SetSource(nullptr);
    return r;
}

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1) b = a;
    else if (n != 3 || dash != '-') return false;
    if (a < 1 || b > 99 || a > b) return false;
    first = a;
    last = b;
    return true;
}

namespace {
std::string DeathText(const BotDeath& d) {
    return fmt::format("mode {} {} {}{}", d.mode, d.item.empty() ? "?" : d.item, d.zone.empty() ? "" : d.zone + " ",
                       d.outcome);
}

std::string JsonLine(const BotRunResult& r) {
    std::string deaths;
    for (const BotDeath& d : r.deaths)
        deaths += fmt::format(R"({}{{"mode":{},"item":"{}","zone":"{}","outcome":"{}","z":{:.1f},"at":{:.1f}}})",
                              deaths.empty() ? "" : ",", d.mode, d.item, d.zone, d.outcome, d.z, d.at);
    std::string missions;
    for (const BotRunResult::Mission& m : r.missions)
        missions += fmt::format(R"({}{{"kind":{},"need":{},"got":{}}})", missions.empty() ? "" : ",", m.kind, m.need, m.got);
    return fmt::format(
        R"({{"level":{},"seed":{},"stars":{},"score":{},"coins":{},"distance":{:.1f},"seconds":{:.1f},"gestures":{},"taps":{},"tilts":{},"revives":{},"multiplier":{},"end":"{}","deaths":[{}],"missions":[{}]}})",
        r.level, r.seed, r.stars, r.score, r.coins, r.distance, r.seconds, r.gestures, r.taps, r.tilts, r.revives, r.multiplier,
        r.end, deaths, missions);
}

// Level bands of ten for the difficulty figure.
int Band(int level) { return (level - 1) / 10; }
}  // namespace

int RunLevelReport(eng::Engine& engine, eng::InputSystem& input, const BotSettings& bot, const ReportOptions& o) {
    auto began = std::chrono::steady_clock::now();
    int levelsOk = 0, levels = 0;
    int need = (o.seeds * 4 + 4) / 5;  // 4 of 5, or that share of another count
    struct BandSum {
        int runs = 0, stars = 0, starred = 0, deaths = 0;
        double km = 0.0;
    };
    std::map<int, BandSum> bands;
    if (!o.json)
        std::printf("%-5s %-*s %7s %6s %6s  %s\n", "level", o.seeds * 2 + 1, "stars", "score", "coins", "deaths",
                    "where (segment, item, zone, outcome)");
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        std::vector<BotRunResult> runs;
        for (int seed = 1; seed <= o.seeds; ++seed)
            runs.push_back(PlayBotRun(engine, input, bot, level, static_cast<uint64_t>(seed), o.capSeconds));
        int starred = 0, deaths = 0;
        long long score = 0, coins = 0;
        std::string stars, where;
        BandSum& b = bands[Band(level)];
        for (const BotRunResult& r : runs) {
            starred += r.stars > 0;
            deaths += static_cast<int>(r.deaths.size());
            score += r.score;
            coins += r.coins;
            stars += fmt::format("{}{}", stars.empty() ? "" : " ", r.stars);
            for (const BotDeath& d : r.deaths) where += (where.empty() ? "" : "; ") + DeathText(d);
            ++b.runs;
            b.stars += r.stars;
            b.starred += r.stars > 0;
            b.deaths += static_cast<int>(r.deaths.size());
            b.km += r.distance / 1000.0;
            if (o.json) std::printf("%s\n", JsonLine(r).c_str());
        }
        ++levels;
        levelsOk += starred >= need;
        if (!o.json)
            std::printf("%-5d %-*s %7lld %6lld %6d  %s%s\n", level, o.seeds * 2 + 1, stars.c_str(),
                        score / static_cast<long long>(runs.size()), coins / static_cast<long long>(runs.size()), deaths,
                        where.c_str(), starred >= need ? "" : "  << short of stars");
        std::fflush(stdout);
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    for (auto& [band, s] : bands) {
        double perKm = s.km > 0.0 ? s.deaths / s.km : 0.0;
        if (o.json)
            std::printf(R"({"band":"%d-%d","runs":%d,"starred":%d,"stars":%d,"deaths":%d,"km":%.2f,"deathsPerKm":%.2f})" "\n",
                        band * 10 + 1, std::min(band * 10 + 10, 99), s.runs, s.starred, s.stars, s.deaths, s.km, perKm);
        else
            std::printf("band %2d-%-2d: %3d runs, %3d with a star, %.2f stars a run, %.2f deaths per km\n", band * 10 + 1,
                        std::min(band * 10 + 10, 99), s.runs, s.starred, static_cast<double>(s.stars) / std::max(1, s.runs), perKm);
    }
    bool ok = levelsOk == levels;
    if (o.json)
        std::printf(R"({"summary":{"levels":%d,"levelsWithStars":%d,"seeds":%d,"need":%d,"seconds":%.1f,"ok":%s}})" "\n",
                    levels, levelsOk, o.seeds, need, secs, ok ? "true" : "false");
    else
        std::printf("summary: %d of %d levels got a star on at least %d of %d seeds (%.0f s)%s\n", levelsOk, levels, need,
                    o.seeds, secs, ok ? "" : ": SOME LEVELS FELL SHORT");
    return ok ? 0 : 1;
}

namespace {
long ResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}
}  // namespace

int RunSoak(eng::Engine& engine, eng::InputSystem& input, const BotSettings& settings, int minutes, uint64_t seed) {
    GlobalData::noDeath = true;  // a soak is about time, not about how well the bot plays
    BotSettings s = settings;
    s.seed = settings.seed * 1000003ull + seed;
    RunnerBot bot(s);
    bot.Attach(input);
    StartRun(engine, 0, seed);
    struct Minute {
        double p50, p99, max;
        int misses, live, blocks;
        size_t objects;
        long rssKiB;
        double z;
    };
    std::vector<Minute> mins;
    std::vector<double> frameMs;
    frameMs.reserve(3600);
    std::printf("minute  p50 ms  p99 ms  max ms  pool misses  live items  blocks  objects  resident KiB  deaths  run z\n");
    int deaths = 0;
    for (int m = 0; m < minutes && !engine.quitRequested(); ++m) {
        frameMs.clear();
        for (int f = 0; f < 3600 && !engine.quitRequested(); ++f) {
            auto t0 = std::chrono::steady_clock::now();
            engine.Step();
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // Revived on the spot, a death leaves the run going: the run controller counts them.
        if (GameController::instance) deaths = GameController::instance->timesDied;
        Minute x{};
        x.max = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
        x.p99 = Percentile(frameMs, 0.99);
        x.p50 = Percentile(frameMs, 0.5);
        GameItemManager* items = GameItemManager::instance;
        x.misses = (items ? items->PoolMisses() : 0) + (BuildingController::instance ? BuildingController::instance->PoolMisses() : 0);
        x.live = items ? items->LiveCount() : 0;
        x.blocks = BuildingController::instance ? BuildingController::instance->LaidCount() : 0;
        x.objects = engine.objectCount();
        x.rssKiB = ResidentKiB();
        mins.push_back(x);
        double z = 0.0;
        if (GameController::instance && GameController::instance->playerController) z = RunZ(*GameController::instance->playerController);
        mins.back().z = z;
        std::printf("%6d  %6.3f  %6.3f  %6.2f  %11d  %10d  %6d  %7zu  %12ld  %6d  %5.0f\n", m + 1, x.p50, x.p99, x.max,
                    x.misses, x.live, x.blocks, x.objects, x.rssKiB, deaths, z);
        std::fflush(stdout);
    }
    input.SetSource(nullptr);
    if (mins.empty()) return 0;
    const Minute& first = mins.front();
    const Minute& last = mins.back();
    double rssGrowth = first.rssKiB > 0 ? 100.0 * static_cast<double>(last.rssKiB - first.rssKiB) / static_cast<double>(first.rssKiB) : 0.0;
    size_t peakObjects = 0;
    for (const Minute& x : mins) peakObjects = std::max(peakObjects, x.objects);
    // A runner held in place for a whole minute soaks nothing: that is a finding of its own.
    int stalled = 0;
    for (size_t i = 1; i < mins.size(); ++i) stalled += mins[i].z - mins[i - 1].z < 1.0;
    if (stalled > 0) std::printf("the run stood still for %d of %zu minutes (the runner is held somewhere)\n", stalled, mins.size());
    // Scenery made the first time it is needed (the sky's clouds at the first flight) is no
    // leak: the objects at the end are held against the most seen in the first half.
    size_t earlyObjects = first.objects;
    for (size_t i = 0; i < (mins.size() + 1) / 2; ++i) earlyObjects = std::max(earlyObjects, mins[i].objects);
    bool grew = rssGrowth >= 5.0 || last.misses > 0 || last.objects > earlyObjects || stalled > 0;
    std::printf("summary: %zu minutes, resident %ld -> %ld KiB (%+.1f %% after the first minute), objects %zu -> %zu "
                "(peak %zu), pool misses %d, %d deaths revived: %s\n",
                mins.size(), first.rssKiB, last.rssKiB, rssGrowth, first.objects, last.objects, peakObjects, last.misses,
                deaths, stalled > 0 ? "THE RUN STALLED" : grew ? "SOMETHING GREW" : "nothing grew");
    return grew ? 1 : 0;
}
