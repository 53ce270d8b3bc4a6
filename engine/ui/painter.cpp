// The software painter: signed distances per pixel give every shape a one-pixel soft edge.
#include <algorithm>
#include <cmath>

#include "engine/ui/atlas.h"

namespace eng {
namespace {

// Draws shapes into an Image from signed distances, negative inside. Each fill method hands Shade
// a bounding box and a distance function; Shade turns the distance at pixel centres into coverage
// and passes it with the Paint's colour to Blend, which paints or erases. Outline takes another
// path: it measures distances from the alpha already in the image, so it has to come after the
// shapes it surrounds. SegmentDistance clamps to the end points, which gives lines their round
// caps.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// Signed distance to a polygon: negative inside (even-odd rule).
float PolygonDistance(const std::vector<Vec2>& v, Vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float len2 = glm::dot(e, e);
        Vec2 b = w - e * (len2 > 0.0f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge flips the result when it spans p's height and passes on the counted side. The
        // half-open comparison keeps a corner at exactly that height from counting twice. For the
        // square (0,0) to (4,4) and p = (1,2) only the right edge flips it, giving -1.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Squared distance transform of one row (Felzenszwalb and Huttenlocher): out[q] is the least
// (q - p)^2 + f[p] over p.
void DistanceTransform1D(const double* f, int n, double* out) {
    // v holds the parabolas forming the lower envelope, z the borders between them; n must be at
    // least 1. With f = {0, 1e12, 1e12} the parabola at 2 displaces the one at 1, and out becomes
    // {0, 1, 4}.
    std::vector<int> v(static_cast<size_t>(n));
    std::vector<double> z(static_cast<size_t>(n) + 1);
    auto cross = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
    };
    size_t k = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    for (int q = 1; q < n; ++q) {
        double s = cross(q, v[k]);
        while (s <= z[k]) s = cross(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    // out must not overlap f: f[v[k]] can belong to an earlier index, whose slot in out is already
    // written.
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        out[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

long ToByte(float v) { return static_cast<long>(v + 0.5f); }  // v is in [0, 255]

float AngleDeg(Vec2 d) {
    // With y down the angle grows clockwise: (0, -1), straight up, gives -90 and is returned as
    // 270.
    float a = glm::degrees(std::atan2(d.y, d.x));
    return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

Vec4 Paint::At(Vec2 p) const {
    switch (kind) {
        case Kind::Solid: return c0;
        case Kind::Linear: {
            Vec2 d = p1 - p0;
            float len2 = glm::dot(d, d);
            // Projects p onto the gradient's axis: between y = 14 and y = 114, y = 39 gives 0.25.
            // Equal end points give c0 everywhere.
            float t = len2 > 0.0f ? std::clamp(glm::dot(p - p0, d) / len2, 0.0f, 1.0f) : 0.0f;
            return glm::mix(c0, c1, t);
        }
        case Kind::Radial: return glm::mix(c0, c1, std::clamp(glm::length(p - p0) / std::max(radius, 1e-3f), 0.0f, 1.0f));
    }
    return c0;
}

Vec4 HexColor(std::string_view hex) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return Vec4(1.0f);
    // Alpha starts at 1 and only a fourth digit pair replaces it: "#ff8000" gives about (1, 0.502,
    // 0, 1).
    Vec4 c(1.0f);
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = hex[i * 2 + k];
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return Vec4(1.0f);
            v = v * 16 + d;
        }
        c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

void Painter::Blend(int x, int y, Vec4 c, float cover) {
    uint8_t* px = img_.At(x, y);
    float a = std::clamp(c.w * cover, 0.0f, 1.0f);
    float da = static_cast<float>(px[3]) / 255.0f;
    // Erasing lowers alpha alone; the paint's alpha sets the strength and its colour is ignored.
    if (erase_) {
        px[3] = static_cast<uint8_t>(ToByte(da * (1.0f - a) * 255.0f));
        return;
    }
    // Straight alpha has to be divided by the joint alpha: 0.5 over 0.5 gives 0.75, so the new
    // colour weighs 2/3.
    float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) return;
    for (int i = 0; i < 3; ++i) {
        float d = static_cast<float>(px[i]) / 255.0f;
        float v = (c[i] * a + d * da * (1.0f - a)) / oa;
        px[i] = static_cast<uint8_t>(ToByte(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    px[3] = static_cast<uint8_t>(ToByte(oa * 255.0f));
}

template <class Dist>
void Painter::Shade(Vec2 mn, Vec2 mx, const Paint& p, Dist dist) {
    // The box grows to hold the soft edge and is clipped to the image, since Blend does no bounds
    // check.
    int x0 = std::max(0, static_cast<int>(std::floor(mn.x)) - 1), x1 = std::min(img_.width - 1, static_cast<int>(std::ceil(mx.x)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(mn.y)) - 1), y1 = std::min(img_.height - 1, static_cast<int>(std::ceil(mx.y)) + 1);
    // Blocks of 4 x 4 pixels far from the edge are wholly in or out: one distance decides them.
    constexpr int kBlock = 4;
    // That is 2.83 + 0.5, rounded up. It holds only while dist changes by at most 1 per pixel, so
    // a new shape's function must not be steeper, and a larger kBlock needs a larger reach.
    constexpr float kReach = 3.4f;  // half the block's diagonal plus the soft edge
    for (int by = y0; by <= y1; by += kBlock)
        for (int bx = x0; bx <= x1; bx += kBlock) {
            int ex = std::min(bx + kBlock - 1, x1), ey = std::min(by + kBlock - 1, y1);
            float d = dist(Vec2(static_cast<float>(bx + ex + 1) * 0.5f, static_cast<float>(by + ey + 1) * 0.5f));
            if (d > kReach) continue;
            bool inside = d < -kReach;
            for (int y = by; y <= ey; ++y)
                for (int x = bx; x <= ex; ++x) {
                    Vec2 c(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // An edge through the pixel's centre covers half of it; a distance of 0.2
                    // leaves 0.3.
                    float cover = inside ? 1.0f : std::clamp(0.5f - dist(c), 0.0f, 1.0f);
                    if (cover > 0.0f) Blend(x, y, p.At(c), cover);
                }
        }
}

void Painter::FillCircle(Vec2 c, float r, const Paint& p) {
    Shade(c - Vec2(r), c + Vec2(r), p, [&](Vec2 q) { return glm::length(q - c) - r; });
}

void Painter::FillEllipse(Vec2 c, Vec2 radii, const Paint& p) {
    // Scaling by the smaller radius keeps the slope at 1 or less, as Shade's block test needs; the
    // edge is softer at the ends of the longer axis.
    float k = std::min(radii.x, radii.y);
    Shade(c - radii, c + radii, p, [&](Vec2 q) { return (glm::length((q - c) / radii) - 1.0f) * k; });
}

void Painter::FillRoundRect(Vec2 mn, Vec2 mx, float r, const Paint& p) {
    Vec2 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
    // A larger radius would make the inner box negative. A 100 x 40 rectangle asked for radius 50
    // gets 20 and becomes a pill.
    r = std::min({r, half.x, half.y});
    Shade(mn, mx, p, [&](Vec2 q) {
        Vec2 d = glm::abs(q - centre) - (half - Vec2(r));
        return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - r;
    });
}

void Painter::FillPolygon(const std::vector<Vec2>& pts, const Paint& p) {
    if (pts.size() < 3) return;
    Vec2 mn = pts[0], mx = pts[0];
    for (const Vec2& v : pts) mn = glm::min(mn, v), mx = glm::max(mx, v);
    Shade(mn, mx, p, [&](Vec2 q) { return PolygonDistance(pts, q); });
}

void Painter::Line(Vec2 a, Vec2 b, float width, const Paint& p) {
    float h = width * 0.5f;
    Shade(glm::min(a, b) - Vec2(h), glm::max(a, b) + Vec2(h), p, [&](Vec2 q) { return SegmentDistance(q, a, b) - h; });
}

void Painter::Polyline(const std::vector<Vec2>& pts, float width, const Paint& p) {
    if (pts.size() < 2) return;
    float h = width * 0.5f;
    Vec2 mn = pts[0], mx = pts[0];
    for (const Vec2& v : pts) mn = glm::min(mn, v), mx = glm::max(mx, v);
    // Taking the nearest segment blends each pixel once, so translucent paint does not build up at
    // the joins.
    Shade(mn - Vec2(h), mx + Vec2(h), p, [&](Vec2 q) {
        float d = 1e30f;
        for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, SegmentDistance(q, pts[i - 1], pts[i]));
        return d - h;
    });
}

void Painter::Ring(Vec2 c, float r0, float r1, const Paint& p) {
    float mid = (r0 + r1) * 0.5f, h = (r1 - r0) * 0.5f;
    Shade(c - Vec2(r1), c + Vec2(r1), p, [&](Vec2 q) { return std::abs(glm::length(q - c) - mid) - h; });
}

void Painter::Arc(Vec2 c, float radius, float width, float a0, float a1, const Paint& p) {
    // The double fmod brings the sweep into [0, 360) even when a1 is below a0: 350 to 10 gives 20.
    // A whole turn folds to 0, so closed circles are for Ring.
    float h = width * 0.5f, span = std::fmod(std::fmod(a1 - a0, 360.0f) + 360.0f, 360.0f);
    Vec2 e0 = c + radius * Vec2(std::cos(glm::radians(a0)), std::sin(glm::radians(a0)));
    Vec2 e1 = c + radius * Vec2(std::cos(glm::radians(a1)), std::sin(glm::radians(a1)));
    Shade(c - Vec2(radius + h), c + Vec2(radius + h), p, [&](Vec2 q) {
        float rel = std::fmod(AngleDeg(q - c) - a0 + 720.0f, 360.0f);
        if (rel <= span) return std::abs(glm::length(q - c) - radius) - h;
        return std::min(glm::length(q - e0), glm::length(q - e1)) - h;  // round caps
    });
}

void Painter::Outline(float width, const Vec4& color) {
    const int w = img_.width, h = img_.height;
    std::vector<double> dist(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Pixels at least half opaque are the shape; 1e12 means far away and stays finite so that the
    // transform never subtracts infinities.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dist[static_cast<size_t>(y * w + x)] = img_.At(x, y)[3] >= 128 ? 0.0 : 1e12;
    std::vector<double> line(static_cast<size_t>(std::max(w, h))), out(line.size());
    // Columns first, then rows over their result, because squared distances add: 4 rows from the
    // shape a column holds 16, and 3 columns across the row pass makes it 25, a distance of 5.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) line[static_cast<size_t>(y)] = dist[static_cast<size_t>(y * w + x)];
        DistanceTransform1D(line.data(), h, out.data());
        for (int y = 0; y < h; ++y) dist[static_cast<size_t>(y * w + x)] = out[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        double* row = &dist[static_cast<size_t>(y * w)];
        DistanceTransform1D(row, w, out.data());
        std::copy(out.begin(), out.begin() + w, row);
    }
    // The outline goes behind what is drawn: composite the picture over the grown shape.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = img_.At(x, y);
            float d = static_cast<float>(std::sqrt(dist[static_cast<size_t>(y * w + x)]));
            // With width 3 the outline is full at distance 2, half at 3 and gone at 4.
            float ba = std::clamp(width + 0.5f - d, 0.0f, 1.0f) * color.w;
            float sa = static_cast<float>(px[3]) / 255.0f;
            // Opaque pixels keep their colour, since the outline is weighted by 1 - sa;
            // half-covered edge pixels get it underneath.
            float oa = sa + ba * (1.0f - sa);
            if (oa <= 0.0f) continue;
            for (int i = 0; i < 3; ++i) {
                float sc = static_cast<float>(px[i]) / 255.0f;
                float v = (sc * sa + color[i] * ba * (1.0f - sa)) / oa;
                px[i] = static_cast<uint8_t>(ToByte(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            px[3] = static_cast<uint8_t>(ToByte(oa * 255.0f));
        }
}

}  // namespace eng
