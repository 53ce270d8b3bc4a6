// The game executable: parses the command line, sets up the engine and its systems, and runs
// the chosen scene in a window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <stdlib.h>

#include "apps/game/options.h"
#include "engine/audio/audio.h"
#include "engine/core/app_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/platform/platform.h"
#include "src/screens/scenes.h"
#ifdef RUNNER_HAVE_ENG_PHYSICS
#include "engine/physics/physics.h"
#endif
#ifdef RUNNER_HAVE_ENG_ANIM
#include "engine/anim/animation.h"
#endif
#ifdef RUNNER_HAVE_ENG_UI
#include "engine/ui/ui.h"
#endif
#ifdef RUNNER_HAVE_GAME_UI_ART
#include "src/ui/sprite_art.h"
#endif
#ifdef RUNNER_HAVE_GAME_UI_DUMP
#include "src/ui/ui_dump.h"
#endif
#ifdef RUNNER_HAVE_GAME_SOUNDS
#include "src/audio/sound_bank.h"
#endif
#ifdef RUNNER_HAVE_GAME_RUN
#include "src/menus/daily_mission_win.h"
#include "src/player/projector_shadow.h"
#include "src/run/global_data.h"
#include "src/track/data_manager.h"
#include "src/ui/widgets.h"
#endif
#ifdef RUNNER_HAVE_GAME_DATA
#include "src/data/csv_data.h"
#endif
#ifdef RUNNER_HAVE_GAME_SAVE
#include "src/save/data_helper.h"
#endif
#ifdef RUNNER_HAVE_GAME_HOST
#include "src/host/android_controller.h"
#include "src/ui/screen_adaptor.h"
#endif
#ifdef RUNNER_HAVE_GAME_UI_PREVIEWS
#include "src/ui/ui3d_loader.h"
#endif
#ifdef RUNNER_HAVE_GAME_BOT
#include "src/bot/bot_session.h"
#include "src/bot/runner_bot.h"
#endif
#include <csignal>

namespace {
int Fail(const std::string& msg) {
    std::fprintf(stderr, "runner: %s\n", msg.c_str());
    return 2;
}

int NoWindow(const std::string& why) {
    std::fprintf(stderr, "runner: no window can be opened (%s); to play without a display run: runner --headless --frames 600 [--input FILE]\n",
                 why.c_str());
    return 1;
}

// The run settings a level card or the endless button would leave for the run scene.
void ChooseRun(const GameOptions& o) {
#ifdef RUNNER_HAVE_GAME_RUN
    DataManager::commandLineModes = o.modes;
    GlobalData::noDeath = o.noDeath;
    ProjectorShadow::switchedOff = o.noShadow;
    if (!o.endless && o.level == 0) return;  // the run's own defaults
    if (o.endless) {
        GlobalData::startGameMode = GameMode::EndlessMode;
        return;
    }
    int level = o.level;
    GlobalData::SelectedLevelIndex = level;
    GlobalData::startGameMode = GameMode::Running;
#ifdef RUNNER_HAVE_GAME_DATA
    // Flight levels start in the air. The tables read here are the ones the game plays on.
    auto tables = std::make_unique<CSVData>();
    if (tables->LoadAll() > 0)
        if (const MissionData* m = tables->Level(level); m && m->scene != 1) GlobalData::startGameMode = GameMode::FLy;
    CSVData::KeepPreloaded(std::move(tables));
#endif
#else
    (void)o;
#endif
}

// A folder of this session's own, removed when the session ends.
class ScratchFolder {
public:
    bool Make(std::string& error) {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-session-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a temporary folder in " + std::filesystem::temp_directory_path().string();
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Headless, screenshot and benchmark runs and the window gallery are not a player playing: unless a folder is named,
// they keep a fresh record and preferences in a scratch folder and never touch the player's.
bool ChooseFolders(const GameOptions& o, ScratchFolder& scratch, std::string& error) {
    bool playerSession = !o.headless && o.screenshot.empty() && !o.benchmark && o.scene != kWindowGalleryScene;
    if (!playerSession && (o.dataDir.empty() || o.configDir.empty()) && !scratch.Make(error)) return false;
    if (!o.dataDir.empty())
        eng::Application::SetPersistentDataPath(o.dataDir);
    else if (!playerSession)
        eng::Application::SetPersistentDataPath(scratch.path() + "/data");
    if (!o.configDir.empty())
        eng::Application::SetConfigPath(o.configDir);
    else if (!playerSession)
        eng::Application::SetConfigPath(scratch.path() + "/config");
    return true;
}

// The folders the session will use, checked before anything is shown: the defaults as
// strictly as the ones named on the command line.
bool CheckFolders(std::string& error) {
    struct Folder {
        const std::string& path;
        const char* kind;
        const char* option;
    } folders[] = {{eng::Application::persistentDataPath(), "data", "--data-dir"},
                   {eng::Application::configPath(), "config", "--config-dir"}};
    for (const Folder& f : folders) {
        if (f.path.empty()) {
            error = std::string("no home folder is known for the ") + f.kind + " folder; name one with " + f.option;
            return false;
        }
        if (!WritableFolder(f.path)) {
            error = std::string(f.kind) + " folder '" + f.path + "' cannot be used (not a writable folder)";
            return false;
        }
    }
    return true;
}

// SIGTERM, SIGINT and SIGHUP (a desktop session ending, Ctrl-C) close the game as the window's
// close button does: at the end of the frame, through the normal save.
volatile std::sig_atomic_t quitSignal = 0;
void OnQuitSignal(int sig) {
    quitSignal = sig;
}
void CatchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Systems every scene relies on; they live as long as the engine.
struct Systems {
    explicit Systems(eng::Engine& e) : input(e), mixer(e) {}
    eng::InputSystem input;
    eng::AudioMixer mixer;
#ifdef RUNNER_HAVE_ENG_PHYSICS
    eng::PhysicsWorld physics{eng::Engine::Current()};
#endif
#ifdef RUNNER_HAVE_ENG_ANIM
    eng::AnimationSystem animation{eng::Engine::Current()};
#endif
#ifdef RUNNER_HAVE_ENG_UI
    eng::UISystem ui{eng::Engine::Current()};  // after input: it reads touches
#endif
};

// Art and sounds made in code: drawn and synthesised on other threads while the folders, the
// engine, the window and the first scene are set up, and waited for only when a sprite or a
// sound is first asked for. Where no thread can be started (the browser build) they are made
// at that moment.
std::launch AsyncOrLater() {
    return eng::CanStartThreads() ? std::launch::async : std::launch::deferred;
}
struct BuiltInContent {
#if defined(RUNNER_HAVE_ENG_UI) && defined(RUNNER_HAVE_GAME_UI_ART)
    std::future<std::shared_ptr<eng::Atlas>> atlas = std::async(AsyncOrLater(), BuildSpriteAtlas);
#endif
#ifdef RUNNER_HAVE_GAME_SOUNDS
    std::future<std::vector<std::shared_ptr<eng::AudioClip>>> sounds = std::async(AsyncOrLater(), SynthesizeAllClips);
#endif
};

void LoadBuiltInContent(BuiltInContent& c, Systems& s) {
#if defined(RUNNER_HAVE_ENG_UI) && defined(RUNNER_HAVE_GAME_UI_ART)
    s.ui.SetAtlas([atlas = c.atlas.share()] { return atlas.get(); });
    eng::ui::RegisterLayoutLoader();
#endif
#ifdef RUNNER_HAVE_GAME_SOUNDS
    RegisterSoundClipsWhenAsked([sounds = c.sounds.share()] { return sounds.get(); });
#endif
#ifdef RUNNER_HAVE_GAME_HOST
    RegisterScreenAdaptors();
#endif
#ifdef RUNNER_HAVE_GAME_UI_PREVIEWS
    RegisterPreviewComponents();
#endif
    (void)c;
    (void)s;
}
}  // namespace

int main(int argc, char** argv) {
    GameOptions o;
    if (int rc = ParseOptions(argc, argv, o); rc >= 0) return rc;
    std::string err;
    if (!CheckOptionPaths(o, err)) return Fail(err);
#ifdef RUNNER_HAVE_GAME_UI_ART
    if (!o.dumpAtlas.empty()) {
        if (!DumpAtlasPng(o.dumpAtlas)) return Fail("cannot write '" + o.dumpAtlas + "'");
        std::printf("runner: sprite atlas written to %s\n", o.dumpAtlas.c_str());
        return 0;
    }
#endif
    BuiltInContent content;
    eng::InputScript script;
    if (!o.input.empty() && !script.Load(o.input, err, o.width, o.height)) return Fail(err);

    ScratchFolder scratch;
    if (!ChooseFolders(o, scratch, err) || !CheckFolders(err)) return Fail(err);
#ifdef RUNNER_HAVE_GAME_SAVE
    // One game per data folder: a second one would lose the first one's saves.
    DataFolderLock dataLock;
    if (!eng::Application::EnsureFolder(eng::Application::persistentDataPath()) ||
        !dataLock.Acquire(DataHelper::FilePath(), 0.0, err))
        return Fail(err.empty() ? "cannot create the data folder " + eng::Application::persistentDataPath() : err);
#endif
    eng::Application::SetQualityOverride(o.quality);
#ifdef RUNNER_HAVE_GAME_HOST
    // The host the game runs beside: a scripted one when named, else the desktop player's, which
    // keeps its login days in this session's data folder.
    if (!o.host.empty()) {
        auto scripted = ScriptedHost::Load(o.host, err);
        if (!scripted) return Fail(err);
        AndroidController::SetHost(std::move(scripted));
    } else {
        AndroidController::SetHost(std::make_unique<DesktopHost>(eng::Application::persistentDataPath()));
    }
#endif

#ifdef RUNNER_HAVE_GAME_RUN
    if (!o.clock.empty()) {
        std::time_t start = 0;
        if (!DailyMissionWin::ParseTime(o.clock, start)) return Fail("--clock wants a local time \"yyyy-MM-dd HH:mm:ss\", not \"" + o.clock + "\"");
        // The set moment, then on in real time (a chest's countdown still runs down).
        auto begun = std::chrono::steady_clock::now();
        CountDownLabel::nowOverride = [start, begun] {
            return CountDownLabel::Clock::from_time_t(start) +
                   std::chrono::duration_cast<CountDownLabel::Clock::duration>(std::chrono::steady_clock::now() - begun);
        };
    }
#else
    if (!o.clock.empty()) return Fail("--clock needs the game's run library, which this build leaves out");
#endif
    eng::EngineConfig cfg;
    cfg.fixedStep = o.headless;
    eng::Engine engine(cfg);
    RegisterGameScenes(engine);
    if (!o.window.empty() && !SetGalleryWindow(o.window, err)) return Fail(err);
    if (!engine.scenes().IsRegistered(o.scene))
        return Fail("unknown scene " + std::to_string(o.scene) + " (scenes: 0 menu, 1 run, 2 loading)");

    Systems systems(engine);
    eng::PlatformConfig pc;
    pc.width = o.width;
    pc.height = o.height;
    pc.fullscreen = o.fullscreen;
    pc.screenshotPath = o.screenshot;
    pc.screenshotFrame = o.frames ? o.frames : 60;
    pc.benchmark = o.benchmark;
    pc.benchmarkJson = o.benchmark && o.json;
    pc.benchmarkFrames = o.frames;
    pc.frames = o.frames;
    std::unique_ptr<eng::Platform> platform;
    if (!o.headless) {
        platform = eng::MakeWebPlatform(engine, systems.input, systems.mixer);  // in a browser build
        if (!platform) platform = eng::MakeDesktopPlatform(engine, systems.input, systems.mixer);
        if (!platform || !platform->Open(pc, err)) return NoWindow(platform ? err : "this build has no desktop backend");
    } else {
        if (!o.screenshot.empty()) return Fail("--screenshot needs a window (drop --headless; SDL_VIDEODRIVER=offscreen works without a display)");
        platform = eng::MakeHeadlessPlatform(engine, systems.input, systems.mixer);
        if (!platform->Open(pc, err)) return Fail(err);
    }

    LoadBuiltInContent(content, systems);
    eng::Random::InitState(o.seedGiven ? o.seed : ClockSeed());
    ChooseRun(o);
    if (!o.input.empty()) {
#ifdef RUNNER_HAVE_ENG_UI
        // "press <name>" finds the button as the last frame drew it.
        script.SetButtonLocator([&systems](const std::string& name, eng::Vec2& at, std::string& why) {
            return systems.ui.LocateButton(name, at, why);
        });
#endif
        script.Attach(systems.input, engine);
    }
    eng::InputRecorder recorder;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record)) return Fail("cannot write '" + o.record + "'");
        recorder.Attach(systems.input);
        recorder.AttachClock(engine);
    }
    if (!o.trace.empty()) {
        auto trace = std::make_unique<eng::TraceWriter>();
        if (!trace->Open(o.trace)) return Fail("cannot write '" + o.trace + "'");
        engine.SetTrace(std::move(trace));
    }

#ifdef RUNNER_HAVE_GAME_UI_DUMP
    std::unique_ptr<UiDumpWriter> uiDump;
    if (!o.uiDump.empty()) {
        uiDump = std::make_unique<UiDumpWriter>(engine, systems.ui);  // after the UI: it reads the frame's draw
        if (!uiDump->Open(o.uiDump)) return Fail("cannot write '" + o.uiDump + "'");
    }
#else
    if (!o.uiDump.empty()) return Fail("--ui-dump needs the game's UI, which this build leaves out");
#endif

    if (!o.audioDump.empty()) {
        if (!o.headless) return Fail("--audio-dump needs --headless (a window sends its sound to the device)");
        systems.mixer.CaptureSeconds(60.0f);
    }

    CatchQuitSignals();  // after the platform, which may have set its own
#ifdef RUNNER_HAVE_GAME_BOT
    BotSettings botSettings;
    botSettings.reaction = o.botReaction;
    botSettings.viewAhead = o.botSight;
    botSettings.seed = o.seedGiven ? o.seed : 1;
    if (o.report || o.soak > 0) {
        if (!platform->Ready(err)) return NoWindow(err);
        int rc = 0;
        if (o.report) {
            ReportOptions ro;
            ParseLevelRange(o.levels, ro.firstLevel, ro.lastLevel);
            ro.seeds = o.seeds;
            ro.json = o.json;
            rc = RunLevelReport(engine, systems.input, botSettings, ro);
        } else {
            rc = RunSoak(engine, systems.input, botSettings, o.soak, o.seedGiven ? o.seed : 1);
        }
        engine.Quit();
        engine.Shutdown();
        return rc;
    }
    std::unique_ptr<RunnerBot> bot;
    if (o.bot) {
        botSettings.quitAtEnd = true;
        bot = std::make_unique<RunnerBot>(botSettings);
        bot->Attach(systems.input);
    }
#endif
    engine.scenes().LoadScene(o.scene);
    if (!platform->Ready(err)) return NoWindow(err);  // the renderer started while the scene was built
    uint64_t frames = o.frames ? o.frames : (o.headless ? 600 : 0);
    if (!o.screenshot.empty()) frames = pc.screenshotFrame + 1;
    while (!engine.quitRequested() && !quitSignal && (frames == 0 || engine.time().frameCount < frames)) {
        engine.Step();
        eng::AwaitNextFrame();  // a browser draws and takes input between frames
    }
    if (quitSignal) eng::Log::Info("Quit on signal {}", static_cast<int>(quitSignal));
    engine.Quit();
    engine.Shutdown();  // while the systems the components talk to are still there
    if (!o.audioDump.empty()) {
        if (!eng::WriteWav(o.audioDump, systems.mixer.captured(), systems.mixer.outputRate()))
            return Fail("cannot write '" + o.audioDump + "'");
        eng::Log::Info("Sound of the run written to {}", o.audioDump);
    }
    if (!o.screenshot.empty() && !std::filesystem::exists(o.screenshot)) {
        std::fprintf(stderr, "runner: the screenshot could not be written to '%s'\n", o.screenshot.c_str());
        return 1;
    }
    if (o.headless)
        std::printf("runner: %llu frames of scene %d (%s) headless, %.2f s of game time, seed %llu\n",
                    static_cast<unsigned long long>(engine.time().frameCount), engine.scenes().activeSceneIndex(),
                    engine.scenes().activeSceneName().c_str(), engine.time().time,
                    static_cast<unsigned long long>(eng::Random::seed()));
#ifdef RUNNER_HAVE_GAME_SAVE
    // A headless run is a bot's or a test's: a record that was not saved must not pass as success.
    const std::string& unsaved = DataHelper::savingOffReason().empty() ? DataHelper::lastSaveError()
                                                                       : DataHelper::savingOffReason();
    if (o.headless && !unsaved.empty()) {
        std::fprintf(stderr, "runner: the record was not saved: %s\n", unsaved.c_str());
        return 1;
    }
#endif
    return 0;
}
