// Counts and a difficulty figure per pattern, for ordering and tuning the library.
//
// Difficulty: obstacles are grouped into rows (items whose z lie within 2 units of the row's
// first). A row weighs the lanes it blocks (1, 2, or 4 when all three are blocked, since then a
// jump or slide is forced), plus 1 per slow and 2 per fast vehicle or missile and 1 per dog
// (things that move are read later and less surely). Each row's weight is scaled by 1 + 0.6 / t, t being the time in seconds since the row
// before at the lowest speed the pattern is played at (at least 0.3 s; the first row counts
// from the pattern start, at most 3 s). The sum, per 100 units of length, is the figure.
#pragma once

#include <map>
#include <string>

#include "src/items/item_catalog.h"
#include "src/track/item_pattern.h"

struct PatternStats {
    std::map<std::string, int> counts;  // by item kind name
    int coins = 0;                      // single coins plus the coins of lines
    int rows = 0;
    int fullRows = 0;  // rows that block all three lanes
    float minGapTime = 0.0f;  // shortest time between two rows, seconds
    float difficulty = 0.0f;
};

PatternStats ComputeStats(const ItemPattern& p, const ItemCatalog& cat, float lowestSpeed, float xFactor = 1.0f);
