// Primitive parts merged into flat-shaded, vertex-coloured meshes.
#include "src/player/model_kit.h"

#include <glm/gtc/matrix_transform.hpp>

namespace model_kit {

eng::Vec4 Rgb(uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

void MeshBuilder::Add(const eng::Mesh& part, const eng::Vec3& pos, const eng::Vec3& euler, const eng::Vec3& scale,
                      uint32_t hex) {
    eng::Mat4 xf = glm::translate(eng::Mat4(1.0f), pos) * glm::mat4_cast(eng::EulerToQuat(euler)) *
                   glm::scale(eng::Mat4(1.0f), scale);
    mesh_->Append(part, xf, Rgb(hex));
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

MeshBuilder& MeshBuilder::Sphere(float radius, const eng::Vec3& pos, uint32_t hex, const eng::Vec3& scale) {
    Add(*eng::Mesh::Sphere(radius, 10, 7), pos, eng::Vec3(0.0f), scale, hex);
    return *this;
}

std::shared_ptr<eng::Mesh> MeshBuilder::Done(const char* name) {
    std::shared_ptr<eng::Mesh> out = std::move(mesh_);
    out->name = name;
    mesh_ = std::make_shared<eng::Mesh>();
    return out;
}

std::shared_ptr<eng::Material> VertexColour() {
    static const auto m = eng::Material::Make("VertexColour", eng::Vec4(1.0f));
    return m;
}

std::shared_ptr<eng::Material> Glow() {
    static const auto m = eng::Material::Make("Glow", eng::Vec4(1.0f), true);
    return m;
}

eng::GameObject* Node(eng::Transform* parent, const char* name, const eng::Vec3& pos,
                      const std::shared_ptr<eng::Mesh>& mesh, const std::shared_ptr<eng::Material>& material) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    if (mesh) go->AddComponent<eng::MeshRenderer>(mesh, material ? material : VertexColour());
    return go;
}

}  // namespace model_kit
