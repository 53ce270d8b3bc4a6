// Accessors of the per-level arrays of the player record.
#include "src/save/player_data.h"

namespace {
// A level array must have one entry per level. Entries already stored are progress, so a
// short array is lengthened with zeros rather than replaced (an older record held fewer
// levels); entries past the last level mean nothing and are dropped.
std::vector<int32_t>& PerLevel(std::optional<std::vector<int32_t>>& stored) {
    if (!stored) stored.emplace();
    if (stored->size() != PlayerData::kLevelCount) stored->resize(PlayerData::kLevelCount, 0);
    return *stored;
}
}  // namespace

std::vector<int32_t>& PlayerData::levelStar() {
    return PerLevel(_levelStar);
}

std::vector<int32_t>& PlayerData::levelPlayCount() {
    return PerLevel(_levelPlayCount);
}
