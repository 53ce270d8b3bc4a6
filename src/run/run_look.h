// The run's picture: the look scene 1 applies when it starts, and the road surface of the
// flat ground, cut short enough along z for the curved world to bend it smoothly.
#pragma once

#include <memory>

#include "engine/render/render.h"

// Distance between vertices of the road along z. The bend moves vertices only, so a long
// face with vertices at its ends alone is thrown off screen when the bend is on.
inline constexpr float kRoadVertexSpacing = 2.5f;

// The run's look: curved world on, fog that hides where the world drops away, shadows at 0.7.
eng::SceneLook RunLook();

// One stretch of road `length` long (asphalt 12 wide with its top at y = 0.5 and the two lane
// lines), centred on the origin, with vertices every kRoadVertexSpacing along z.
std::shared_ptr<eng::Mesh> RoadPieceMesh(float length);

// Gives `ground` (a box `length` long, 1 high) its road look, as pieces that the far clip can
// drop one by one.
void AddRoadLook(eng::GameObject* ground, float length);
