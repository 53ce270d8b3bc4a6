// The save inspector: prints a save file as JSON and writes one from JSON.
#pragma once

#include <iosfwd>

// Runs "runner-save" with its arguments; returns the exit code (0 done, 2 bad arguments or files).
int RunSaveTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
