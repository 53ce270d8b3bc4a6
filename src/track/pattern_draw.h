// Top-down pictures of patterns and of a level's track, for eyeballing layouts: three lanes,
// items shaped and coloured by what they do, moving vehicles with their run-up, z marks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/items/item_catalog.h"
#include "src/track/item_pattern.h"
#include "src/track/pattern_check.h"

// One stretch of track to draw: a pattern (or none, for plain segments) at a world z.
struct DrawSegment {
    const ItemPattern* pattern = nullptr;  // null: a plain stretch
    float startZ = 0.0f;
    float length = 0.0f;
    float xFactor = 1.0f;  // x stretch to draw with (flight patterns are drawn unstretched)
    std::string label;  // "mode 3", "opening", "bridge 2"
};

struct DrawOptions {
    float speed = 9.0f;       // coin arcs and vehicle triggers are drawn for this speed
    float columnSpan = 300.0f;  // track units per picture column
    std::string title;
};

// An RGB picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool WritePng(const std::string& path) const;
};

Picture DrawTrack(const std::vector<DrawSegment>& segments, const ItemCatalog& cat, const DrawOptions& opt);

// The segments of level `level` as the sequencer lays them: the opening stretch of 35 from
// z -3, then the mode list once in order for levels 1-5, or `draws` random picks (no id twice
// in a row, no slope or tall building first) for level 6 and up and the endless run (level 0).
// Bridge patterns are drawn at random too. False with `error` when a mode names nothing.
bool LevelSegments(const PatternLibrary& lib, const LevelInfo& level, unsigned seed, int draws,
                   std::vector<DrawSegment>& out, std::string& error);
