// runner-save: "show FILE" prints a save file as JSON; "write JSON FILE" writes one from JSON.
#include "apps/savetool/savetool.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/app_paths.h"
#include "src/save/data_helper.h"
#include "src/save/player_data_json.h"

namespace {
constexpr int kBadInput = 2;

int Fail(std::ostream& err, const std::string& message) {
    err << "runner-save: " << message << "\n";
    return kBadInput;
}

// One member per line with its value on the same line: arrays of 99 levels stay readable.
void PrintRecord(const nlohmann::ordered_json& j, std::ostream& out) {
    const auto replace = nlohmann::ordered_json::error_handler_t::replace;
    out << "{\n";
    size_t left = j.size();
    for (const auto& [key, value] : j.items()) {
        out << "  " << nlohmann::ordered_json(key).dump(-1, ' ', false, replace) << ": "
            << value.dump(-1, ' ', false, replace) << (--left ? ",\n" : "\n");
    }
    out << "}\n";
}

int Show(const std::string& file, std::ostream& out, std::ostream& err) {
    PlayerData record;
    std::string error;
    if (!DataHelper::ReadSaveFile(file, record, error)) return Fail(err, file + ": " + error);
    PrintRecord(player_data_json::ToJson(record), out);
    return 0;
}

bool ReadText(const std::string& file, std::string& text) {
    if (file != "-") return eng::Application::ReadFile(file, text);
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
}

// A file that is there but is no save file is someone's other file: leave it alone.
bool SafeToReplace(const std::string& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    PlayerData old;
    if (DataHelper::ReadSaveFile(file, old, why)) return true;
    why = "exists and is not a save file (" + why + "); not replacing it";
    return false;
}

constexpr double kLockWaitSeconds = 5.0;

int Write(const std::string& jsonFile, const std::string& file, std::ostream& out, std::ostream& err) {
    std::string text;
    if (!ReadText(jsonFile, text)) return Fail(err, jsonFile + ": cannot read");
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(err, jsonFile + ": not valid JSON");
    PlayerData record;
    std::string error;
    if (!player_data_json::FromJson(j, record, error)) return Fail(err, jsonFile + ": " + error);
    // A game or another write may be using the folder: wait a moment for it, then give up.
    DataFolderLock lock;
    if (!lock.Acquire(file, kLockWaitSeconds, error)) return Fail(err, file + ": " + error);
    DataHelper::RemoveStaleTemporaries(file);
    if (!SafeToReplace(file, error)) return Fail(err, file + ": " + error);
    if (!DataHelper::WriteSaveFile(file, record, error)) return Fail(err, file + ": " + error);
    out << "wrote " << file << "\n";
    return 0;
}
}  // namespace

int RunSaveTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Inspects and writes the game's save file (the player record).", "runner-save"};
    app.require_subcommand(1);
    std::string file, jsonFile;
    CLI::App* show = app.add_subcommand("show", "Print a save file as JSON");
    show->add_option("FILE", file, "Save file to read")->required();
    CLI::App* write =
        app.add_subcommand("write", "Write a save file from JSON; members left out get new-record values");
    write->add_option("JSON", jsonFile, "JSON file with record members (- for standard input)")->required();
    write->add_option("FILE", file, "Save file to write (the old one is kept as FILE.bak)")->required();
    // CLI11 would only say that a command is missing; name the word it did not know.
    if (argc >= 2 && argv[1][0] != '-' && std::string_view(argv[1]) != "show" &&
        std::string_view(argv[1]) != "write")
        return Fail(err, std::string("unknown command '") + argv[1] + "' (see --help)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return Fail(err, std::string(e.what()) + " (see --help)");
    }
    if (show->parsed()) return Show(file, out, err);
    return Write(jsonFile, file, out, err);
}
