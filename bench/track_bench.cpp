// The track under load: a long endless run headless with random swipes, the full track laid
// and recycled (patterns, items, blocks). Prints per simulated minute the run frame's median
// and 99th percentile, heap allocations per frame, pool misses, live items and objects, and a
// summary that says whether anything grew. The runner is revived at once whenever it dies.
//
//   build/release/bench/track_bench [MINUTES] [SEED]     (default 10 minutes, seed 7)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "alloc_counter.h"
#include "engine/anim/animation.h"
#include "engine/core/app_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "src/fsm/state_id.h"
#include "src/items/game_item_manager.h"
#include "src/player/player_controller.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_scene.h"
#include "src/track/building_controller.h"
#include "src/track/scene_manager.h"
#include "src/track/world_shift.h"

namespace {
// One row of the report. The times and allocations cover the minute's 3,600 frames, while the
// counts are read once at its end.
struct Minute {
    double median = 0, p99 = 0, allocsPerFrame = 0;
    int misses = 0, live = 0, blocks = 0;
    size_t objects = 0;
};

// Partly reorders v in place, which is cheaper than a full sort but loses the frame order. The
// index is q times the size, cut down and capped at the last element: for 3,600 frames the median
// is v[1800] and the 99th percentile v[3564]. An empty list gives 0.
double Percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0.0;
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}
}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so the report has at least one row
    // when the summary calls front() and back().
    int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
    eng::Log::SetConsoleQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "runner-track-bench").string();
    std::filesystem::create_directories(dir);
    eng::Application::SetPersistentDataPath(dir);
    eng::Application::SetConfigPath(dir);
    // Seeded before the scene is loaded, so the draws made while building it follow the seed as
    // well.
    eng::Random::InitState(seed);
    GlobalData::startGameMode = GameMode::EndlessMode;
    // Declared outside the block below, so it outlives the engine and its lines can be printed
    // once everything in there has been destroyed.
    eng::LogCapture log;  // pool warnings are reported at the end
    {
        // The engine comes first because locals are destroyed in reverse order: the systems hold a
        // reference to it, and AnimationSystem, for one, removes itself from it in its destructor.
        eng::Engine engine;
        eng::InputSystem input{engine};
        eng::PhysicsWorld physics{engine};
        eng::AnimationSystem animation{engine};
        engine.scenes().Register(1, "Game", BuildRunScene);
        engine.scenes().LoadScene(1);
        // Stops at the first frame on which the run has started and gives up after 900; the test
        // below tells the two apart.
        for (int i = 0; i < 900 && !(GameController::instance && GameController::instance->hasStart); ++i) engine.Step();
        GameController* gc = GameController::instance;
        if (!gc || !gc->hasStart) {
            std::fprintf(stderr, "track_bench: the run did not start\n");
            return 1;
        }
        eng::Rng swipes(seed * 31 + 1);  // the player's hand, apart from the run's draws
        std::vector<std::pair<int, eng::InputEvent>> pending;
        pending.reserve(64);
        std::vector<double> times;
        // Room for a whole minute. clear() keeps the capacity, so push_back on this list never
        // allocates inside the frame loop.
        times.reserve(3600);
        std::vector<Minute> report;
        int deaths = 0, nextGesture = 40, dieFrames = 0, reported = 0, lastEvent = 0;
        long long allocatingFrames = 0;  // frames that allocated at all (deaths, chests, boost timers)
        const eng::Gesture::Kind kinds[] = {eng::Gesture::Kind::SwipeLeft, eng::Gesture::Kind::SwipeRight,
                                            eng::Gesture::Kind::SwipeUp, eng::Gesture::Kind::SwipeDown};
        for (int m = 0; m < minutes; ++m) {
            times.clear();
            uint64_t stepAllocs = 0;  // only the frames', not the bench's own gesture lists
            for (int f = 0; f < 3600; ++f) {
                if (--nextGesture <= 0 && pending.empty()) {
                    pending = eng::Gesture::Expand(kinds[swipes.Range(0, 4)], 0, 720, 1280);
                    for (auto& p : pending) p.first += f;
                    nextGesture = swipes.Range(25, 90);
                }
                // The index moves on only when nothing was erased, because erasing slides the next
                // event into the same place. Events due on the same frame are pushed in their
                // listed order.
                for (size_t i = 0; i < pending.size();)
                    if (pending[i].first <= f) {
                        input.Push(pending[i].second);
                        pending.erase(pending.begin() + static_cast<long>(i));
                    } else {
                        ++i;
                    }
                uint64_t a0 = bench::AllocCount();
                auto t0 = std::chrono::steady_clock::now();
                engine.Step();
                times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
                // Read after times.push_back, which adds nothing to the count because its space
                // was reserved; the difference is therefore the Step's own allocations.
                uint64_t made = bench::AllocCount() - a0;
                stepAllocs += made;
                allocatingFrames += made ? 1 : 0;
                // With TRACK_BENCH_WHO set, the first 20 allocating frames are described. The
                // order of the tests matters: reported goes up only for frames that allocated
                // while the variable was set. "quiet" is the number of frames since the runner was
                // last seen in the Die state.
                if (made && getenv("TRACK_BENCH_WHO") && reported++ < 20)
                    std::printf("frame %d allocated %llu: state %s, mode %d, quiet %d\n", m * 3600 + f,
                                static_cast<unsigned long long>(made), ToString(gc->playerController->fsm.CurrentStateID()),
                                SceneManager::instance ? SceneManager::instance->currentMode : -1, m * 3600 + f - lastEvent);
                if (gc->playerController->fsm.CurrentStateID() == StateID::Die) lastEvent = m * 3600 + f;
                // dieFrames goes up once per frame spent in Die, and the 31st such frame triggers
                // the revival, which leaves the death some frames to play out.
                if (gc->playerController->fsm.CurrentStateID() == StateID::Die && ++dieFrames > 30) {
                    dieFrames = 0;
                    ++deaths;
                    gc->Revive();
                }
            }
            Minute r;
            r.allocsPerFrame = static_cast<double>(stepAllocs) / 3600.0;
            r.median = Percentile(times, 0.5);
            r.p99 = Percentile(times, 0.99);
            r.misses = GameItemManager::instance->PoolMisses() + BuildingController::instance->PoolMisses();
            r.live = GameItemManager::instance->LiveCount();
            r.blocks = BuildingController::instance->LaidCount();
            r.objects = engine.objectCount();
            report.push_back(r);
            // Local z alone is not the distance run, because the world gets shifted; adding the
            // offset gives the running total.
            std::printf("minute %2d: frame median %6.1f us, p99 %6.1f us, %.3f allocs/frame, pool misses %d, live items %d, "
                        "blocks %d, objects %zu, run z %.0f (local z %.0f)\n",
                        m + 1, r.median, r.p99, r.allocsPerFrame, r.misses, r.live, r.blocks, r.objects,
                        gc->playerController->transform().position().z + world_shift::OffsetZ(),
                        gc->playerController->transform().position().z);
        }
        double worstMedian = 0, worstAllocs = 0;
        std::vector<double> medians;
        // A one-minute run skips this loop, leaves medians empty and so reports 0 for the steady
        // figures.
        for (size_t i = 1; i < report.size(); ++i) {  // the first minute includes the start
            worstMedian = std::max(worstMedian, report[i].median);
            worstAllocs = std::max(worstAllocs, report[i].allocsPerFrame);
            medians.push_back(report[i].median);
        }
        double typical = Percentile(medians, 0.5);
        // Objects are compared between the end of the first minute and the end of the last, so the
        // build-up during the start does not count as growth. After a single minute both rows are
        // the same, and only pool misses can set this.
        bool grew = report.back().objects > report.front().objects || report.back().misses != 0;
        std::printf("summary: %d minutes, %d deaths revived, steady frame median %.1f us (worst minute %.1f), worst steady "
                    "allocs/frame %.3f (%lld of %d frames allocated), pool misses %d, objects %zu -> %zu: %s\n",
                    minutes, deaths, typical, worstMedian, worstAllocs, allocatingFrames, minutes * 3600, report.back().misses,
                    report.front().objects, report.back().objects, grew ? "SOMETHING GREW" : "flat");
    }
    for (const auto& line : log.lines)
        if (line.level != eng::LogLevel::Info) std::printf("logged: %s\n", line.text.c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
