// Vector and rotation helpers on top of glm. World frame: x right, y up, z forward.
// Euler angles are degrees applied about z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler degrees (z first, then x, then y).
Quat EulerToQuat(const Vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, the inverse of EulerToQuat.
Vec3 QuatToEuler(const Quat& q);
// Angle normalised into [0, 360).
float WrapAngle(float degrees);
// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Clamp01(float v);

// Axis-aligned bounds in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Intersects(const Bounds& o) const;
    bool Contains(const Vec3& p) const;
    static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

}  // namespace eng
