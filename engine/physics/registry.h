// Live colliders and bodies, layer rules and shared predicates (private to the physics module).
#pragma once

#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"

namespace eng::phys {

// Every collider that has woken, of every engine; each user filters by its engine.
const std::vector<Collider*>& Colliders();
const std::vector<Rigidbody*>& Bodies();

// A collider takes part in physics: enabled, on an active object not being destroyed.
bool Usable(const Collider& c);
// Layers outside 0..31 count as the default layer.
int LayerIndex(int layer);
// The two layers are not ignored by the collision matrix.
bool LayersCollide(int a, int b);
// The Rigidbody or CharacterController that moves this collider; null when it is static.
const Component* BodyOf(const Collider& c);
// The collider's world shape, built from the current transforms.
Shape WorldShape(const Collider& c);

}  // namespace eng::phys
