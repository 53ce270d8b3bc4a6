// The ground blocks of the track, read from content/track/blocks.json: per block index its
// type, length, pool size, model and volumes (the ground it offers, slope triggers).
//
//   {"blocks": [{"index": 0, "type": "CityBuilding", "length": 15, "pool": 6,
//                "model": "Model/Street15", "volumes": [{"kind": "ground", ...}]}, ...]}
#pragma once

#include <string>
#include <vector>

#include "src/items/item_catalog.h"

// Block types; also the pool index of the special blocks.
enum class BuildingType {
    CityBuilding = 0,
    MaxCityBuildingIndex = 5,
    Bridge = 6,
    SlopeUp = 7,
    SlopeDown = 8,
    HighBuilding = 9,
    Cloud = 10,
};

struct BlockDef {
    int index = 0;  // block number within its type (0 to 5 for street blocks)
    BuildingType type = BuildingType::CityBuilding;
    float length = 0.0f;
    int pool = 0;
    std::string model;
    std::vector<VolumeDef> volumes;
};

struct BlockCatalog {
    std::vector<BlockDef> blocks;  // by pool index: street blocks 0 to 5, then 6 up by type

    static constexpr const char* kPath = "track/blocks.json";
};

bool ParseBlockCatalog(const std::string& json, BlockCatalog& out, std::string& error);
bool LoadBlockCatalog(BlockCatalog& out, std::string& error);
