// Command-line options of the game executable, parsed and checked before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameOptions {
    bool headless = false;
    int scene = 0;
    uint64_t frames = 0;  // 0: until the window closes (headless: 600)
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string input;
    std::string record;
    std::string trace;
    std::string uiDump;  // per frame: the current window and the visible buttons
    std::string dataDir;
    std::string configDir;
    std::string quality;  // "", "low", "medium", "high"
    std::string screenshot;
    bool benchmark = false;
    std::string dumpAtlas;
    int level = 0;  // 0: not given
    bool endless = false;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::vector<int> modes;  // developer: the track plays this mode list
    bool noDeath = false;    // developer: deaths are revived on the spot
    bool noShadow = false;   // developer: the runner casts no shadow
    std::string audioDump;   // developer: headless mixed sound written as a WAV file
    bool bot = false;        // the bot plays, through touches
    float botReaction = 0.25f;
    float botSight = 70.0f;
    bool report = false;     // the level report (implies --bot, headless)
    std::string levels = "1-99";
    int seeds = 5;
    bool json = false;
    int soak = 0;            // minutes of an endless soak run (implies --bot, headless)
    std::string window;      // developer: the window chain the window gallery opens
    std::string host;        // scripted host answers (JSON); empty: the desktop host
    std::string clock;       // developer: the wall clock starts at this local time ("yyyy-MM-dd HH:mm:ss")
};

// Parses argv. Returns -1 to go on, else the exit code (0 for --help, 2 for bad input) after
// printing help or a one-line error.
int ParseOptions(int argc, char** argv, GameOptions& out);
// Checks files and folders named by the options without writing anything; false with a
// one-line error naming the file or value.
bool CheckOptionPaths(const GameOptions& o, std::string& error);
// An existing writable folder, or one whose nearest existing parent is writable.
bool WritableFolder(const std::string& path);
