// Materials, global shader values, render settings, and the renderer, camera and light
// components with their registries.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/render/render.h"

namespace eng {
namespace {
// Built on first call, so it is ready even if another static initializer asks early. Names stay
// unique because SetGlobalVector overwrites a match before it appends.
std::vector<std::pair<std::string, Vec4>>& Globals() {
    static std::vector<std::pair<std::string, Vec4>> g;
    return g;
}
// The pointer reaches into the vector's storage and goes stale once a global is added or the table
// cleared, so the getters copy the value out at once.
const Vec4* FindGlobal(std::string_view name) {
    for (auto& [k, v] : Globals())
        if (k == name) return &v;
    return nullptr;
}

// Raw, non-owning pointers shared by all engines: a component must be delisted before it dies, and
// readers must compare engines themselves.
std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> r;
    return r;
}
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
std::vector<Projector*>& Projectors() {
    static std::vector<Projector*> p;
    return p;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> l;
    return l;
}

// Enabling twice adds nothing. Order of enabling is kept, and Camera::main and Light::main depend
// on it, since they return the first match.
template <class T>
void Enlist(std::vector<T*>& list, T* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}
template <class T>
void Delist(std::vector<T*>& list, T* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

// Encloses the transformed box without visiting its corners. Extents (1, 2, 3) turned 90 degrees
// about z give (2, 1, 3); the absolute values keep extents positive under rotation or mirroring.
Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    Vec3 c = Vec3(m * Vec4(b.center, 1.0f));
    glm::mat3 r(m);
    Vec3 e(0.0f);
    for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * b.extents[i];  // the eight corners, folded
    return {c, e};
}

// ---- materials and globals ----

std::shared_ptr<Material> Material::Make(std::string name, const Vec4& color, bool unlit) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->unlit = unlit;
    // Taken once from the starting alpha, so later changes to color leave the flag alone.
    // RenderList::Add also tests the alpha, so a material faded afterwards is still sorted as
    // transparent.
    m->transparent = color.w < 1.0f;
    return m;
}

// Floats share the vector table and live in x: setting one over an existing vector zeroes its
// other three components.
void Shader::SetGlobalFloat(std::string_view name, float v) {
    SetGlobalVector(name, Vec4(v, 0.0f, 0.0f, 0.0f));
}

float Shader::GetGlobalFloat(std::string_view name, float fallback) {
    const Vec4* v = FindGlobal(name);
    return v ? v->x : fallback;
}

void Shader::SetGlobalVector(std::string_view name, const Vec4& v) {
    for (auto& [k, val] : Globals())
        if (k == name) {
            val = v;
            return;
        }
    Globals().emplace_back(std::string(name), v);
}

Vec4 Shader::GetGlobalVector(std::string_view name, const Vec4& fallback) {
    const Vec4* v = FindGlobal(name);
    return v ? *v : fallback;
}

bool Shader::HasGlobal(std::string_view name) {
    return FindGlobal(name) != nullptr;
}
void Shader::ClearGlobals() {
    Globals().clear();
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings s;
    return s;
}
void RenderSettings::Reset() {
    Current() = RenderSettings{};
}

// Clearing has to come before the two sets, and it drops every other global too, so values of
// one's own must be set after this call.
void SceneLook::Apply() const {
    RenderSettings::Current() = settings;
    Shader::ClearGlobals();
    Shader::SetGlobalFloat("OffsetOn", offsetOn);
    Shader::SetGlobalVector("_ShadowLightness", Vec4(shadowLightness, shadowLightness, shadowLightness, 0.0f));
}

// ---- renderers ----

void MeshRenderer::OnEnable() {
    Enlist(Renderers(), this);
}
void MeshRenderer::OnDisable() {
    Delist(Renderers(), this);
}
const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Renderers();
}

Bounds MeshRenderer::worldBounds() const {
    Mat4 m = transform().localToWorldMatrix();
    // Without a mesh the box shrinks to a point at the object's position, the matrix's translation
    // column.
    if (!mesh) return {Vec3(m[3]), Vec3(0.0f)};
    return TransformBounds(mesh->bounds, m);
}

// ---- cameras ----

void Camera::OnEnable() {
    Enlist(Cameras(), this);
}
void Camera::OnDisable() {
    Delist(Cameras(), this);
}

// With no current engine the comparison fails for each camera and the result is null. Depth plays
// no part when several carry the tag.
Camera* Camera::main() {
    const Engine* e = Engine::CurrentOrNull();
    for (Camera* c : Cameras())
        if (&c->engine() == e && c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::AllCameras(const Engine& e, std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Cameras())
        if (&c->engine() == &e) out.push_back(c);
    // Insertion sort: stable, and a handful of cameras needs no buffer (stable_sort allocates).
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

Rect Camera::PixelRect(int screenW, int screenH) const {
    if (targetTexture) return {0.0f, 0.0f, static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height)};
    float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
    // Both edges are clamped, not the width, so a rectangle hanging off the screen loses the
    // hidden part: x -0.25 with width 0.5 on 800 pixels gives 0 to 200.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.w, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.h, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::Aspect(int screenW, int screenH) const {
    if (aspect > 0.0f) return aspect;
    Rect r = PixelRect(screenW, screenH);
    return r.h > 0.0f && r.w > 0.0f ? r.w / r.h : 1.0f;
}

namespace {
// Only position and rotation enter, so an object's scale does not affect the view. A point 5 units
// ahead ends at z = -5, which is why callers negate z to get distance.
Mat4 ViewOf(const Transform& t) {
    Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL's view space looks along -z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

// The orthographic size is half the height: size 5 at aspect 2 spans 20 by 10. Near is kept above
// zero and far beyond near, so the depth range cannot collapse to a division by zero.
Mat4 ProjectionOf(bool ortho, float size, float fovDeg, float aspect, float nearPlane, float farPlane) {
    float n = std::max(1e-4f, nearPlane);
    float f = std::max(n * 1.001f, farPlane);
    if (ortho) {
        float h = std::max(1e-4f, size), w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fovDeg, 1.0f, 179.0f)), aspect, n, f);
}
}  // namespace

Mat4 Camera::worldToCameraMatrix() const {
    return ViewOf(transform());
}

Mat4 Camera::ProjectionMatrix(float viewAspect) const {
    return ProjectionOf(orthographic, orthographicSize, fieldOfView, viewAspect, nearClipPlane, farClipPlane);
}

// The z returned is the distance ahead, negative behind the camera. Check it before using x and y,
// which come out mirrored there in perspective. The bend applied by RenderList::ToScreen is not
// included.
Vec3 Camera::WorldToScreenPoint(const Vec3& world, int screenW, int screenH) const {
    Vec4 v = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix(Aspect(screenW, screenH)) * v;
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    Rect r = PixelRect(screenW, screenH);
    return {r.x + (clip.x / w * 0.5f + 0.5f) * r.w, r.y + (clip.y / w * 0.5f + 0.5f) * r.h, -v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return WorldToScreenPoint(world, Screen::width(), Screen::height());
}

// Undoes WorldToScreenPoint, with screen.z measured along the view direction, not along the ray.
// At 90 degrees and aspect 1, the middle of the right edge at z 10 gives local (10, 0, 10). An
// empty rectangle falls back to the centre.
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen, int screenW, int screenH) const {
    Rect r = PixelRect(screenW, screenH);
    float nx = r.w > 0 ? (screen.x - r.x) / r.w * 2.0f - 1.0f : 0.0f;
    float ny = r.h > 0 ? (screen.y - r.y) / r.h * 2.0f - 1.0f : 0.0f;
    float a = Aspect(screenW, screenH);
    if (orthographic) {
        float h = orthographicSize;
        return transform().position() + transform().rotation() * Vec3(nx * h * a, ny * h, screen.z);
    }
    float t = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    Vec3 local(nx * t * a * screen.z, ny * t * screen.z, screen.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ScreenToWorldPoint(screen, Screen::width(), Screen::height());
}

// ---- projectors ----

void Projector::OnEnable() {
    Enlist(Projectors(), this);
}
void Projector::OnDisable() {
    Delist(Projectors(), this);
}

Mat4 Projector::worldToProjectorMatrix() const {
    return ViewOf(transform());
}

Mat4 Projector::ProjectionMatrix() const {
    return ProjectionOf(orthographic, orthographicSize, fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

// Maps clip space's -1 to 1 onto 0 to 1, the reverse of what BuildProjected does to castArea.
// Points behind a perspective projector can also land in that range.
Vec3 Projector::WorldToTexturePoint(const Vec3& world) const {
    Vec4 clip = ProjectionMatrix() * (worldToProjectorMatrix() * Vec4(world, 1.0f));
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return Vec3(clip) / w * 0.5f + 0.5f;
}

// Transposing turns the matrix rows into m[i], whose sums are the inward planes. They stay
// unnormalized because only the sign is tested. A box near a frustum corner may pass without
// touching it; CastRect then cuts the triangles exactly.
bool Projector::Reaches(const Bounds& b) const {
    Mat4 m = glm::transpose(ProjectionMatrix() * worldToProjectorMatrix());
    const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), b.center) + glm::dot(glm::abs(Vec3(p)), b.extents) + p.w < 0.0f) return false;
    return true;
}

void Projector::AllProjectors(const Engine& e, std::vector<Projector*>& out) {
    out.clear();
    for (Projector* p : Projectors())
        if (&p->engine() == &e) out.push_back(p);
}

// ---- lights ----

void Light::OnEnable() {
    Enlist(Lights(), this);
}
void Light::OnDisable() {
    Delist(Lights(), this);
}

// The light enabled earliest in this engine wins; when it is disabled, the next in line takes
// over.
Light* Light::main(const Engine& e) {
    for (Light* l : Lights())
        if (&l->engine() == &e) return l;
    return nullptr;
}

}  // namespace eng
