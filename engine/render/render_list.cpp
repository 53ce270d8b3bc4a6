// The per-camera render list: gather, cull by far clip and frustum, sort and batch.
#include <algorithm>
#include <cmath>

#include "engine/render/render.h"

namespace eng {
namespace {
constexpr float kDefaultShadowLightness = 0.7f;

bool InMask(uint32_t mask, int layer) {
    return layer < 0 || layer > 31 || ((mask >> layer) & 1u) != 0;
}

uint64_t TexUid(const Texture* t) {
    return t ? t->uid : 0;
}

bool SameBatch(const RenderBatch& b, const Mesh* mesh, const Texture* tex, bool unlit, bool transparent) {
    return b.mesh == mesh && b.texture == tex && b.unlit == unlit && b.transparent == transparent;
}
}  // namespace

void RenderList::Build(const Camera& cam, int screenW, int screenH) {
    Setup(cam, screenW, screenH);
    scissor = viewport;
    items_.clear();
    visible = culled = 0;
    Gather(cam);
    GatherParticles(cam);
    MakeBatches();
}

void RenderList::BuildProjected(const Camera& cam, const Projector& proj, int screenW, int screenH) {
    Setup(cam, screenW, screenH);
    projector = proj.ProjectionMatrix() * proj.worldToProjectorMatrix();
    projectorForward = proj.transform().forward();
    const Vec4& area = proj.castArea;  // texture coordinates to clip space
    castLo_ = glm::clamp(Vec2(area.x, area.y) * 2.0f - 1.0f, Vec2(-1.0f), Vec2(1.0f));
    castHi_ = glm::clamp(Vec2(area.z, area.w) * 2.0f - 1.0f, Vec2(-1.0f), Vec2(1.0f));
    items_.clear();
    visible = culled = 0;
    scissor = {};
    // The box around the cast volume: its eight corners back from clip space.
    Mat4 inv = glm::inverse(projector);
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        Vec4 c = inv * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        lo = glm::min(lo, Vec3(c) / c.w);
        hi = glm::max(hi, Vec3(c) / c.w);
    }
    volume_ = Bounds::FromMinMax(lo, hi);
    GatherReceivers(cam, proj);
    MakeBatches();
}

// Where on screen the cast can land on this mesh: the triangles facing the projector, each
// cut to the cast volume itself. Tight where a box would not be: a street piece's box reaches
// far below the road, and a slanting volume's box covers much road the cast never reaches;
// every pixel inside the rectangle is shaded, cast or not.
Rect RenderList::CastRect(const Mesh& mesh, const Mat4& model) {
    corners_.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) corners_[i] = Vec3(model * Vec4(mesh.positions[i], 1.0f));
    // A mirrored matrix turns the winding round.
    const float side = glm::determinant(glm::mat3(model)) < 0.0f ? -1.0f : 1.0f;
    Rect out;
    const Vec3 vlo = volume_.min(), vhi = volume_.max();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= corners_.size() || ib >= corners_.size() || ic >= corners_.size()) continue;
        const Vec3 &a = corners_[ia], &b = corners_[ib], &c = corners_[ic];
        if (side * glm::dot(glm::cross(b - a, c - a), projectorForward) >= 0.0f) continue;  // turned away
        Vec3 lo = glm::max(glm::min(a, glm::min(b, c)), vlo), hi = glm::min(glm::max(a, glm::max(b, c)), vhi);
        if (glm::any(glm::greaterThan(lo, hi))) continue;  // nowhere near
        out = Union(out, ClippedRect(a, b, c));
    }
    return out;
}

// The part of a triangle inside the cast volume (-w <= x, y, z <= w in the projector's clip
// space, x and y narrowed to the projector's cast area), cut plane by plane, and the screen
// rectangle around what is left.
Rect RenderList::ClippedRect(const Vec3& a, const Vec3& b, const Vec3& c) {
    struct P {
        Vec3 world;
        Vec4 clip;
    };
    P buf[2][9];
    int n = 3;
    buf[0][0] = {a, projector * Vec4(a, 1.0f)};
    buf[0][1] = {b, projector * Vec4(b, 1.0f)};
    buf[0][2] = {c, projector * Vec4(c, 1.0f)};
    int cur = 0;
    for (int plane = 0; plane < 6 && n > 0; ++plane) {
        const int axis = plane / 2;
        const float sign = plane % 2 ? -1.0f : 1.0f;
        // Inside when sign * coord <= limit * w: the volume's faces, or the cast area's sides.
        const float limit = axis == 2 ? 1.0f : (sign > 0.0f ? castHi_[axis] : -castLo_[axis]);
        auto inside = [&](const P& p) { return limit * p.clip.w - sign * p.clip[axis]; };
        const P* in = buf[cur];
        P* outp = buf[1 - cur];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const P& p = in[i];
            const P& q = in[(i + 1) % n];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0.0f && m < 9) outp[m++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f) && m < 9) {
                const float f = dp / (dp - dq);
                outp[m++] = {glm::mix(p.world, q.world, f), glm::mix(p.clip, q.clip, f)};
            }
        }
        n = m;
        cur = 1 - cur;
    }
    if (n == 0) return {};
    Vec2 lo(1e30f), hi(-1e30f);
    // Edge midpoints too: the bend curves the drawn edges between the corners.
    for (int i = 0; i < 2 * n; ++i) {
        const Vec3& p = buf[cur][i / 2].world;
        Vec2 px;
        if (!ToScreen(i % 2 ? 0.5f * (p + buf[cur][(i / 2 + 1) % n].world) : p, px)) return viewport;
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
    }
    return PixelRect(lo, hi);
}

// A world point on screen in pixels, dropped by the bend as the vertex shader drops it; false
// when it lies behind the eye.
bool RenderList::ToScreen(const Vec3& world, Vec2& px) const {
    Vec4 v = view * Vec4(world, 1.0f);
    float ahead = std::max(-v.z, 0.0f);
    v.y -= bend * ahead * ahead;
    Vec4 clip = projection * v;
    if (clip.w <= 1e-4f) return false;
    Vec2 ndc = Vec2(clip) / clip.w;
    px = Vec2(viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.w, viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.h);
    return true;
}

// Whole pixels around a span, a pixel more each way, clamped to the viewport; empty when off it.
Rect RenderList::PixelRect(const Vec2& lo, const Vec2& hi) const {
    float x0 = std::max(viewport.x, std::floor(lo.x) - 1.0f), y0 = std::max(viewport.y, std::floor(lo.y) - 1.0f);
    float x1 = std::min(viewport.x + viewport.w, std::ceil(hi.x) + 1.0f);
    float y1 = std::min(viewport.y + viewport.h, std::ceil(hi.y) + 1.0f);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RenderList::Union(const Rect& a, const Rect& b) {
    if (a.w <= 0.0f || a.h <= 0.0f) return b;
    if (b.w <= 0.0f || b.h <= 0.0f) return a;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

void RenderList::Setup(const Camera& cam, int screenW, int screenH) {
    viewport = cam.PixelRect(screenW, screenH);
    view = cam.worldToCameraMatrix();
    projection = cam.ProjectionMatrix(cam.Aspect(screenW, screenH));
    cameraPosition = cam.transform().position();
    Quat rot = cam.transform().rotation();
    cameraForward_ = rot * Vec3(0, 0, 1);
    cameraUp_ = rot * Vec3(0, 1, 0);
    far_ = cam.farClipPlane;
    bend = cam.targetTexture ? 0.0f
                             : Shader::GetGlobalFloat("OffsetOn", 0.0f) * RenderSettings::Current().bendPerSquareUnit;

    // Frustum planes (inward normals) from the combined matrix's rows.
    Mat4 m = glm::transpose(projection * view);
    const Vec4 raw[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vec3(raw[i]));
        planes_[i] = len > 0.0f ? raw[i] / len : raw[i];
    }
}

bool RenderList::Visible(const Bounds& b) const {
    float d = glm::dot(b.center - cameraPosition, cameraForward_);
    float r = glm::dot(glm::abs(cameraForward_), b.extents);
    if (d - r > far_ || d + r < 0.0f) return false;
    // The curve pulls far things down: test the box stretched down to where it is drawn.
    float reach = std::max(0.0f, d + r);
    float drop = bend * reach * reach;
    Vec3 c = b.center - cameraUp_ * (drop * 0.5f);
    Vec3 e = b.extents + glm::abs(cameraUp_) * (std::fabs(drop) * 0.5f);
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + glm::dot(glm::abs(Vec3(p)), e) + p.w < 0.0f) return false;
    return true;
}

void RenderList::Add(const Mesh* mesh, const Material& mat, const Mat4& model, const Vec4& color,
                     const Vec3& center) {
    Item it{mesh,
            mat.texture.get(),
            mat.unlit,
            mat.transparent || color.w < 1.0f,
            glm::dot(center - cameraPosition, cameraForward_),
            static_cast<uint32_t>(items_.size()),
            RenderInstance{model, color}};
    if (mat.shadow) {
        float l = Shader::GetGlobalVector("_ShadowLightness", Vec4(kDefaultShadowLightness)).x;
        it.instance.color = Vec4(0.0f, 0.0f, 0.0f, color.w * std::clamp(1.0f - l, 0.0f, 1.0f));
        it.unlit = it.transparent = true;
    }
    items_.push_back(it);
    ++visible;
}

void RenderList::Gather(const Camera& cam) {
    const Engine* e = &cam.engine();
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (&r->engine() != e || !r->mesh || !r->material || r->mesh->indices.empty()) continue;
        if (!InMask(cam.cullingMask, r->gameObject().layer())) continue;
        Mat4 model = r->transform().localToWorldMatrix();
        Bounds b = TransformBounds(r->mesh->bounds, model);
        if (!Visible(b)) {
            ++culled;
            continue;
        }
        const Material& mat = cam.replacementMaterial ? *cam.replacementMaterial : *r->material;
        const Mesh* mesh = r->mesh.get();
        if (mesh->lowDetail && !mesh->lowDetail->indices.empty() && !cam.targetTexture &&
            glm::dot(b.center - cameraPosition, cameraForward_) > mesh->lowDetailBeyond)
            mesh = mesh->lowDetail.get();
        Add(mesh, mat, model, mat.color, b.center);
        if (cam.replacementMaterial) {  // a silhouette: solid and flat
            items_.back().unlit = true;
            items_.back().transparent = false;
        }
    }
}

void RenderList::GatherReceivers(const Camera& cam, const Projector& proj) {
    const Engine* e = &cam.engine();
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (&r->engine() != e || !r->mesh || !r->material || r->mesh->indices.empty()) continue;
        int layer = r->gameObject().layer();
        if (!InMask(cam.cullingMask, layer) || (layer >= 0 && layer < 32 && InMask(proj.ignoreLayers, layer))) continue;
        const Material& m = *r->material;
        if (m.transparent || m.shadow || m.color.w < 1.0f) continue;  // nothing to land on
        Mat4 model = r->transform().localToWorldMatrix();
        Bounds b = TransformBounds(r->mesh->bounds, model);
        if (!proj.Reaches(b) || !Visible(b)) {
            ++culled;
            continue;
        }
        Rect rect = CastRect(*r->mesh, model);
        if (rect.w <= 0.0f || rect.h <= 0.0f) {
            ++culled;
            continue;
        }
        scissor = Union(scissor, rect);
        items_.push_back({r->mesh.get(), nullptr, false, false, 0.0f, static_cast<uint32_t>(items_.size()),
                          RenderInstance{model, Vec4(1.0f)}});
        ++visible;
    }
}

void RenderList::GatherParticles(const Camera& cam) {
    const Engine* e = &cam.engine();
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (&ps->engine() != e || !ps->mesh || !ps->material || ps->mesh->indices.empty()) continue;
        if (!InMask(cam.cullingMask, ps->gameObject().layer())) continue;
        for (const Particle& p : ps->particles()) {
            float size = ps->SizeOf(p);
            if (!Visible(Bounds{p.position, Vec3(size)})) {
                ++culled;
                continue;
            }
            Mat4 model(size);
            model[3] = Vec4(p.position, 1.0f);
            const Material& mat = cam.replacementMaterial ? *cam.replacementMaterial : *ps->material;
            Add(ps->mesh.get(), mat, model, mat.color * (cam.replacementMaterial ? Vec4(1.0f) : ps->ColorOf(p)), p.position);
        }
    }
}

void RenderList::MakeBatches() {
    auto split = std::partition(items_.begin(), items_.end(), [](const Item& i) { return !i.transparent; });
    std::sort(items_.begin(), split, [](const Item& a, const Item& b) {
        uint64_t ma = a.mesh->uid(), mb = b.mesh->uid(), ta = TexUid(a.texture), tb = TexUid(b.texture);
        if (ma != mb) return ma < mb;
        if (ta != tb) return ta < tb;
        if (a.unlit != b.unlit) return b.unlit;
        // Near first within a call: what lies behind fails the depth test before it is shaded.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    std::sort(split, items_.end(), [](const Item& a, const Item& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    instances_.clear();
    batches_.clear();
    for (const Item& it : items_) {
        if (batches_.empty() || !SameBatch(batches_.back(), it.mesh, it.texture, it.unlit, it.transparent))
            batches_.push_back(
                {it.mesh, it.texture, it.unlit, it.transparent, static_cast<uint32_t>(instances_.size()), 0});
        instances_.push_back(it.instance);
        ++batches_.back().count;
    }
}

}  // namespace eng
