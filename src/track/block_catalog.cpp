// Reading the block catalog.
#include "src/track/block_catalog.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace {
using nlohmann::json;

// Matches the text exactly, case included. MaxCityBuildingIndex is an enum value but has no row
// here, so a block file cannot name it as a type.
std::optional<BuildingType> TypeFromText(const std::string& s) {
    static const std::pair<const char*, BuildingType> kTypes[] = {
        {"CityBuilding", BuildingType::CityBuilding}, {"Bridge", BuildingType::Bridge},
        {"SlopeUp", BuildingType::SlopeUp},           {"SlopeDown", BuildingType::SlopeDown},
        {"HighBuilding", BuildingType::HighBuilding}, {"Cloud", BuildingType::Cloud}};
    for (auto& [name, t] : kTypes)
        if (s == name) return t;
    return std::nullopt;
}

// Fills b field by field, so after a false return b may be half filled and must be dropped.
bool ParseBlock(const json& j, BlockDef& b, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    if (!j.contains("type") || !j["type"].is_string() || !TypeFromText(j["type"].get<std::string>())) {
        why = "needs a known 'type'";
        return false;
    }
    b.type = *TypeFromText(j["type"].get<std::string>());
    if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<float>() > 0.0f)) {
        why = "needs a positive 'length'";
        return false;
    }
    b.length = j["length"].get<float>();
    // A missing key gives 0, but a key of the wrong kind, such as a text, makes value() throw;
    // ParseBlockCatalog catches that and names the block. A missing pool also becomes 0 and so
    // fails the check below.
    b.index = j.value("index", 0);
    b.pool = j.value("pool", 0);
    if (b.pool < 1) {
        why = "needs a pool of at least 1";
        return false;
    }
    if (j.contains("model")) {
        if (!j["model"].is_string()) {
            why = "'model' is not a path";
            return false;
        }
        b.model = j["model"].get<std::string>();
    }
    if (j.contains("volumes") && !ParseVolumes(j["volumes"], b.volumes, why)) return false;
    return true;
}
}  // namespace

bool ParseBlockCatalog(const std::string& text, BlockCatalog& out, std::string& error) {
    // Emptied first and assigned again after the last block has passed, so a refused text leaves
    // an empty catalog and not a partial one.
    out = BlockCatalog{};
    // With exceptions turned off, broken JSON comes back as a discarded value and is reported like
    // a missing list.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("blocks") || !doc["blocks"].is_array()) {
        error = "needs a 'blocks' list";
        return false;
    }
    BlockCatalog c;
    std::string why;
    for (size_t i = 0; i < doc["blocks"].size(); ++i) {
        BlockDef b;
        try {
            if (!ParseBlock(doc["blocks"][i], b, why)) {
                error = fmt::format("block {}: {}", i, why);
                return false;
            }
        } catch (const json::exception&) {
            error = fmt::format("block {}: a value has the wrong kind", i);
            return false;
        }
        // The place in the list must equal the pool number: a street block's own index, or the
        // enum value for the other types. A Bridge is 6, so it has to be the seventh entry. This
        // refuses gaps and duplicates, and lets blocks[pool] be used directly.
        int pool = b.type == BuildingType::CityBuilding ? b.index : static_cast<int>(b.type);
        if (pool != static_cast<int>(i)) {
            error = fmt::format("block {}: listed at the place of pool {}, its type and index say pool {}", i, i, pool);
            return false;
        }
        c.blocks.push_back(std::move(b));
    }
    out = std::move(c);
    return true;
}

bool LoadBlockCatalog(BlockCatalog& out, std::string& error) {
    std::string text;
    if (!eng::Resources::LoadText(BlockCatalog::kPath, text)) {
        error = fmt::format("{}: cannot be read", BlockCatalog::kPath);
        return false;
    }
    // An unreadable file returns before this call, so out then keeps its old content.
    if (!ParseBlockCatalog(text, out, error)) {
        error = fmt::format("{}: {}", BlockCatalog::kPath, error);
        return false;
    }
    return true;
}
