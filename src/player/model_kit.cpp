// Primitive parts merged into flat-shaded, vertex-coloured meshes.
#include "src/player/model_kit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace model_kit {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF7A1A gives 1.0, 122 / 255 = 0.478 and 26 / 255 =
// 0.102.
eng::Vec4 Rgb(uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

void MeshBuilder::Add(const eng::Mesh& part, const eng::Vec3& pos, const eng::Vec3& euler, const eng::Vec3& scale,
                      uint32_t hex) {
    // Applied right to left: scale along the part's own axes, turn about its own centre, then move
    // into place. Another order would skew turned parts or swing them around the model's origin.
    eng::Mat4 xf = glm::translate(eng::Mat4(1.0f), pos) * glm::mat4_cast(eng::EulerToQuat(euler)) *
                   glm::scale(eng::Mat4(1.0f), scale);
    mesh_->AppendKeepBounds(part, xf, Rgb(hex));  // bounds once, in Done
}

MeshBuilder& MeshBuilder::Box(const eng::Vec3& size, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& euler) {
    Add(*eng::Mesh::Box(size), pos, euler, eng::Vec3(1.0f), hex);
    return *this;
}

MeshBuilder& MeshBuilder::Capsule(float radius, float height, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& euler,
                                  const eng::Vec3& scale) {
    Add(*eng::Mesh::Capsule(radius, height, 8), pos, euler, scale, hex);
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, const eng::Vec3& pos, uint32_t hex,
                                   const eng::Vec3& euler, int segments) {
    Add(*eng::Mesh::Cylinder(radius, height, segments), pos, euler, eng::Vec3(1.0f), hex);
    return *this;
}

// Takes no rotation; a scale with unequal factors squashes the ball into an ellipsoid along the
// model's axes.
MeshBuilder& MeshBuilder::Sphere(float radius, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& scale,
                                 int segments, int rings) {
    Add(*eng::Mesh::Sphere(radius, segments, rings), pos, eng::Vec3(0.0f), scale, hex);
    return *this;
}

// Gives each triangle three vertices of its own with one shared normal, which is what makes the
// faces look flat. The order of the corners decides the side the normal points to: (0,0,0),
// (1,0,0), (0,1,0) gives +z.
void MeshBuilder::Triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec4& colour) {
    eng::Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Must precede the division, which would turn a zero-length normal into NaN.
    if (len < 1e-9f) return;  // a collapsed face of a wedge
    n /= len;
    eng::Mesh& m = *mesh_;
    auto base = static_cast<uint32_t>(m.positions.size());
    for (const eng::Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(colour);
        m.uvs.push_back(eng::Vec2(0.0f));
    }
    for (uint32_t i = 0; i < 3; ++i) m.indices.push_back(base + i);
}

// Splits along the a-c diagonal, so the corners must go round the edge in order. If two
// neighbouring corners coincide, one half collapses and Triangle drops it.
MeshBuilder& MeshBuilder::Quad(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d,
                               uint32_t hex) {
    eng::Vec4 col = Rgb(hex);
    Triangle(a, b, c, col);
    Triangle(a, c, d, col);
    // Triangle writes to the mesh arrays directly, so the change is recorded here, once per quad.
    ++mesh_->version;
    return *this;
}

// The corner index is a bit pattern: bit 0 means +x, bit 1 +y, bit 2 +z. Corner 5 is thus +x, -y,
// +z. Corners given in another order would turn faces inward.
MeshBuilder& MeshBuilder::Hull(const std::array<eng::Vec3, 8>& k, uint32_t hex) {
    // Same faces and windings as the engine's box.
    Quad(k[0], k[2], k[3], k[1], hex);  // -z
    Quad(k[5], k[7], k[6], k[4], hex);  // +z
    Quad(k[4], k[6], k[2], k[0], hex);  // -x
    Quad(k[1], k[3], k[7], k[5], hex);  // +x
    Quad(k[2], k[6], k[7], k[3], hex);  // +y
    Quad(k[4], k[0], k[1], k[5], hex);  // -y
    return *this;
}

// A box whose top face is scaled by topX and topZ and slid by shiftZ, while the bottom keeps its
// full size. With a depth of 0.4, topZ 0.6 and no shift, the bottom reaches 0.2 either side of the
// centre and the top 0.12. A factor of 0 closes the top to an edge, giving a wedge.
MeshBuilder& MeshBuilder::Tapered(const eng::Vec3& size, const eng::Vec3& pos, uint32_t hex, float topX, float topZ,
                                  float shiftZ) {
    std::array<eng::Vec3, 8> k;
    eng::Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Reads the signs from the same index bits that Hull expects.
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f, sz = (i & 4) ? 1.0f : -1.0f;
        bool top = sy > 0.0f;
        k[static_cast<size_t>(i)] = pos + eng::Vec3(sx * h.x * (top ? topX : 1.0f), sy * h.y,
                                                    sz * h.z * (top ? topZ : 1.0f) + (top ? shiftZ : 0.0f));
    }
    return Hull(k, hex);
}

// Stands along y with pos at half its height: the tip at +h, the base ring at -h.
MeshBuilder& MeshBuilder::Cone(float radius, float height, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& euler,
                               int segments) {
    eng::Mesh cone;
    float h = height * 0.5f;
    auto at = [&](int s) {
        float a = 6.28318531f * static_cast<float>(s) / static_cast<float>(segments);
        return eng::Vec3(radius * std::cos(a), -h, radius * std::sin(a));
    };
    // Built in a separate mesh around the origin, in white, so that Add can place, turn and colour
    // the whole cone at once.
    MeshBuilder part;
    for (int s = 0; s < segments; ++s) {
        // For the last segment s + 1 is a full turn, which brings the ring back to its start.
        eng::Vec3 a = at(s), b = at(s + 1);
        part.Triangle(a, eng::Vec3(0, h, 0), b, eng::Vec4(1.0f));
        // The base is a fan around its centre, wound so that its normals point down.
        part.Triangle(a, b, eng::Vec3(0, -h, 0), eng::Vec4(1.0f));
    }
    Add(*part.mesh_, pos, euler, eng::Vec3(1.0f), hex);
    return *this;
}

// Passes white, as a finished mesh brings its own vertex colours.
MeshBuilder& MeshBuilder::Merge(const eng::Mesh& other, const eng::Vec3& pos, const eng::Vec3& euler) {
    Add(other, pos, euler, eng::Vec3(1.0f), 0xFFFFFF);
    return *this;
}

std::shared_ptr<eng::Mesh> MeshBuilder::Done(const char* name) {
    std::shared_ptr<eng::Mesh> out = std::move(mesh_);
    out->name = name;
    // The parts were added without updating the bounds, so they are worked out here, once for the
    // whole mesh.
    out->RecalculateBounds();
    // The move left mesh_ null; a fresh mesh lets the builder be used again.
    mesh_ = std::make_shared<eng::Mesh>();
    return out;
}

// One material is made on the first call and shared by all callers, so a change to it shows on
// every model that uses it.
std::shared_ptr<eng::Material> VertexColour() {
    static const auto m = eng::Material::Make("VertexColour", eng::Vec4(1.0f));
    return m;
}

std::shared_ptr<eng::Material> Glow() {
    static const auto m = eng::Material::Make("Glow", eng::Vec4(1.0f), true);
    return m;
}

// The position is relative to the parent. Without a mesh the node stays an empty holder; without a
// material it gets the shared VertexColour one.
eng::GameObject* Node(eng::Transform* parent, const char* name, const eng::Vec3& pos,
                      const std::shared_ptr<eng::Mesh>& mesh, const std::shared_ptr<eng::Material>& material) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    if (mesh) go->AddComponent<eng::MeshRenderer>(mesh, material ? material : VertexColour());
    return go;
}

}  // namespace model_kit
