// Logging: three levels, a console sink, and a capture sink that tests read back.
//
//   eng::Log::Info("Loaded {} rows", n);
//   eng::LogCapture cap;  // while alive, lines are also kept in cap.lines
//   EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "no such path"));
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
// Writes one line at the given level to every sink.
void Write(LogLevel level, std::string_view text);
// Silences the console sink (capture sinks still receive lines); returns the old value.
bool SetConsoleQuiet(bool quiet);
// Lowest level that reaches the console.
void SetConsoleLevel(LogLevel level);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }
}  // namespace Log

// Keeps every line logged while it lives. Captures nest; each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when a line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    // True when any line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    // Number of lines at `level`.
    size_t Count(LogLevel level) const;
    void Clear() { lines.clear(); }

    std::vector<LogLine> lines;
};

}  // namespace eng
