// The templates of the track items ("Item/Barrier1", ...), assembled from the catalog: the
// kind's item component, its model, its trigger volumes, its mover, lamps and colours.
#pragma once

#include <string>
#include <vector>

#include "src/items/item_catalog.h"

namespace eng {
class GameObject;
}

// "Item/" followed by the kind's name.
std::string ItemTemplatePath(ItemName kind);
// Registers (or replaces) the template of every kind the catalog names.
void RegisterItemTemplates(const ItemCatalog& catalog);
// Adds the volumes under `root` (pickups on the root itself, the rest as child objects).
void AddVolumes(eng::GameObject* root, const std::vector<VolumeDef>& volumes, ItemName kind);
