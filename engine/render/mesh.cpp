// Meshes: bounds, merging, and the flat-shaded primitive builders.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/render.h"

namespace eng {
namespace {
// Builds and merges triangle geometry while keeping the vertex arrays parallel, so one index
// addresses position, normal, colour and uv alike. Round shapes are described as a profile that
// Lathe spins into triangles, and flat ones go straight to FlatQuad; each builder computes the
// bounds once its vertices are in. Merging copies another mesh's vertices through a matrix and
// shifts its indices past those already present. Copying and assignment treat identity
// differently: a copy gets a fresh uid, while an assigned mesh keeps its own and raises its
// version.
constexpr float kPi = 3.14159265358979f;

// Appends one flat triangle: its own three vertices with the face normal.
void FlatTriangle(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub,
                  const Vec2& uc) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The test must come before the division, which would otherwise fill the normal with NaN.
    // Nothing has been appended yet, so a dropped triangle leaves no stray vertices.
    if (len < 1e-12f) return;  // a pole of a lathe collapses one of a quad's triangles
    n /= len;
    auto base = static_cast<uint32_t>(m.positions.size());
    const Vec3 p[3] = {a, b, c};
    const Vec2 uv[3] = {ua, ub, uc};
    for (int i = 0; i < 3; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.colors.push_back(Vec4(1.0f));
        m.uvs.push_back(uv[i]);
        m.indices.push_back(base + static_cast<uint32_t>(i));
    }
}

// A flat quad a-b-c-d (outward winding) that shares its four vertices.
void FlatQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Only a, b and c set the normal, so d must lie in their plane. The three must not be
    // collinear, because normalize has no length to divide by then.
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<uint32_t>(m.positions.size());
    const Vec3 p[4] = {a, b, c, d};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.colors.push_back(Vec4(1.0f));
        m.uvs.push_back(uv[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Turns a profile of (radius, y) points, bottom to top, around the y axis.
std::shared_ptr<Mesh> Lathe(const char* name, const std::vector<Vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    // Fewer than three segments would enclose no volume.
    segments = std::max(3, segments);
    auto at = [&](size_t i, int s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Vec3(profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a));
    };
    // Writing the test as i + 1 < size keeps an empty profile from wrapping below zero, and means
    // the divisions by size - 1 run only with two points or more.
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // At the last segment s + 1 equals segments, which closes the ring at a full turn.
            // Those vertices are not shared with segment 0, so u can reach 1 there instead of
            // jumping back to 0.
            Vec3 a = at(i, s), b = at(i, s + 1), c = at(i + 1, s + 1), d = at(i + 1, s);
            float u0 = static_cast<float>(s) / static_cast<float>(segments);
            float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            // v follows the point's index, not its height: a cylinder's four profile points get 1,
            // 2/3, 1/3 and 0.
            float v0 = 1.0f - static_cast<float>(i) / static_cast<float>(profile.size() - 1);
            float v1 = 1.0f - static_cast<float>(i + 1) / static_cast<float>(profile.size() - 1);
            // The order a, d, c faces outward only if the profile runs from bottom to top; a
            // reversed profile would turn the surface inside out.
            FlatTriangle(*m, a, d, c, {u0, v0}, {u0, v1}, {u1, v1});
            FlatTriangle(*m, a, c, b, {u0, v0}, {u1, v1}, {u1, v0});
        }
    m->RecalculateBounds();
    return m;
}

// Points of a half circle of `radius` centred at height y0, from angle a0 to a1 (radians from
// the equator), used for spheres and capsule caps.
void ArcProfile(std::vector<Vec2>& out, float radius, float y0, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        float r = radius * std::cos(a);
        // The cosine of a float quarter turn is a tiny nonzero number. Snapping it to 0 makes the
        // pole's corners coincide exactly, so FlatTriangle drops the collapsed triangle instead of
        // keeping a sliver.
        out.push_back({std::fabs(r) < 1e-5f * radius ? 0.0f : r, y0 + radius * std::sin(a)});  // exact poles
    }
}
}  // namespace

// The atomic counter gives distinct numbers even to meshes made on different threads, and it
// starts at 1.
uint64_t Mesh::NextUid() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// uid_ is left out of the list on purpose, so its default initialiser draws a new number. The
// lowDetail mesh is shared with the source, not cloned.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      bounds(o.bounds),
      version(o.version),
      lowDetail(o.lowDetail),
      lowDetailBeyond(o.lowDetailBeyond) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    bounds = o.bounds;
    lowDetail = o.lowDetail;
    lowDetailBeyond = o.lowDetailBeyond;
    // Taking the source's version could repeat the number already uploaded and hide the change. A
    // target at 3 assigned from a mesh at 1 becomes 4.
    ++version;  // same object to the renderer, new contents
    return *this;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vec3 mn = positions[0], mx = positions[0];
    for (const Vec3& p : positions) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::Append(const Mesh& other, const Mat4& xf, const Vec4& tint) {
    AppendKeepBounds(other, xf, tint);
    RecalculateBounds();
}

// The other mesh must be a different object, since the loops read its sizes while this one grows.
// The upper 3x3 of xf must be invertible for the normals.
void Mesh::AppendKeepBounds(const Mesh& other, const Mat4& xf, const Vec4& tint) {
    auto base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves a normal's x before it is normalised again.
    glm::mat3 nxf = glm::transpose(glm::inverse(glm::mat3(xf)));
    bool flip = glm::determinant(glm::mat3(xf)) < 0.0f;  // a mirror turns the winding over
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(xf * Vec4(other.positions[i], 1.0f)));
        // Missing attributes get defaults so that all four arrays stay as long as positions.
        Vec3 n = i < other.normals.size() ? nxf * other.normals[i] : Vec3(0, 1, 0);
        normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : n);
        colors.push_back((i < other.colors.size() ? other.colors[i] : Vec4(1.0f)) * tint);
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        // With 24 vertices already here, triangle 0, 1, 2 becomes 24, 25, 26, or 24, 26, 25 when
        // mirrored, so it still faces outward.
        indices.push_back(base + other.indices[i + (flip ? 2 : 1)]);
        indices.push_back(base + other.indices[i + (flip ? 1 : 2)]);
    }
    ++version;
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    // Each face brings its own four vertices, 24 in all, because a corner shared between faces
    // could hold only one normal.
    FlatQuad(*m, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // front (-z)
    FlatQuad(*m, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // back (+z)
    FlatQuad(*m, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // left (-x)
    FlatQuad(*m, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // right (+x)
    FlatQuad(*m, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top (+y)
    FlatQuad(*m, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // bottom (-y)
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    float h = height * 0.5f;
    return Lathe("Cylinder", {{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    // Radius 0.5 and height 2 leave a half length of 0.5. A height below twice the radius clamps
    // to 0 and gives a sphere of that radius, taller than asked.
    float half = std::max(0.0f, height * 0.5f - radius);  // the straight part's half length
    int steps = std::max(2, segments / 4);
    std::vector<Vec2> profile;
    ArcProfile(profile, radius, -half, -kPi * 0.5f, 0.0f, steps);
    // The first arc ends and this one starts at the equator, so the step between those two points
    // forms the straight wall.
    ArcProfile(profile, radius, half, 0.0f, kPi * 0.5f, steps);
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    std::vector<Vec2> profile;
    ArcProfile(profile, radius, 0.0f, -kPi * 0.5f, kPi * 0.5f, std::max(2, rings));
    return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    float w = width * 0.5f, d = depth * 0.5f;
    FlatQuad(*m, {-w, 0, -d}, {-w, 0, d}, {w, 0, d}, {w, 0, -d});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float w = width * 0.5f, h = height * 0.5f;
    FlatQuad(*m, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0});
    m->RecalculateBounds();
    return m;
}

}  // namespace eng
