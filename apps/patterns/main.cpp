// runner-patterns: proves every pattern of the library passable at the speeds it is played at,
// draws a pattern or a level's track as a PNG, and prints counts and difficulty per pattern.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "src/data/csv_data.h"
#include "src/items/item_catalog.h"
#include "src/track/item_pattern.h"
#include "src/track/pattern_check.h"
#include "src/track/pattern_draw.h"
#include "src/track/pattern_stats.h"

namespace {
// Exit code for arguments that cannot be used. Content that fails to load, a pattern that fails
// its check and a PNG that cannot be written end with 1 instead, so a script can tell the cases
// apart.
constexpr int kBadArgument = 2;
// Serves twice: LoadAll hands it to ReadLevels, and LowestSpeed falls back on it for patterns that
// no level lists.
constexpr float kEndlessStartSpeed = 9.0f;  // GameController::SetupMode

// Filled once by LoadAll and then shared by every command. The two figure sets stay separate
// because a pattern has to be searched with each of them.
struct Loaded {
    PatternLibrary lib;
    ItemCatalog cat;
    CSVData data;
    std::vector<LevelInfo> levels;
    RunnerFigures figures;       // skateboard: the board most runs start on
    RunnerFigures hoverFigures;  // the hoverboard's clips take off and duck a frame later
};

// Everything the commands read from the content folder; false after printing why.
bool LoadAll(Loaded& l) {
    std::string error;
    if (!LoadItemCatalog(l.cat, error)) {
        std::fprintf(stderr, "runner-patterns: %s\n", error.c_str());
        return false;
    }
    // The pattern library reports a list of errors and all of them are printed, so several broken
    // patterns can be mended after one run. The other loaders here give a single message.
    std::vector<std::string> errors;
    if (!l.lib.Load(errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "runner-patterns: %s\n", e.c_str());
        return false;
    }
    std::string failure;
    l.data.missionData = MissionData::LoadData(&failure);
    if (!l.data.missionData) {
        std::fprintf(stderr, "runner-patterns: mission table: %s\n", failure.c_str());
        return false;
    }
    l.data.endlessModeData = EndlessModeData::LoadData(&failure);
    if (!l.data.endlessModeData) {
        std::fprintf(stderr, "runner-patterns: endless table: %s\n", failure.c_str());
        return false;
    }
    // Has to follow both table loads above, since ReadLevels takes its levels from l.data. The
    // levels in turn give LowestSpeed its speeds.
    l.levels = ReadLevels(l.data, kEndlessStartSpeed);
    if (!RunnerFigures::FromGame("anim/skateboard.json", l.figures, error) ||
        !RunnerFigures::FromGame("anim/hoverboard.json", l.hoverFigures, error)) {
        std::fprintf(stderr, "runner-patterns: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The lowest speed a pattern is played at (the endless start speed when no level lists it).
float LowestSpeed(const Loaded& l, PatternList list, int index) {
    // 1e9 stands for "not found yet", and the test against 1e8 below recognises it. A pattern used
    // by levels with basic speeds 12 and 10 gives 10; one that no level uses gives 9.
    float v = 1e9f;
    for (const LevelInfo& lv : l.levels)
        for (int m : lv.modes)
            for (const PatternRef& r : PatternsOfMode(l.lib, m))
                if (r.list == list && r.index == index) v = std::min(v, lv.basicSpeed);
    return v < 1e8f ? v : kEndlessStartSpeed;
}

// Turns a 0-based index into the mode number shown to the user: the first running pattern is 1,
// the third fly pattern is 2 + 200 = 202. Begin and Shoot have one number whatever the index. 0
// means the list has no mode numbers, and callers must test for it before printing.
int ModeIdOf(PatternList l, int index) {
    switch (l) {
        case PatternList::Running: return index + 1;
        case PatternList::Fly: return index + 200;
        case PatternList::Begin: return 1001;
        case PatternList::Shoot: return 1002;
        default: return 0;
    }
}

// Pattern `pattern` (1-based) of the list named `listName`; null, said on stderr, when there is none.
const ItemPattern* FindPattern(Loaded& l, const std::string& listName, int pattern, PatternList& pl) {
    // Also sets pl, which the callers need afterwards for LowestSpeed, ModeIdOf and XFactor. It
    // may be relied on only when the result is not null.
    if (!PatternListFromText(listName, pl)) {
        std::fprintf(stderr, "runner-patterns: --list: no list named \"%s\"\n", listName.c_str());
        return nullptr;
    }
    auto list = ListOf(l.lib, pl);
    // The test for less than 1 comes first, so a negative number never reaches the cast to size_t,
    // where it would turn into a huge value. 0, the default when --pattern is left out, is refused
    // here too.
    if (pattern < 1 || static_cast<size_t>(pattern) > list.size()) {
        std::fprintf(stderr, "runner-patterns: --pattern: %s has patterns 1 to %zu\n", listName.c_str(), list.size());
        return nullptr;
    }
    return &list[static_cast<size_t>(pattern - 1)];
}

// One pattern at one speed, with the way found (for tuning a pattern).
int CheckOne(Loaded& l, const std::string& listName, int pattern, float speed, float dogLead, bool hoverboard) {
    // Returns 0 only for a clean way. A pattern that can be passed just with a stumble gives 1,
    // like one that cannot be passed at all.
    PatternList pl;
    const ItemPattern* found = FindPattern(l, listName, pattern, pl);
    if (!found) return kBadArgument;
    CheckOptions opt;
    opt.figures = hoverboard ? l.hoverFigures : l.figures;
    opt.wantPath = true;
    const ItemPattern& p = *found;
    // 0 means that no speed was given. LowestSpeed counts from 0 while the command line counts
    // from 1, hence the minus one.
    if (speed <= 0.0f) speed = LowestSpeed(l, pl, pattern - 1);
    PassResult r = SearchPass(p, l.cat, pl, speed, dogLead, opt);
    // cleanLanes is a bit set with 1 for L, 2 for M and 4 for R: a value of 5 prints as "L-R",
    // meaning the middle entry lane has no clean way.
    std::printf("%s %d (%s) at speed %g: %s (entry lanes with a clean way: %s%s%s)%s\n", listName.c_str(), pattern,
                p.name.c_str(), static_cast<double>(speed), r.clean ? "passable" : r.withStumble ? "only with a stumble" : "NOT passable",
                r.cleanLanes & 1 ? "L" : "-", r.cleanLanes & 2 ? "M" : "-", r.cleanLanes & 4 ? "R" : "-",
                r.narrowed ? " [search narrowed]" : "");
    std::printf("  at most %d ways followed at once\n", r.peakWays);
    if (!r.clean) std::printf("  stuck at z %.1f\n", static_cast<double>(r.stuckZ));
    for (const std::string& g : r.path) std::printf("  %s\n", g.c_str());
    return r.clean ? 0 : 1;
}

// Searches the whole library once per board, merges the findings into one report, prints them and
// then decides the exit code. Warnings are counted but do not make the check fail.
int Check(Loaded& l, bool verbose) {
    CheckOptions opt;
    opt.figures = l.figures;
    LibraryReport rep = CheckLibrary(l.lib, l.cat, l.levels, opt);
    // Both boards' clip sets: a finding only the hoverboard has is named so.
    CheckOptions hover = opt;
    hover.figures = l.hoverFigures;
    LibraryReport hrep = CheckLibrary(l.lib, l.cat, l.levels, hover);
    // Searches add up over both passes. patternsChecked is left as the first pass counted it,
    // because the second pass goes through the same library again.
    rep.runsSearched += hrep.runsSearched;
    for (PatternIssue& i : hrep.issues) {
        // z is not compared, so the same reason at another place in the same pattern counts as
        // already reported. The comparison must use the bare reason, which is why the hoverboard
        // prefix is added only afterwards.
        bool same = std::any_of(rep.issues.begin(), rep.issues.end(), [&](const PatternIssue& o) {
            return o.list == i.list && o.pattern == i.pattern && o.reason == i.reason;
        });
        if (same) continue;
        i.reason = "on the hoverboard: " + i.reason;
        rep.issues.push_back(i);
    }
    int failures = 0, warnings = 0;
    for (const PatternIssue& i : rep.issues) {
        // A finding without a pattern is labelled by its list text alone.
        std::string where = i.pattern.empty() ? i.list : fmt::format("{} pattern {}", i.list, i.pattern);
        // A negative z means the finding has no position, while 0 is a real one and prints as " z
        // 0.0".
        std::string z = i.z >= 0.0f ? fmt::format(" z {:.1f}", i.z) : "";
        std::fprintf(i.warning ? stdout : stderr, "%s: %s%s: %s\n", i.warning ? "warning" : "FAIL", where.c_str(), z.c_str(),
                     i.reason.c_str());
        (i.warning ? warnings : failures)++;
    }
    // Runs before the failure count is looked at, so the ways are printed even when the check is
    // going to return 1. opt still holds the skateboard figures, and 1.5 is the same dog lead that
    // --dog-lead defaults to.
    if (verbose) {
        // One way through each running pattern at its lowest speed, from the middle lane.
        opt.wantPath = true;
        auto list = ListOf(l.lib, PatternList::Running);
        for (size_t i = 0; i < list.size(); ++i) {
            float v = LowestSpeed(l, PatternList::Running, static_cast<int>(i));
            PassResult r = SearchPass(list[i], l.cat, PatternList::Running, v, 1.5f, opt);
            std::printf("running %zu (%s) at speed %g:", i + 1, list[i].name.c_str(), static_cast<double>(v));
            for (const std::string& g : r.path) std::printf(" [%s]", g.c_str());
            std::printf("\n");
        }
    }
    if (failures) {
        std::fprintf(stderr, "%d failure(s), %d warning(s) in %d patterns\n", failures, warnings, rep.patternsChecked);
        return 1;
    }
    std::printf("all %d patterns passable on both boards at every speed they are played at (%d searches), %zu levels complete, %d warning(s)\n",
                rep.patternsChecked, rep.runsSearched, l.levels.size(), warnings);
    return 0;
}

// Draws either a level's track or a single pattern. Each branch fills segs, opt.speed and
// opt.title, and the drawing and writing at the end are common to both. A level of 0 or more wins
// over listName and pattern.
int Draw(Loaded& l, const std::string& listName, int pattern, int level, unsigned seed, int draws, float speed,
         const std::string& out, float span) {
    std::vector<DrawSegment> segs;
    DrawOptions opt;
    opt.columnSpan = span;
    if (level >= 0) {
        const LevelInfo* lv = nullptr;
        for (const LevelInfo& x : l.levels)
            if (x.level == level) lv = &x;
        if (!lv) {
            std::fprintf(stderr, "runner-patterns: no level %d\n", level);
            return kBadArgument;
        }
        std::string error;
        if (!LevelSegments(l.lib, *lv, seed, draws, segs, error)) {
            std::fprintf(stderr, "runner-patterns: level %d: %s\n", level, error.c_str());
            return 1;
        }
        // A speed given by the user wins; otherwise the level's own basic speed is used, not the
        // lowest over all levels as for a single pattern.
        opt.speed = speed > 0.0f ? speed : lv->basicSpeed;
        // The seed is named only where random picks shape the track, which is level 0 and levels
        // above 5. Level 7 with seed 3 ends in ", seed 3", while level 4 shows no seed.
        opt.title = fmt::format("{} at speed {:g}{}", level == 0 ? std::string("endless") : fmt::format("level {}", level),
                                opt.speed, level == 0 || level > 5 ? fmt::format(", seed {}", seed) : "");
    } else {
        PatternList pl;
        const ItemPattern* found = FindPattern(l, listName, pattern, pl);
        if (!found) return kBadArgument;
        const ItemPattern& p = *found;
        segs.push_back({&p, 0.0f, p.length, 1.0f, fmt::format("{} {}", listName, pattern)});
        opt.speed = speed > 0.0f ? speed : LowestSpeed(l, pl, pattern - 1);
        int id = ModeIdOf(pl, pattern - 1);
        opt.title = fmt::format("{} {}{} \"{}\", length {:g}, arcs at speed {:g}{}", listName, pattern,
                                id ? fmt::format(" (mode {})", id) : "", p.name, p.length, opt.speed,
                                XFactor(pl) != 1.0f ? "; x stretched 2.22 in the game" : "");
    }
    Picture pic = DrawTrack(segs, l.cat, opt);
    if (!pic.WritePng(out)) {
        std::fprintf(stderr, "runner-patterns: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), pic.width, pic.height);
    return 0;
}

// Prints one row per pattern, list by list in the fixed order below. An empty `only` selects all
// lists.
int Stats(Loaded& l, const std::string& only) {
    std::printf("%-12s %5s %-22s %6s %5s %5s %6s %7s  %s\n", "list", "id", "name", "length", "rows", "full", "gap s",
                "diffic.", "items");
    for (PatternList pl : {PatternList::Begin, PatternList::Shoot, PatternList::Running, PatternList::Bridge, PatternList::Fly,
                           PatternList::FlyBonus, PatternList::BuildingTop, PatternList::BuildingFall}) {
        if (!only.empty() && only != PatternListText(pl)) continue;
        auto list = ListOf(l.lib, pl);
        for (size_t i = 0; i < list.size(); ++i) {
            const ItemPattern& p = list[i];
            // Each pattern is measured at its own lowest speed, so the gap times and difficulties
            // of two rows may belong to different speeds.
            PatternStats s = ComputeStats(p, l.cat, LowestSpeed(l, pl, static_cast<int>(i)), XFactor(pl));
            std::string items;
            for (auto& [k, n] : s.counts) items += fmt::format("{}{} {}", items.empty() ? "" : ", ", k, n);
            int id = ModeIdOf(pl, static_cast<int>(i));
            // The id column shows the mode number where there is one, else the 1-based position:
            // the third fly pattern shows 202, the third bridge pattern 3. Names are cut to 22
            // characters because the width in the format pads but does not shorten.
            std::printf("%-12s %5s %-22s %6g %5d %5d %6.2f %7.1f  %s; %d coins\n", PatternListText(pl),
                        id ? std::to_string(id).c_str() : std::to_string(i + 1).c_str(), p.name.substr(0, 22).c_str(),
                        static_cast<double>(p.length), s.rows, s.fullRows, static_cast<double>(s.minGapTime),
                        static_cast<double>(s.difficulty), items.c_str(), s.coins);
        }
    }
    return 0;
}
}  // namespace

// Declares the options, parses and checks them, then points the program at the content folder,
// loads everything and runs one command. Bad arguments are thus reported before any content is
// read.
int main(int argc, char** argv) {
    CLI::App app{"Checks, draws and measures the track's segment patterns."};
    // Exactly one command must be given, which is why the last line of main can run Stats without
    // asking whether it was parsed.
    app.require_subcommand(1);
    std::string content;
    app.add_option("--content", content, "content folder holding patterns/, track/, anim/ and Assets/csv (default: the game's own)");
    bool verbose = false;
    CLI::App* check = app.add_subcommand("check", "prove every pattern passable and every level's missions possible");
    check->add_flag("-v,--verbose", verbose, "also print one way through each running pattern");
    // Empty means the whole library is checked; a name switches to the search of one pattern. It
    // is kept apart from draw's listName, which has a default and so could not show whether the
    // user gave a list.
    std::string checkList;
    int checkPattern = 0;
    float checkSpeed = 0.0f, dogLead = 1.5f;
    check->add_option("--list", checkList, "search only this list's --pattern and print the way found");
    check->add_option("--pattern", checkPattern, "1-based pattern for --list");
    check->add_option("--speed", checkSpeed, "speed for --list (default: the lowest it is played at)");
    bool hoverboard = false;
    check->add_flag("--hoverboard", hoverboard, "for --list: the hoverboard's clip set instead of the skateboard's");
    check->add_option("--dog-lead", dogLead, "seconds ahead of the runner the dogs start, 0.5 to 2.5, for --list")->capture_default_str();
    CLI::App* draw = app.add_subcommand("draw", "write a top-down PNG of one pattern or of a level's track");
    std::string listName = "running", out = "pattern.png";
    // level starts at -1 because 0 already means the endless run. A pattern of 0 can mean "not
    // given" since patterns count from 1.
    int pattern = 0, level = -1, draws = 12;
    unsigned seed = 1;
    float speed = 0.0f, span = 300.0f;
    draw->add_option("--list", listName, "pattern list: running, fly, fly_bonus, bridge, building_top, building_fall, begin, shoot")
        ->capture_default_str();
    draw->add_option("--pattern", pattern, "1-based pattern of the list");
    draw->add_option("--level", level, "draw level N's track instead (0 = the endless run)");
    draw->add_option("--seed", seed, "random seed for the picks of level 6 and up and the endless run")->capture_default_str();
    draw->add_option("--draws", draws, "random picks drawn for level 6 and up and the endless run")->capture_default_str();
    draw->add_option("--speed", speed, "speed the coin arcs are drawn for (default: the lowest the pattern is played at)");
    draw->add_option("--span", span, "track units per picture column")->capture_default_str();
    draw->add_option("-o,--out", out, "PNG file to write")->capture_default_str();
    CLI::App* stats = app.add_subcommand("stats", "print counts by kind and the difficulty figure of each pattern");
    std::string only;
    stats->add_option("--list", only, "only this list");
    try {
        app.parse(argc, argv);
        // These checks sit inside the try so that their errors reach the same handler as CLI11's
        // own and end with the same one-line message and exit code.
        if (check->parsed() && (dogLead < 0.5f || dogLead > 2.5f)) throw CLI::ValidationError("--dog-lead", "must be 0.5 to 2.5");
        // The full check takes neither value, so without this test they would be ignored without a
        // word.
        if (check->parsed() && checkList.empty() && (checkPattern != 0 || checkSpeed != 0.0f))
            throw CLI::ValidationError("check", "--pattern and --speed go with --list");
        if (draw->parsed() && level < 0 && pattern == 0) throw CLI::ValidationError("draw", "needs --pattern N or --level N");
        if (draw->parsed() && (span < 20.0f || span > 5000.0f)) throw CLI::ValidationError("--span", "must be 20 to 5000");
        if (draw->parsed() && (draws < 1 || draws > 200)) throw CLI::ValidationError("--draws", "must be 1 to 200");
    } catch (const CLI::ParseError& e) {
        // --help also arrives as an exception, but with exit code 0; app.exit prints the help
        // text. Real errors return kBadArgument instead of CLI11's own codes.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "runner-patterns: %s\n", e.what());
        return kBadArgument;
    }
    if (!content.empty()) {
        std::error_code ec;
        // The error_code form returns false for a path that cannot be examined, where the plain
        // form would throw.
        if (!std::filesystem::is_directory(content, ec)) {
            std::fprintf(stderr, "runner-patterns: --content: not a folder: %s\n", content.c_str());
            return kBadArgument;
        }
        // Must come before LoadAll, which reads from the content folder.
        eng::Application::SetContentPath(content);
    }
    eng::Log::SetConsoleQuiet(true);
    Loaded l;
    if (!LoadAll(l)) return 1;
    // Has to be tested before the plain check below, because check->parsed() is true for both.
    if (check->parsed() && !checkList.empty()) return CheckOne(l, checkList, checkPattern, checkSpeed, dogLead, hoverboard);
    if (check->parsed()) return Check(l, verbose);
    if (draw->parsed()) return Draw(l, listName, pattern, level, seed, draws, speed, out, span);
    return Stats(l, only);
}
