// Logging sinks: console (stderr) and the capture stack used by tests.
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
// The captures are plain pointers, not owned: each LogCapture enters itself on construction and
// leaves in its destructor.
struct LogState {
    bool quiet = false;
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<LogCapture*> captures;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Captures are served before the console filter, so neither quiet nor consoleLevel hides a
    // line from them. Each keeps its own copy, since the view need not outlive the call.
    for (LogCapture* c : s.captures) c->lines.push_back({level, std::string(text)});
    if (!s.quiet && level >= s.consoleLevel)
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

bool Log::SetConsoleQuiet(bool quiet) {
    bool old = State().quiet;
    State().quiet = quiet;
    return old;
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Erased by value, not popped from the back, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    // Level and text must match in the same line. An empty fragment matches every line of that
    // level.
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}
size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace eng
