// The text of one level mission, as the HUD, the pause window and the results write it.
#pragma once

#include <string>

struct MissionData;

namespace mission_text {
// Mission `kind` (row kind - 1 of the mission text table) with its thing `itemId` and target
// `count`; empty when the tables have no such row or the kind takes no thing.
std::string Build(int kind, int itemId, int count);
// Mission i (0 to 2) of a level row.
std::string ForLevel(const MissionData& row, int i);
}  // namespace mission_text
