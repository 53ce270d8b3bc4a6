// The sizing of the runner's projected shadow, kept apart from any renderer so it can be
// checked headless. Our models are several parts rather than one skinned mesh, so the area
// is worked out from the union of the model's renderer bounds.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace projector_shadow {
constexpr float ShadowAspect = 0.6f;  // width over height of the captured area

// Half height of the captured and projected area for bounds of these extents: 1.3 x the
// height when the model is taller than wide, else 1.3 x the larger of width and depth.
float ProjectSize(const eng::Vec3& extents);
// The box around every active renderer of `model` and its children; empty (at the model's
// position) when it has none.
eng::Bounds ModelBounds(eng::GameObject& model);
}  // namespace projector_shadow
