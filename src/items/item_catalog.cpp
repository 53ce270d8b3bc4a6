// Reading the item catalog and the shared volume records.
#include "src/items/item_catalog.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace {
using nlohmann::json;

// Turns the JSON catalog into item definitions and checks the values as it reads them. Text goes
// from LoadItemCatalog through ParseItemCatalog to ParseItem and ParseVolume, which use small
// typed readers. A reader returns false with the reason in why, and the outer levels put the
// item's name and the catalog path in front of it. For these readers a missing key is no error:
// the target keeps the default it already had. One bad entry rejects the whole catalog.
bool Vec(const json& obj, const char* key, eng::Vec3& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        why = fmt::format("'{}' is not a list of three numbers", key);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const json& v = (*it)[static_cast<size_t>(i)];
        if (!v.is_number() || !std::isfinite(v.get<float>())) {
            why = fmt::format("'{}' is not a list of three numbers", key);
            return false;
        }
        // Written as each number passes, so a bad third number leaves the first two changed; the
        // callers give up the parse in that case.
        out[i] = v.get<float>();
    }
    return true;
}

template <class T>
bool Get(const json& obj, const char* key, T& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    bool ok;
    if constexpr (std::is_same_v<T, bool>) ok = it->is_boolean();
    else if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
    else ok = it->is_number();
    if (!ok) {
        why = fmt::format("'{}' has the wrong kind of value", key);
        return false;
    }
    out = it->get<T>();
    return true;
}

// The match is exact, including case: "jumpOver" is known, "jumpover" is not.
std::optional<VolumeKind> KindFromText(const std::string& s) {
    static const std::pair<const char*, VolumeKind> kKinds[] = {
        {"obstacle", VolumeKind::Obstacle},       {"pickup", VolumeKind::Pickup},
        {"jumpOver", VolumeKind::JumpOver},       {"trick", VolumeKind::Trick},
        {"readyToJump", VolumeKind::ReadyToJump}, {"tallBuilding", VolumeKind::TallBuilding},
        {"slope", VolumeKind::Slope},             {"slopeFailed", VolumeKind::SlopeFailed},
        {"ground", VolumeKind::Ground}};
    for (auto& [name, k] : kKinds)
        if (s == name) return k;
    return std::nullopt;
}

std::optional<ObstacleType> TypeFromText(const std::string& s) {
    if (s == "Obstacle") return ObstacleType::Obstacle;
    if (s == "Obstacle_Roll") return ObstacleType::Obstacle_Roll;
    if (s == "Missile") return ObstacleType::Missile;
    if (s == "Car") return ObstacleType::Car;
    return std::nullopt;
}

bool ParseVolume(const json& j, VolumeDef& v, std::string& why) {
    if (!j.is_object()) {
        why = "a volume is not an object";
        return false;
    }
    // The type may be left out and then means Obstacle. The kind has no such default, so a volume
    // without one is refused below.
    std::string kind, type = "Obstacle";
    if (!Get(j, "kind", kind, why) || !Get(j, "type", type, why)) return false;
    auto k = KindFromText(kind);
    if (!k) {
        why = fmt::format("unknown volume kind '{}'", kind);
        return false;
    }
    auto t = TypeFromText(type);
    if (!t) {
        why = fmt::format("unknown obstacle type '{}'", type);
        return false;
    }
    v.kind = *k;
    v.type = *t;
    if (!Vec(j, "center", v.center, why) || !Vec(j, "size", v.size, why) || !Vec(j, "euler", v.euler, why) ||
        !Get(j, "fallBack", v.fallBack, why) || !Get(j, "trickID", v.trickID, why) ||
        !Get(j, "enterSlope", v.enterSlope, why))
        return false;
    // Set only when the key is there, so that no revive point stays distinct from one at the
    // origin.
    if (j.contains("revive")) {
        eng::Vec3 p{0.0f};
        if (!Vec(j, "revive", p, why)) return false;
        v.revivePos = p;
    }
    // Checked after reading, so it also covers a size that was left out and kept its default.
    if (v.size.x <= 0.0f || v.size.y <= 0.0f || v.size.z <= 0.0f) {
        why = "a volume needs a positive size";
        return false;
    }
    return true;
}

// A missing key gives an empty list. The order is kept, because the spawner finds its model pools
// by position in these lists.
bool Strings(const json& doc, const char* key, std::vector<std::string>& out, std::string& why) {
    out.clear();
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        why = fmt::format("'{}' is not a list of paths", key);
        return false;
    }
    for (const json& s : *it) {
        if (!s.is_string()) {
            why = fmt::format("'{}' is not a list of paths", key);
            return false;
        }
        out.push_back(s.get<std::string>());
    }
    return true;
}

// Reads #rrggbb with digits in either case and full alpha: #ff8000 gives 1, 128 / 255 = 0.502, 0
// and alpha 1. Short forms such as #fff are refused.
std::optional<eng::Vec4> Colour(const json& j) {
    if (!j.is_string()) return std::nullopt;
    std::string s = j.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits, so red ends in the top byte of the 24: f
        // then f is 15 * 16 + 15 = 255.
        v = v * 16 + static_cast<unsigned>(d);
    }
    return eng::Vec4(static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
                     static_cast<float>(v & 0xff) / 255.0f, 1.0f);
}

// Fills the definition in place and appends colours, so it expects a fresh one. After a failure it
// may be half filled.
bool ParseItem(const json& j, ItemDef& s, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    std::string mover = "none";
    if (!Get(j, "model", s.model, why) || !Get(j, "length", s.length, why) || !Get(j, "pool", s.pool, why) ||
        !Get(j, "canBeShoot", s.canBeShoot, why) || !Get(j, "lights", s.lights, why) || !Get(j, "mover", mover, why))
        return false;
    if (mover == "none") s.mover = MoverKind::None;
    else if (mover == "car") s.mover = MoverKind::Car;
    else if (mover == "dog") s.mover = MoverKind::Dog;
    else if (mover == "missile") s.mover = MoverKind::Missile;
    else {
        why = fmt::format("unknown mover '{}'", mover);
        return false;
    }
    if (s.pool < 1) {
        why = "needs a pool of at least 1";
        return false;
    }
    // Written as a negation so that NaN, which compares false with everything, is refused as well.
    if (!(s.length > 0.0f)) {
        why = "needs a positive length";
        return false;
    }
    if (j.contains("colors")) {
        if (!j["colors"].is_array()) {
            why = "'colors' is not a list";
            return false;
        }
        for (const json& c : j["colors"]) {
            auto col = Colour(c);
            if (!col) {
                why = "a colour is not written #rrggbb";
                return false;
            }
            s.colors.push_back(*col);
        }
    }
    if (j.contains("roofCoins")) {
        eng::Vec3 r{0.0f};
        if (!Vec(j, "roofCoins", r, why)) return false;
        s.roofCoins = r;
    }
    if (j.contains("volumes") && !ParseVolumes(j["volumes"], s.volumes, why)) return false;
    // Set last, once the checks have passed. The spawner makes no pool for a kind without this
    // mark, so kinds missing from the file are simply not spawned.
    s.present = true;
    return true;
}
}  // namespace

// Each volume is read straight into the list, so after a failure the list ends with a half-read
// entry and must not be used.
bool ParseVolumes(const json& list, std::vector<VolumeDef>& out, std::string& why) {
    out.clear();
    if (!list.is_array()) {
        why = "'volumes' is not a list";
        return false;
    }
    for (const json& v : list) {
        out.emplace_back();
        if (!ParseVolume(v, out.back(), why)) return false;
    }
    return true;
}

bool ParseItemCatalog(const std::string& text, ItemCatalog& out, std::string& error) {
    // Emptied first, so a caller that goes on after a failure holds a blank catalog rather than an
    // old one.
    out = ItemCatalog{};
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("items") || !doc["items"].is_object()) {
        error = "needs an 'items' object";
        return false;
    }
    // Built in a local and moved out at the end, so a partly read catalog does not reach the
    // caller.
    ItemCatalog c;
    std::string why;
    for (auto& [name, j] : doc["items"].items()) {
        auto kind = ItemNameFromText(name);
        if (!kind) {
            error = fmt::format("unknown item kind '{}'", name);
            return false;
        }
        if (!ParseItem(j, c.items[static_cast<size_t>(*kind)], why)) {
            error = fmt::format("{}: {}", name, why);
            return false;
        }
    }
    if (!Strings(doc, "boostModels", c.boostModels, why) || !Strings(doc, "patchModels", c.patchModels, why) ||
        !Strings(doc, "shootModels", c.shootModels, why) || !Strings(doc, "boxModels", c.boxModels, why)) {
        error = why;
        return false;
    }
    out = std::move(c);
    return true;
}

// When the text cannot be read, out is left untouched; when it cannot be parsed, out is blank.
bool LoadItemCatalog(ItemCatalog& out, std::string& error) {
    std::string text;
    if (!eng::Resources::LoadText(ItemCatalog::kPath, text)) {
        error = fmt::format("{}: cannot be read", ItemCatalog::kPath);
        return false;
    }
    if (!ParseItemCatalog(text, out, error)) {
        // The finished message runs from the outside in: path, then item, then reason, as in
        // "path: item: needs a positive length".
        error = fmt::format("{}: {}", ItemCatalog::kPath, error);
        return false;
    }
    return true;
}
