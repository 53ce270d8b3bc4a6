// Small helpers for models built from primitive parts: colours, merged part meshes, joints.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "engine/render/render.h"

namespace model_kit {

// An 0xRRGGBB colour, opaque unless told otherwise.
eng::Vec4 Rgb(uint32_t hex, float alpha = 1.0f);

// Gathers coloured primitives into one mesh, each placed by position, Euler turn and scale.
class MeshBuilder {
public:
    // A box of `size` centred at `pos`.
    MeshBuilder& Box(const eng::Vec3& size, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& euler = eng::Vec3(0.0f));
    // An upright capsule of `radius` and whole `height` centred at `pos`, stretched by `scale`.
    MeshBuilder& Capsule(float radius, float height, const eng::Vec3& pos, uint32_t hex,
                         const eng::Vec3& euler = eng::Vec3(0.0f), const eng::Vec3& scale = eng::Vec3(1.0f));
    // An upright cylinder centred at `pos`.
    MeshBuilder& Cylinder(float radius, float height, const eng::Vec3& pos, uint32_t hex,
                          const eng::Vec3& euler = eng::Vec3(0.0f), int segments = 12);
    // A sphere centred at `pos`, stretched by `scale` (`segments` around, `rings` pole to pole).
    MeshBuilder& Sphere(float radius, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& scale = eng::Vec3(1.0f),
                        int segments = 10, int rings = 7);
    // A cone standing on its base, centred at `pos` (tip up before the turn).
    MeshBuilder& Cone(float radius, float height, const eng::Vec3& pos, uint32_t hex,
                      const eng::Vec3& euler = eng::Vec3(0.0f), int segments = 8);
    // A six-faced solid from its corners, corner x + 2y + 4z being the (x, y, z) in {0 low, 1 high}
    // corner of a box; faces may collapse to lines (wedges).
    MeshBuilder& Hull(const std::array<eng::Vec3, 8>& corners, uint32_t hex);
    // A box of `size` at `pos` whose top face is scaled by (topX, topZ) and moved by shiftZ
    // (car cabins, roofs, ramps).
    MeshBuilder& Tapered(const eng::Vec3& size, const eng::Vec3& pos, uint32_t hex, float topX, float topZ,
                         float shiftZ = 0.0f);
    // A flat quad a-b-c-d, wound so that (b - a) x (c - a) faces out.
    MeshBuilder& Quad(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d, uint32_t hex);
    // Everything from `other`, moved by `pos` and turned by `euler` (vertex colours kept).
    MeshBuilder& Merge(const eng::Mesh& other, const eng::Vec3& pos, const eng::Vec3& euler = eng::Vec3(0.0f));
    size_t triangles() const { return mesh_->triangleCount(); }
    // The finished mesh (the builder starts empty again).
    std::shared_ptr<eng::Mesh> Done(const char* name);

private:
    void Triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec4& colour);
    void Add(const eng::Mesh& part, const eng::Vec3& pos, const eng::Vec3& euler, const eng::Vec3& scale, uint32_t hex);
    std::shared_ptr<eng::Mesh> mesh_ = std::make_shared<eng::Mesh>();
};

// White material that shows the vertex colours of merged meshes.
std::shared_ptr<eng::Material> VertexColour();
// Unlit, for parts that glow.
std::shared_ptr<eng::Material> Glow();

// A named child at a local position, drawing `mesh` when one is given.
eng::GameObject* Node(eng::Transform* parent, const char* name, const eng::Vec3& pos,
                      const std::shared_ptr<eng::Mesh>& mesh = nullptr,
                      const std::shared_ptr<eng::Material>& material = nullptr);

}  // namespace model_kit
