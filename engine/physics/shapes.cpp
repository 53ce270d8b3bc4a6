// Exact shape tests: box against box by separating axes, swept spheres by segment distances,
// segment against box by a convex one-dimensional search, and ray casts.
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace eng::phys {
namespace {
// One tolerance serves lengths, squared lengths and direction parts, so its meaning depends on the
// line using it.
constexpr float kEps = 1e-6f;

// Dot products undo ToWorld only while the axes are orthonormal, which MakeBox ensures. Nothing is
// scaled, so local distances equal world distances.
Vec3 ToLocal(const Shape& s, const Vec3& p) {
    Vec3 d = p - s.center;
    return {glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2])};
}
Vec3 ToWorld(const Shape& s, const Vec3& l) { return s.center + s.axis[0] * l.x + s.axis[1] * l.y + s.axis[2] * l.z; }

// Zero inside the box. The value is convex along a straight line, as GoldenSearch needs. With half
// 1 and p = (3, 0, 0), q.x is 1 and the result is 4.
float GapSq(const Vec3& p, const Vec3& half) {
    Vec3 q = glm::clamp(p, -half, half);
    Vec3 d = p - q;
    return glm::dot(d, d);
}
// How deep a local point sits inside the box: the smallest distance to a face.
float Depth(const Vec3& p, const Vec3& half) {
    // Negative outside. A minimum of concave terms is itself concave, so this can be maximised
    // along a segment.
    Vec3 d = half - glm::abs(p);
    return std::min({d.x, d.y, d.z});
}

// Minimises (or maximises) a convex (concave) function of t over [0, 1].
template <class F>
float GoldenSearch(F f, bool maximise) {
    // With this ratio one inner point of the old interval lands on an inner point of the new one,
    // so each step costs one call of f. Forty steps shrink the interval to about 4e-9.
    const float r = 0.61803398875f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
        bool keepLow = maximise ? f1 > f2 : f1 < f2;
        if (keepLow) {
            // The order matters: hi must take the old x2 before x2 is overwritten.
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - r * (hi - lo), f1 = f(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + r * (hi - lo), f2 = f(x2);
        }
    }
    float t = 0.5f * (lo + hi);
    // The ends are candidates too: the search never evaluates them exactly.
    float best = f(t);
    for (float e : {0.0f, 1.0f})
        if (maximise ? f(e) > best : f(e) < best) t = e, best = f(e);
    return t;
}

// Works in the box's frame: finds the parameter with the smallest gap, then either reports that
// gap or, when there is none, a push-out depth.
Contact SegmentToBox(const Vec3& wa, const Vec3& wb, const Shape& s) {
    Vec3 a = ToLocal(s, wa), d = ToLocal(s, wb) - a;
    auto at = [&](float t) { return a + d * t; };
    bool point = glm::dot(d, d) < kEps * kEps;  // a sphere: nothing to search
    float t = point ? 0.0f : GoldenSearch([&](float u) { return GapSq(at(u), s.half); }, false);
    Vec3 p = at(t);
    Contact c;
    float gapSq = GapSq(p, s.half);
    // Past this test the distance is above zero, so the division for the normal is well defined. A
    // smaller gap counts as contact and takes the inside path.
    if (gapSq > kEps * kEps) {
        Vec3 q = glm::clamp(p, -s.half, s.half);
        int onBoundary = 0;
        for (int i = 0; i < 3; ++i) onBoundary += std::fabs(q[i]) >= s.half[i] - 1e-4f;
        // One clamped axis means a face, two an edge, three a corner. For half (1, 1, 1) and p =
        // (2, 3, 0), q = (1, 1, 0), which is an edge.
        c.edge = onBoundary >= 2;
        c.distance = std::sqrt(gapSq);
        c.onSegment = ToWorld(s, p);
        c.onShape = ToWorld(s, q);
        c.normal = (c.onSegment - c.onShape) / c.distance;
        return c;
    }
    // Inside: push out through the face nearest to the deepest point.
    if (!point) p = at(GoldenSearch([&](float u) { return Depth(at(u), s.half); }, true));
    Vec3 pen = s.half - glm::abs(p);
    // Ties go to the lower axis. With half (1, 2, 3) and p = (0.5, 0, 0), pen is (0.5, 2, 3): the
    // x face wins and the distance is -0.5.
    int i = pen.x <= pen.y && pen.x <= pen.z ? 0 : (pen.y <= pen.z ? 1 : 2);
    // Zero counts as positive, so a point on the middle plane still gets a full-length normal.
    float sign = p[i] >= 0.0f ? 1.0f : -1.0f;
    Vec3 q = p;
    q[i] = sign * s.half[i];
    c.distance = -pen[i];
    c.onSegment = ToWorld(s, p);
    c.onShape = ToWorld(s, q);
    c.normal = s.axis[i] * sign;
    return c;
}

// Tries 15 directions: three face axes of each box and nine edge cross products. One that shows a
// gap settles it; the strict comparisons make touching boxes overlap.
bool BoxBox(const Shape& A, const Shape& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axis[i], B.axis[j]);
            // Nearly parallel edges give a cross product near zero, where rounding alone could
            // look like a gap. The padding tips such cases towards overlap.
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    Vec3 tw = B.center - A.center;
    float t[3] = {glm::dot(tw, A.axis[0]), glm::dot(tw, A.axis[1]), glm::dot(tw, A.axis[2])};
    const Vec3& a = A.half;
    const Vec3& b = B.half;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a[i] + b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        // R turns the centre offset from A's frame into B's.
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // In the cross product of A's axis i and B's axis j, the terms of i and j themselves
        // vanish, leaving only the other two indices. It needs no normalising, since both sides
        // scale alike.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool RayBox(const Vec3& wo, const Vec3& wd, float maxDist, const Shape& s, float& tHit, Vec3& n) {
    Vec3 o = ToLocal(s, wo);
    // A direction is turned but not shifted. It keeps its length, so t stays a world distance.
    Vec3 d(glm::dot(wd, s.axis[0]), glm::dot(wd, s.axis[1]), glm::dot(wd, s.axis[2]));
    if (Depth(o, s.half) > 0.0f) return false;
    float tmin = 0.0f, tmax = maxDist;
    int hitAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it must already lie between
        // them; this also avoids dividing by almost zero.
        if (std::fabs(d[i]) < kEps) {
            if (o[i] < -s.half[i] || o[i] > s.half[i]) return false;
            continue;
        }
        float t1 = (-s.half[i] - o[i]) / d[i], t2 = (s.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The last pair of faces entered is where the ray meets the box. With half 1, a ray from x
        // = -3 along +x gets t1 = 2 and t2 = 4, so it hits at 2.
        if (t1 > tmin) tmin = t1, hitAxis = i;
        tmax = std::min(tmax, t2);
        // The ray left one pair of faces before entering another, or the box is behind it or past
        // maxDist.
        if (tmin > tmax) return false;
    }
    if (hitAxis < 0) return false;  // starts on the surface, leaving
    tHit = tmin;
    n = s.axis[hitAxis] * (d[hitAxis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

// Needs a unit d, which drops the quadratic's leading factor. Only the nearer root is used, so a
// start inside gives a negative t and no hit. From 3 away with radius 1, b = -3, cc = 8 and t = 2.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    Vec3 m = o - c;
    float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

// The side of a cylinder around a-b (not its caps).
bool RayCylinder(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float& t) {
    Vec3 axis = b - a;
    float len = glm::length(axis);
    if (len < kEps) return false;
    axis /= len;
    Vec3 m = o - a;
    // Removing the parts along the axis leaves a flat ray against a circle.
    Vec3 mp = m - axis * glm::dot(m, axis), dp = d - axis * glm::dot(d, axis);
    float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - r * r;
    // A ray along the axis cannot cross the side; RayRound's end spheres handle it.
    if (qa < kEps) return false;
    float disc = qb * qb - qa * qc;
    if (disc < 0.0f) return false;
    t = (-qb - std::sqrt(disc)) / qa;
    float along = glm::dot(m + d * t, axis);
    return t >= 0.0f && along >= 0.0f && along <= len;
}

// The surface is two end spheres and a cylinder side. Starting outside, the smallest hit among
// them is on the outer surface, because parts buried within the shape are reached later.
bool RayRound(const Vec3& o, const Vec3& d, float maxDist, const Shape& s, float& tHit, Vec3& n) {
    Vec3 ab = s.b - s.a;
    float len2 = glm::dot(ab, ab);
    float u = len2 > kEps ? std::clamp(glm::dot(o - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    if (glm::length(o - (s.a + ab * u)) < s.radius) return false;
    float best = maxDist, t;
    bool any = false;
    for (const Vec3& c : {s.a, s.b})
        if (RaySphere(o, d, c, s.radius, t) && t <= best) best = t, any = true;
    if (RayCylinder(o, d, s.a, s.b, s.radius, t) && t <= best) best = t, any = true;
    if (!any) return false;
    tHit = best;
    Vec3 p = o + d * best;
    float v = len2 > kEps ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    // The normal runs from the nearest point of the inner segment, so it suits both the side and
    // the round ends.
    n = glm::normalize(p - (s.a + ab * v));
    return true;
}
}  // namespace

Affine WorldAffine(const Transform& t) {
    // Most parts sit unturned and unscaled under their parent: only the offset adds up.
    bool plain = t.localRotation() == Quat(1, 0, 0, 0) && t.localScale() == Vec3(1.0f);
    // The root ends the recursion.
    if (!t.parent()) {
        Affine local;
        if (!plain) {
            local.basis = glm::mat3_cast(t.localRotation());
            // Scaling the columns applies scale before rotation.
            for (int i = 0; i < 3; ++i) local.basis[i] *= t.localScale()[i];
        }
        local.origin = t.localPosition();
        return local;
    }
    Affine p = WorldAffine(*t.parent());
    // The parent's basis carries over unchanged, but the offset must still be turned and scaled by
    // it.
    if (plain) return {p.basis, p.Apply(t.localPosition())};
    glm::mat3 basis = glm::mat3_cast(t.localRotation());
    for (int i = 0; i < 3; ++i) basis[i] *= t.localScale()[i];
    return {p.basis * basis, p.Apply(t.localPosition())};
}

Shape MakeBox(const Affine& m, const Vec3& center, const Vec3& half) {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = m.Apply(center);
    Vec3 h = glm::abs(half);
    // An exact comparison; the default axes of Shape already fit this case.
    if (m.basis == glm::mat3(1.0f)) {  // unrotated and unscaled, as most track volumes are
        s.half = h;
        s.extent = h;
        return s;
    }
    // Axes made orthonormal (a skewing parent scale leaves them slightly off); bounds use the
    // exact basis so they always enclose the corners.
    Vec3 ex(0.0f);
    for (int i = 0; i < 3; ++i) {
        Vec3 col = m.basis[i];
        float len = glm::length(col);
        // The column's length moves into the half size: half 2 with column (0, 3, 0) gives half 6,
        // axis (0, 1, 0) and an extent of 6 in y.
        s.half[i] = h[i] * len;
        ex += glm::abs(col) * h[i];
        // A zero scale leaves no direction to normalise, so a unit axis stands in while the half
        // size becomes 0.
        Vec3 ax = len > kEps ? col / len : Vec3(i == 0, i == 1, i == 2);
        // Only earlier axes are subtracted, so the first keeps its direction and later ones bend
        // to fit.
        for (int k = 0; k < i; ++k) ax -= s.axis[k] * glm::dot(ax, s.axis[k]);
        float l2 = glm::length(ax);
        s.axis[i] = l2 > kEps ? ax / l2 : Vec3(i == 0, i == 1, i == 2);
    }
    s.extent = ex;
    return s;
}

Shape MakeRound(const Vec3& a, const Vec3& b, float radius) {
    Shape s;
    s.kind = Shape::Kind::Round;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

Bounds ShapeBounds(const Shape& s) {
    // Relies on the extent set by MakeBox; changing half or axis afterwards would not update it.
    if (s.kind == Shape::Kind::Box) return {s.center, s.extent};
    Vec3 r(s.radius);
    return Bounds::FromMinMax(glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r);
}

void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s, float& t) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
        return;
    }
    // The first segment is a point, so it is projected onto the second.
    if (a <= kEps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = glm::dot(d1, r);
    if (e <= kEps) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = glm::dot(d1, d2), denom = a * e - b * b;
    // Parallel segments have no single closest pair, so s starts at 0 and t follows from it.
    s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        // Clamping t moves the target point, so s is solved again. For (0,0,0)-(4,0,0) and
        // (1,1,0)-(2,2,0), s = 0 gives t = -1; t becomes 0 and s becomes 0.25.
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

Contact SegmentToShape(const Vec3& a, const Vec3& b, const Shape& sh) {
    if (sh.kind == Shape::Kind::Box) return SegmentToBox(a, b, sh);
    float s, t;
    ClosestSegmentSegment(a, b, sh.a, sh.b, s, t);
    Contact c;
    c.onSegment = a + (b - a) * s;
    Vec3 q = sh.a + (sh.b - sh.a) * t;
    Vec3 d = c.onSegment - q;
    float len = glm::length(d);
    // When the segments meet there is no direction, so up is used.
    c.normal = len > kEps ? d / len : Vec3(0, 1, 0);
    c.onShape = q + c.normal * sh.radius;
    // Reaches -radius when the segment crosses the inner one.
    c.distance = len - sh.radius;
    return c;
}

bool Overlap(const Shape& x, const Shape& y) {
    using K = Shape::Kind;
    if (x.kind == K::Box && y.kind == K::Box) return BoxBox(x, y);
    if (x.kind == K::Round && y.kind == K::Round) {
        float s, t;
        ClosestSegmentSegment(x.a, x.b, y.a, y.b, s, t);
        Vec3 d = (x.a + (x.b - x.a) * s) - (y.a + (y.b - y.a) * t);
        float r = x.radius + y.radius;
        // Comparing squares saves a root; touching counts.
        return glm::dot(d, d) <= r * r;
    }
    const Shape& box = x.kind == K::Box ? x : y;
    const Shape& round = x.kind == K::Box ? y : x;
    // A segment inside the box has a negative distance, so it passes for any radius MakeRound
    // produces.
    return SegmentToShape(round.a, round.b, box).distance <= round.radius;
}

// Both branches write t and normal only on a hit, so callers must check the result first.
bool RayShape(const Vec3& origin, const Vec3& dir, float maxDist, const Shape& s, float& t, Vec3& normal) {
    if (s.kind == Shape::Kind::Box) return RayBox(origin, dir, maxDist, s, t, normal);
    return RayRound(origin, dir, maxDist, s, t, normal);
}

}  // namespace eng::phys
