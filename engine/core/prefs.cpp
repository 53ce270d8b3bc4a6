// Preferences store: one JSON object in "<config>/prefs.json".
#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"

namespace eng {
namespace {
using nlohmann::json;

// The empty optional means "not read yet", which is different from a loaded but empty store.
// Reload() relies on this to force a fresh read.
std::optional<json>& Cache() {
    static std::optional<json> cache;
    return cache;
}
std::string FilePath() { return Application::configPath() + "/prefs.json"; }

// Loads the file on first access and keeps the result. The cache is set to an empty object before
// the read, so a missing file gives an empty store, and lookups and inserts always have an object
// to work on.
json& Store() {
    auto& c = Cache();
    if (!c) {
        c = json::object();
        std::string text;
        if (Application::ReadFile(FilePath(), text)) {
            // With exceptions turned off, bad text parses to a discarded value. That fails
            // is_object(), as does valid JSON of another shape such as an array.
            json parsed = json::parse(text, nullptr, false);
            if (parsed.is_object())
                c = std::move(parsed);
            else
                Log::Warning("preferences file {} is damaged; starting empty", FilePath());
        }
    }
    return *c;
}
// If the folder cannot be made, nothing is written and the change lives on in memory only. Store()
// loads the file if need be, so a Save() before any other access keeps the existing values.
void Write() {
    if (!Application::EnsureFolder(Application::configPath())) return;
    Application::WriteFileAtomic(FilePath(), Store().dump(1));
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto& s = Store();
    auto it = s.find(key);
    return it != s.end() && it->is_number_integer() ? it->get<int>() : def;
}
// Only a number stored as floating point matches; a key written by SetInt yields the default.
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto& s = Store();
    auto it = s.find(key);
    return it != s.end() && it->is_number_float() ? it->get<float>() : def;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto& s = Store();
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : def;
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Store()[key] = value; Write(); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store()[key] = static_cast<double>(value); Write(); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store()[key] = value; Write(); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().contains(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().erase(key); Write(); }
void PlayerPrefs::DeleteAll() { Store() = json::object(); Write(); }
void PlayerPrefs::Save() { Write(); }
void PlayerPrefs::Reload() { Cache().reset(); }

}  // namespace eng
