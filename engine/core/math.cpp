// Rotation conversions and small interpolation helpers.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

Quat EulerToQuat(const Vec3& d) {
    // Callers often turn by the same angles many times in a row (every spinning coin by the
    // frame's step): the last answer is kept, matched bit for bit.
    thread_local Vec3 lastIn(0.0f);
    thread_local Quat lastOut(1.0f, 0.0f, 0.0f, 0.0f);
    if (std::memcmp(&lastIn, &d, sizeof(Vec3)) == 0) return lastOut;
    lastIn = d;
    Vec3 r = glm::radians(d);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    lastOut = qy * qx * qz;  // z applied first, y last
    return lastOut;
}

float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 QuatToEuler(const Quat& qIn) {
    // R = Ry * Rx * Rz; row 1 column 2 element is -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapAngle(glm::degrees(x)), WrapAngle(glm::degrees(y)), WrapAngle(glm::degrees(z))};
}

float MoveTowards(float c, float t, float d) {
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}
Vec3 MoveTowards(const Vec3& c, const Vec3& t, float d) {
    Vec3 delta = t - c;
    float len = glm::length(delta);
    if (len <= d || len == 0.0f) return t;
    return c + delta / len * d;
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(center - o.center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}
bool Bounds::Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

}  // namespace eng
