// Small helpers for models built from primitive parts: colours, merged part meshes, joints.
#pragma once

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
    // A sphere centred at `pos`, stretched by `scale`.
    MeshBuilder& Sphere(float radius, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& scale = eng::Vec3(1.0f));
    // The finished mesh (the builder starts empty again).
    std::shared_ptr<eng::Mesh> Done(const char* name);

private:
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
