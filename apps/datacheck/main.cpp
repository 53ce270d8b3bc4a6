// runner-datacheck: loads the fourteen tables, reports row counts and broken content rules,
// or dumps one table as JSON.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/datacheck/table_json.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "src/data/content_rules.h"
#include "src/data/csv_data.h"

namespace {
// Exit code for bad input, kept apart from 1, which means a table failed to load or broke a rule.
// Dump also uses it as its "no table matched yet" marker, so a matched table must set the result
// to something else.
constexpr int kBadArgument = 2;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "mission", "mission.csv" and "MissionData" all name the level table; case does not matter.
bool NamesTable(const TableInfo& info, const std::string& wanted) {
    std::string stem = std::filesystem::path(std::string(info.path)).stem().string();
    std::string w = Lower(wanted);
    return w == Lower(stem) || w == Lower(stem + ".csv") || w == Lower(info.typeName);
}

// Lines the reader logged as unknown columns during one table's load.
int ReportUnboundColumns(const eng::LogCapture& capture, const TableInfo& info) {
    int count = 0;
    for (const eng::LogLine& line : capture.lines) {
        // The marker is 15 characters long, its leading space included, so cutting 15 from the end
        // below leaves just the column name. If the reader's wording changes, both the text and
        // the number must follow.
        if (line.text.ends_with(" no such field!")) {
            std::fprintf(stderr, "%s: column \"%s\" names no field\n", std::string(info.path).c_str(),
                         line.text.substr(0, line.text.size() - 15).c_str());
            ++count;
        }
    }
    return count;
}

// Loads every table in holder order; stops at the first one that fails.
int CheckAll(CSVData& data) {
    int failed = 0, unbound = 0;
    data.ForEachTable([&](auto& table) {
        using Record = typename std::decay_t<decltype(table)>::value_type::value_type;
        // ForEachTable goes on to the remaining tables after a failure, so this flag is what makes
        // the rest do nothing.
        if (failed) return;
        // Made before the load and anew for each table, so that the columns reported are counted
        // against the right table.
        eng::LogCapture capture;
        std::string failure;
        table = Record::LoadData(&failure);
        if (!table) {
            std::fprintf(stderr, "%s: %s\n", std::string(Record::Info().path).c_str(), failure.c_str());
            failed = 1;
            return;
        }
        unbound += ReportUnboundColumns(capture, Record::Info());
        std::printf("%-16s %4zu rows\n", std::string(Record::Info().typeName).c_str(), table->size());
    });
    // The content rules read the holder as a whole, so they run only once every table has loaded.
    if (failed) return 1;
    std::vector<std::string> problems = CheckContentRules(data);
    for (const std::string& p : problems) std::fprintf(stderr, "rule: %s\n", p.c_str());
    if (problems.empty() && unbound == 0)
        std::printf("all fourteen tables load and keep the content rules\n");
    // An unbound column fails the check even when the content rules hold.
    return problems.empty() && unbound == 0 ? 0 : 1;
}

// Prints one table as JSON; 1 when it fails to load, 2 when no table has that name.
int Dump(CSVData& data, const std::string& name) {
    int result = kBadArgument;
    data.ForEachTable([&](auto& table) {
        using Record = typename std::decay_t<decltype(table)>::value_type::value_type;
        // Skips tables that do not match and, once one has been handled, all later ones, so the
        // first match decides the result.
        if (result != kBadArgument || !NamesTable(Record::Info(), name)) return;
        std::string failure;
        table = Record::LoadData(&failure);
        if (!table) {
            std::fprintf(stderr, "%s: %s\n", std::string(Record::Info().path).c_str(), failure.c_str());
            result = 1;
            return;
        }
        // Bad text is shown as U+FFFD and reported; a dump never aborts on it.
        std::printf("%s\n", datacheck::TableJson(*table).dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        // The table is already printed by now. Bad text changes only the exit code and adds lines
        // on stderr, so stdout stays pure JSON.
        std::vector<std::string> bad;
        CheckUtf8Rows(*table, bad);
        for (const std::string& p : bad) std::fprintf(stderr, "rule: %s\n", p.c_str());
        result = bad.empty() ? 0 : 1;
    });
    if (result == kBadArgument)
        std::fprintf(stderr, "runner-datacheck: no table named \"%s\"\n", name.c_str());
    return result;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks the game's fourteen data tables, or prints one as JSON."};
    std::string content;
    std::string dump;
    bool verbose = false;
    app.add_option("--content", content, "content folder holding Assets/csv (default: the game's own)");
    app.add_option("--dump", dump, "print one table as JSON (e.g. mission, Character, ChestData)");
    app.add_flag("-v,--verbose", verbose, "show the loaders' log lines");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request as a ParseError with exit code 0. app.exit prints the help
        // for it, while real errors return 2 in place of CLI11's own codes.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "runner-datacheck: %s\n", e.what());
        return kBadArgument;
    }
    if (!content.empty()) {
        std::error_code ec;
        // With the error_code overload a path that cannot be examined counts as "not a folder"
        // instead of throwing.
        if (!std::filesystem::is_directory(content, ec)) {
            std::fprintf(stderr, "runner-datacheck: --content: not a folder: %s\n", content.c_str());
            return kBadArgument;
        }
        // Must come before CheckAll or Dump, which load the tables.
        eng::Application::SetContentPath(content);
    }
    eng::Log::SetConsoleQuiet(!verbose);
    CSVData data;
    return dump.empty() ? CheckAll(data) : Dump(data, dump);
}
