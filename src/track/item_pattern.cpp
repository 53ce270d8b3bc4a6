// Reading pattern files.
#include "src/track/item_pattern.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace {
using nlohmann::json;

// Turns the JSON text of pattern files into ItemPattern lists and gives up on a file at its first
// fault. ParsePatternList checks the document and hands each entry to ReadPattern, which reads the
// items through ReadItem and their numbers through Number. The inner readers report just the
// reason, and the callers add the item, the pattern and the path around it. PatternLibrary::Load
// runs this for each file and collects the faults instead of stopping.
bool Number(const json& obj, const char* key, float fallback, float& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        out = fallback;
        return true;
    }
    if (!it->is_number()) {
        why = fmt::format("'{}' is not a number", key);
        return false;
    }
    out = it->get<float>();
    // Tested after the conversion: 1e39 is a fine double but becomes infinite as a float.
    if (!std::isfinite(out)) {
        why = fmt::format("'{}' is not finite", key);
        return false;
    }
    return true;
}

bool ReadItem(const json& j, ItemInfo& info, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    auto it = j.find("item");
    if (it == j.end() || !it->is_string()) {
        why = "no 'item' name";
        return false;
    }
    auto kind = ItemNameFromText(it->get<std::string>());
    if (!kind) {
        why = fmt::format("unknown item '{}'", it->get<std::string>());
        return false;
    }
    info.name = *kind;
    // The chain stops at the first bad number, so `why` names that key; a missing key reads as 0.
    return Number(j, "x", 0.0f, info.position.x, why) && Number(j, "y", 0.0f, info.position.y, why) &&
           Number(j, "z", 0.0f, info.position.z, why) && Number(j, "extend", 0.0f, info.extend, why) &&
           Number(j, "extend2", 0.0f, info.extend2, why);
}

bool ReadPattern(const json& j, size_t index, ItemPattern& p, std::string& error) {
    std::string why;
    // The name is settled before any check because the error texts use it; the third pattern
    // without a name becomes "#3".
    p.name = j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                          : fmt::format("#{}", index + 1);
    // `why` doubles as the fault flag: Number fills it when it fails, so that branch has nothing
    // to do. A missing length reads as -1 and is refused as not positive.
    if (!j.is_object()) why = "not an object";
    else if (!Number(j, "length", -1.0f, p.length, why)) {
    } else if (p.length <= 0.0f) why = "needs a positive 'length'";
    else if (!j.contains("items") || !j["items"].is_array()) why = "needs an 'items' list";
    if (!why.empty()) {
        error = fmt::format("pattern {} ({}): {}", index + 1, p.name, why);
        return false;
    }
    const json& items = j["items"];
    p.itemArray.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!ReadItem(items[i], p.itemArray[i], why)) {
            error = fmt::format("pattern {} ({}), item {}: {}", index + 1, p.name, i + 1, why);
            return false;
        }
        // Equal z is allowed, only a step back is refused: 40, 40, 55 passes and 40, 35 fails.
        if (i > 0 && p.itemArray[i].position.z < p.itemArray[i - 1].position.z) {
            error = fmt::format("pattern {} ({}), item {}: z {} comes before the item above it", index + 1,
                                p.name, i + 1, p.itemArray[i].position.z);
            return false;
        }
    }
    return true;
}
}  // namespace

bool ParsePatternList(const std::string& text, std::vector<ItemPattern>& out, std::string& error) {
    out.clear();
    // With exceptions switched off, bad text comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("patterns") || !doc["patterns"].is_array()) {
        error = "needs a 'patterns' list";
        return false;
    }
    std::vector<ItemPattern> list(doc["patterns"].size());
    for (size_t i = 0; i < list.size(); ++i)
        if (!ReadPattern(doc["patterns"][i], i, list[i], error)) return false;
    // The caller's list is filled only now, so a fault in a late pattern leaves it empty rather
    // than half read.
    out = std::move(list);
    return true;
}

bool LoadPatternList(const std::string& contentPath, std::vector<ItemPattern>& out, std::string& error) {
    std::string text;
    out.clear();
    if (!eng::Resources::LoadText(contentPath, text)) {
        error = fmt::format("{}: cannot be read", contentPath);
        return false;
    }
    if (!ParsePatternList(text, out, error)) {
        error = fmt::format("{}: {}", contentPath, error);
        return false;
    }
    return true;
}

bool PatternLibrary::Load(std::vector<std::string>& errors) {
    // `errors` may already hold entries of the caller, so success is judged by growth, not by
    // emptiness.
    const size_t before = errors.size();
    auto list = [&](const char* path, std::vector<ItemPattern>& into) {
        std::string error;
        if (!LoadPatternList(path, into, error)) errors.push_back(error);
    };
    auto single = [&](const char* path, ItemPattern& into) {
        const size_t mark = errors.size();
        std::vector<ItemPattern> tmp;
        list(path, tmp);
        // A file that failed to load has already added its own error; the count is complained
        // about only when the file itself was read well.
        if (tmp.size() == 1) into = std::move(tmp.front());
        else if (errors.size() == mark) errors.push_back(fmt::format("{}: must hold exactly one pattern", path));
    };
    list(kRunning, runningModes);
    list(kFly, flyModes);
    list(kBuildingFall, buildingModes);
    list(kBuildingTop, buildingTop);
    list(kBridge, bridgeModes);
    list(kFlyBonus, flyBonusModes);
    single(kBegin, beginMode);
    single(kShoot, shootMode);
    return errors.size() == before;
}
