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
    viewport = cam.PixelRect(screenW, screenH);
    view = cam.worldToCameraMatrix();
    projection = cam.ProjectionMatrix(cam.Aspect(screenW, screenH));
    cameraPosition = cam.transform().position();
    Quat rot = cam.transform().rotation();
    cameraForward_ = rot * Vec3(0, 0, 1);
    cameraUp_ = rot * Vec3(0, 1, 0);
    far_ = cam.farClipPlane;
    bend = Shader::GetGlobalFloat("OffsetOn", 0.0f) * RenderSettings::Current().bendPerSquareUnit;

    // Frustum planes (inward normals) from the combined matrix's rows.
    Mat4 m = glm::transpose(projection * view);
    const Vec4 raw[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vec3(raw[i]));
        planes_[i] = len > 0.0f ? raw[i] / len : raw[i];
    }
    items_.clear();
    visible = culled = 0;
    Gather(cam);
    GatherParticles(cam);
    MakeBatches();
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
        Add(r->mesh.get(), *r->material, model, r->material->color, b.center);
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
            Add(ps->mesh.get(), *ps->material, model, ps->material->color * ps->ColorOf(p), p.position);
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
