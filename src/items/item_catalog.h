// What each track item kind is made of, read from content/track/items.json: its model, its
// length along z, its pool size, its trigger volumes, its mover and lights, and the model
// pools that hang under pickups and targets. The same volumes serve the game and the
// pattern tool, so the tool judges a pattern by the shapes the runner really meets.
//
//   {"items": {"Barrier1": {"model": "Model/Barrier1", "length": 1, "pool": 12,
//       "volumes": [{"kind": "obstacle", "type": "Obstacle", "center": [0, 0.5, 0],
//                    "size": [1.6, 1, 0.3]}]}, ...},
//    "boostModels": [...], "patchModels": [...], "shootModels": [...], "boxModels": [...]}
//
// Volume kinds: "obstacle" (type Obstacle, Obstacle_Roll, Missile or Car; fallBack),
// "pickup" (the item is collected by touch), "jumpOver", "trick" (trickID), "readyToJump",
// "tallBuilding", "slope" (enterSlope), "slopeFailed" (revive point), "ground" (solid, the
// runner stands on it; euler tilts it).
#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/items/item_name.h"

// How a crash into an obstacle ends (see the obstacle trigger).
enum class ObstacleType { Obstacle = 0, Obstacle_Roll = 1, Missile = 2, Car = 3 };

enum class VolumeKind { Obstacle, Pickup, JumpOver, Trick, ReadyToJump, TallBuilding, Slope, SlopeFailed, Ground };

struct VolumeDef {
    VolumeKind kind = VolumeKind::Obstacle;
    eng::Vec3 center{0.0f};
    eng::Vec3 size{1.0f};
    eng::Vec3 euler{0.0f};  // ground only: a tilted box (a slope)
    ObstacleType type = ObstacleType::Obstacle;
    bool fallBack = true;
    int trickID = 0;
    bool enterSlope = true;
    std::optional<eng::Vec3> revivePos;  // slopeFailed: where the runner comes back, local
};

enum class MoverKind { None, Car, Dog, Missile };

struct ItemDef {
    bool present = false;  // the catalog names this kind (else it has no pool)
    std::string model;     // "Model/..." template drawn for the item; empty for holders
    float length = 1.0f;   // extent along z from the item's position
    int pool = 0;
    bool canBeShoot = false;
    MoverKind mover = MoverKind::None;
    bool lights = false;                 // two lamps that blink at the runner (vehicles)
    std::vector<eng::Vec4> colors;       // body colours drawn at random, once per copy
    std::optional<eng::Vec3> roofCoins;  // a coin line on the roof: (x, y, length)
    std::vector<VolumeDef> volumes;
};

struct ItemCatalog {
    std::array<ItemDef, kItemKinds> items{};
    std::vector<std::string> boostModels;  // boost kinds 1 to 4
    std::vector<std::string> patchModels;  // piece indexes 0 to 4
    std::vector<std::string> shootModels;
    std::vector<std::string> boxModels;  // silver, gold, black chests

    const ItemDef& operator[](ItemName n) const { return items[static_cast<size_t>(n)]; }

    static constexpr const char* kPath = "track/items.json";
};

// A "volumes" list of a catalog entry (items and blocks share the shape of a volume).
bool ParseVolumes(const nlohmann::json& list, std::vector<VolumeDef>& out, std::string& why);
// Reads the catalog text; false with `error` naming the entry and the fault.
bool ParseItemCatalog(const std::string& json, ItemCatalog& out, std::string& error);
// Reads track/items.json from the content folder.
bool LoadItemCatalog(ItemCatalog& out, std::string& error);
