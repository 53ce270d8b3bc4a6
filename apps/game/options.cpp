// Command line of the game: CLI11 definitions and the checks that run before any output.
#include "apps/game/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A count of frames: plain digits that fit 64 bits. The conversion alone would wrap "-1" round.
CLI::Validator FrameCount() {
    // CLI11 takes an empty string from a validator as acceptance and other text as the error
    // message.
    return CLI::Validator(
        [](std::string& s) -> std::string {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // The empty test is needed because all_of is true for an empty range.
            bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
            // Each test catches its own case: "-1" fails on digits, "18446744073709551616" sets ec
            // because it is one past the 64-bit maximum, and "12x" stops before the end of the
            // text.
            if (!digits || ec != std::errc() || end != s.data() + s.size())
                return "'" + s + "' is not a count of frames from 0 to 18446744073709551615";
            return {};
        },
        "COUNT");
}
}  // namespace

// Fills o and returns -1 when the game should go on, or the exit code when it should stop: 0 after
// help, 2 after bad input. main relies on this by returning at once for values of 0 or more.
// Options that are not given leave their field in o as it was.
int ParseOptions(int argc, char** argv, GameOptions& o) {
    CLI::App app{"Runner: a three-lane running game. Swipe (arrow keys / WASD / mouse drag) to change lane, "
                 "jump and slide; tap (Space / click) to fire the drone."};
    app.add_flag("--headless", o.headless, "Run without a window: fixed frame time, scripted input, silent audio");
    // The number is not checked here, since the scenes are registered later. main refuses an
    // unknown one once the engine exists.
    app.add_option("--scene", o.scene, "Scene to start in: 0 menu, 1 run, 2 loading (100: busy street benchmark, 101: window gallery, 102: model "
                   "gallery, 103: a 3D preview in a window, RUNNER_PREVIEW picks it)");
    // Starting the range at 1 keeps 0 free: ChooseRun reads level 0 as "no level chosen".
    app.add_option("--level", o.level, "Level to run (1 to 99) when starting in the run or loading scene")
        ->check(CLI::Range(1, 99));
    app.add_flag("--endless", o.endless, "Run the endless mode instead of a level");
    // A value of 0 counts as not given: main then runs 600 frames headless, runs a window until it
    // is closed, and takes a screenshot at frame 60.
    app.add_option("--frames", o.frames, "Frames to run, then quit (headless default 600; 0 in a window: until closed)")
        ->check(FrameCount());
    // The callback records that a seed was typed, so that "--seed 0" differs from no seed at all.
    // Without one, main seeds the game from the clock and the bot with 1.
    app.add_option("--seed", o.seed, "Seed of the run's random generator")->each([&](const std::string&) { o.seedGiven = true; });
    app.add_option("--input", o.input, "Replay scripted input from FILE (format in the README)");
    app.add_option("--record", o.record, "Write the input this session receives to FILE, in the same format");
    app.add_option("--trace", o.trace, "Write one JSON line per frame to FILE");
    app.add_option("--ui-dump", o.uiDump,
                   "Write one JSON line per frame to FILE: the current window, the windows that opened it and "
                   "every visible button with its rectangle (for pressing buttons by name with --input)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder for the save file (default: the user's data folder; headless, screenshot and benchmark "
                   "runs use a fresh temporary folder and never touch the player's save)");
    app.add_option("--config-dir", o.configDir,
                   "Folder for the preferences (default: the user's config folder; headless, screenshot and "
                   "benchmark runs use a fresh temporary folder)");
    // The match is exact, so "High" is refused.
    app.add_option("--quality", o.quality, "Quality level: low, medium or high (default: worked out from the machine)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    // The loop in main runs one frame past the screenshot frame: with --frames 30 it goes on until
    // the frame count is 31.
    app.add_option("--screenshot", o.screenshot, "Render --frames frames, write a PNG to FILE and quit");
    // main handles this straight after the path checks and returns, before any folder is chosen or
    // the engine is made.
    app.add_option("--dump-atlas", o.dumpAtlas, "Write the sprite atlas as a PNG to FILE and quit");
    app.add_flag("--benchmark", o.benchmark, "Print frames per second, frame-time median, p95 and p99, and per frame the draw calls, triangles, "
                 "instances and bytes uploaded when the run ends (each frame waits until the one before it is drawn; "
                 "with --json: one JSON object; with --headless: the logic time per frame)");
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 8192));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 8192));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    // main refuses this without --headless. That check is made there, not by the parser.
    app.add_option("--audio-dump", o.audioDump,
                   "Developer: with --headless, write the mixed sound of the run (up to 60 s) to FILE as a "
                   "16-bit mono WAV");
    app.add_flag("--no-death", o.noDeath, "Developer: a death is revived on the spot, so a long run goes on (soak runs)");
    app.add_flag("--no-shadow", o.noShadow, "Developer: the runner casts no shadow (to measure what the shadow costs)");
    // The delimiter splits the list before the check runs, so the validator sees one id at a time:
    // "3,7,100" arrives as "3", "7" and "100".
    app.add_option("--modes", o.modes,
                   "Developer: the track plays these segment ids (comma-separated, e.g. 3,7,100) instead of the level's")
        ->delimiter(',')
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                int id = 0;
                try {
                    size_t used = 0;
                    id = std::stoi(v, &used);
                    // std::stoi stops at the first character that is not part of a number: "7x"
                    // gives 7 with used at 1 of 2 characters, and is refused here.
                    if (used != v.size()) return "not a segment id: " + v;
                } catch (const std::exception&) {
                    // Reached when the text does not start with a number, or when the number does
                    // not fit an int.
                    return "not a segment id: " + v;
                }
                // The ids have gaps, so one range would not do: 98 and 100 pass while 99 and 101
                // are refused, and 298 passes while 299 does not.
                bool ok = (id >= 1 && id <= 98) || id == 100 || id == 110 || id == 120 || (id >= 200 && id <= 298) ||
                          (id >= 1000 && id <= 1003);
                return ok ? std::string() : "not a segment id: " + v;
            },
            "SEGMENT-ID"));
    app.add_flag("--bot", o.bot,
                 "The bot plays the run through touches, as a player would (after the run it taps through the chest "
                 "and the results back to the menu and closes the session a second later; --record keeps what it did)");
    app.add_option("--bot-reaction", o.botReaction, "The bot's reaction time in seconds (default 0.25)")
        ->check(CLI::Range(0.05f, 2.0f));
    app.add_option("--bot-sight", o.botSight, "How far ahead the bot reads the street, in track units (default 70)")
        ->check(CLI::Range(5.0f, 200.0f));
    app.add_flag("--report", o.report,
                 "Level report: the bot plays every level of --levels with seeds 1 to --seeds, one after the other, "
                 "and prints stars, score, coins and deaths per level (headless; exit 1 when a level falls short)");
    // The text is only checked here and stays a string. main splits it into first and last level
    // when it starts the report.
    app.add_option("--levels", o.levels, "Levels of the report: N or A-B (default 1-99)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                int a = 0, b = 0;
                char dash = 0, extra = 0;
                // The last %c exists to catch trailing text. "7" converts 1 item, "3-12" converts
                // 3, and "3-12x" converts 4 and is refused, as is "3-" with 2.
                int n = std::sscanf(v.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
                // The a <= b test turns down a reversed range such as "12-3". With a at least 1
                // and b at most 99, both ends then lie within 1 to 99.
                bool ok = (n == 1 && a >= 1 && a <= 99) || (n == 3 && dash == '-' && a >= 1 && a <= b && b <= 99);
                return ok ? std::string() : "not a level range from 1 to 99: " + v;
            },
            "A-B"));
    app.add_option("--seeds", o.seeds, "Seeds per level in the report (default 5)")->check(CLI::Range(1, 1000));
    app.add_flag("--json", o.json, "The report as one JSON object per line (with --benchmark: the benchmark's figures as one JSON object)");
    // The range starts at 1 because 0 means no soak run, both below and in main.
    app.add_option("--soak", o.soak,
                   "Soak run: the bot plays an endless run for MINUTES of game time (deaths revive), printing frame "
                   "times, pool misses, live objects and resident memory per minute (headless; exit 1 when something grew)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--window", o.window,
                   "Developer, with --scene 101: the window to open with sample data, NAME or NAME:ARG, or a chain of "
                   "pop-ups A>B>C (e.g. SettingWin, DialogWin:NoGem, SkateWin:3, ShopWin:chests, MainStub>SettingWin>DialogWin:NoCoin); a wrong "
                   "name lists the known ones");
    // Only the file's existence is checked here. Its content is read in main, which stops with
    // exit code 2 if that fails.
    app.add_option("--host", o.host,
                   "Play beside a scripted host read from FILE (JSON answers and a rewarded video that ends N frames "
                   "after it starts; every call is logged, see the README) instead of the desktop host")
        ->check(CLI::ExistingFile);
    // Kept as text. main parses it and refuses a malformed time.
    app.add_option("--clock", o.clock,
                   "Developer: the wall clock (chest unlocks, the free chest, the daily task's day, countdowns) starts "
                   "at this local time, \"yyyy-MM-dd HH:mm:ss\", and runs on from there in real time");
    app.get_option("--level")->excludes(app.get_option("--endless"));
    // The bot and a script would both feed touches into the same input system.
    app.get_option("--bot")->excludes(app.get_option("--input"));
    // Report and soak need their own exclusions: they switch the bot on only after parsing, so the
    // rule for --bot does not see them.
    app.get_option("--report")->excludes(app.get_option("--input"));
    app.get_option("--soak")->excludes(app.get_option("--input"));
    app.get_option("--report")->excludes(app.get_option("--soak"));
    app.footer(
        "One game at a time per data folder: a second one on the same folder exits 2.\n"
        "SIGTERM, SIGINT and SIGHUP quit as closing the window does, saving first.\n"
        "Exit codes: 0 done; 1 no window, no screenshot, or (headless) the record was not saved; 2 bad input.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "runner: %s\n", e.what());
        return 2;
    }
    // This depends on the value of --scene and not just its presence, so it is tested after
    // parsing.
    if (!o.window.empty() && o.scene != 101) {
        std::fprintf(stderr, "runner: --window needs --scene 101 (the window gallery)\n");
        return 2;
    }
    // Both runs imply these flags. Headless matters beyond the missing window: it gives the engine
    // its fixed step and makes ChooseFolders use a scratch folder where none is named.
    if (o.report || o.soak > 0) {
        o.bot = true;
        o.headless = true;
    }
    return -1;
}

namespace {
// A folder we may write into: an existing writable folder, or one whose nearest existing
// parent is a writable folder (it is created on first save).
}  // namespace

// Creates nothing, it only asks whether the folder could be used. main's CheckFolders applies the
// same test to the default folders.
bool WritableFolder(const std::string& path) {
    std::error_code ec;
    // Made absolute so that the climb below has parents to visit: a bare "saves" has an empty
    // parent path.
    fs::path p = fs::absolute(path, ec);
    if (ec) return false;
    while (!p.empty() && !fs::exists(p, ec)) p = p.parent_path();
    // If only /home/u exists, /home/u/a/b is judged by /home/u. A path that is a plain file, or
    // runs through one, ends the climb at that file and fails the folder test. Creating an entry
    // in a folder needs both write and search permission.
    return fs::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

namespace {
// Stricter than WritableFolder about missing parents: the file may be absent, but its folder must
// already exist. The file is not opened, so an existing one keeps its content.
bool WritableFile(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec || fs::is_directory(p, ec)) return false;
    // For an existing file its own write permission decides, and the folder is not asked.
    if (fs::exists(p, ec)) return ::access(p.c_str(), W_OK) == 0;
    fs::path dir = p.parent_path();
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}
}  // namespace

// Runs in main before the engine or a window exists, so a bad path stops the session early. An
// empty path means the option was not given and passes. Only the first problem found is put in
// error, which is left alone on success.
bool CheckOptionPaths(const GameOptions& o, std::string& error) {
    if (!o.dataDir.empty() && !WritableFolder(o.dataDir)) {
        error = "data folder '" + o.dataDir + "' cannot be used (not a writable folder)";
        return false;
    }
    if (!o.configDir.empty() && !WritableFolder(o.configDir)) {
        error = "config folder '" + o.configDir + "' cannot be used (not a writable folder)";
        return false;
    }
    // These are the files the session writes. A new output option belongs in this list, or its
    // path would not be checked up front. --input is absent because it is read, and main reports a
    // failure to load it.
    for (const std::string* f : {&o.record, &o.trace, &o.uiDump, &o.screenshot, &o.dumpAtlas, &o.audioDump})
        if (!f->empty() && !WritableFile(*f)) {
            error = "cannot write '" + *f + "'";
            return false;
        }
    return true;
}
