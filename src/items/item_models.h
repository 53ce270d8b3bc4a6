// The models of the track's items (obstacles, vehicles, coins, tricks, pickups, targets and
// chests), built from primitive parts and registered as "Model/..." templates under the
// paths content/track/items.json names.
//
// Every model stands on its origin at ground level, lane centre x = 0, and faces the runner
// (-z); obstacles are as big as their trigger volumes. Meshes are merged per model and shared
// by every copy, so a pool of copies draws in one batch per mesh.
//
// Vehicles (Bus1, Car1-3, ShoolBus1) carry two lamps "Light1" and "Light2" (unlit, each copy
// its own material) as direct children of the root, and a child "Body" whose MeshRenderer and
// those of its children draw the paintwork. The body parts of one copy share one Material of
// their own: set its colour (Body's MeshRenderer material) to repaint that copy alone.
#pragma once

// Registers every item model; calling it again registers the same templates afresh.
void RegisterItemModels();
