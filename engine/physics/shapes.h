// World-space collision shapes and the exact tests between them (private to the physics module).
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng::phys {

// A rigid placement: world = basis * local + origin (basis columns carry scale).
struct Affine {
    glm::mat3 basis{1.0f};
    Vec3 origin{0.0f};
    Vec3 Apply(const Vec3& p) const { return basis * p + origin; }
};
// The world placement of a transform, composed up its parents.
Affine WorldAffine(const Transform& t);

// An oriented box (unit axes) or a swept sphere (segment a-b with a radius; a sphere when a == b).
struct Shape {
    enum class Kind { Box, Round } kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    Vec3 half{0.0f};
    Vec3 extent{0.0f};  // box: half size of its world bounds
    Vec3 a{0.0f}, b{0.0f};
    float radius = 0.0f;
};

// Box from a local centre and half size under a placement (scale folded into the half size).
Shape MakeBox(const Affine& m, const Vec3& center, const Vec3& half);
// Swept sphere from world end points and radius.
Shape MakeRound(const Vec3& a, const Vec3& b, float radius);

Bounds ShapeBounds(const Shape& s);
// True when the two shapes touch or overlap.
bool Overlap(const Shape& x, const Shape& y);

// Nearest points between a segment and a shape's surface. `distance` is the gap from the
// segment to the surface (negative when the segment runs inside a box); `normal` points from
// the shape towards the segment.
struct Contact {
    Vec3 onSegment{0.0f};
    Vec3 onShape{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    bool edge = false;  // the nearest shape point is on a box edge or corner (a step, not a face)
};
Contact SegmentToShape(const Vec3& a, const Vec3& b, const Shape& s);

// First hit of a ray (unit direction) with the shape within maxDist. A ray starting inside
// the shape does not hit it.
bool RayShape(const Vec3& origin, const Vec3& dir, float maxDist, const Shape& s, float& t, Vec3& normal);

// Closest points between segments p1-q1 and p2-q2 (parameters s, t in [0, 1]).
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s, float& t);

}  // namespace eng::phys
