// The runner's projected shadow: set-up, the per-frame aim and size, and its sizing rule.
#include "src/player/projector_shadow.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "src/player/player_controller.h"

namespace projector_shadow {

float ProjectSize(const eng::Vec3& e) { return 1.3f * (e.x < e.y ? e.y : std::max(e.x, e.z)); }

bool PoseMoved(const std::vector<float>& now, const std::vector<float>& drawn) {
    if (now.size() != drawn.size()) return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (std::fabs(now[i] - drawn[i]) > kPoseTolerance) return true;
    return false;
}

namespace {
eng::Mat4 LocalMatrix(const eng::Transform& t) {
    return glm::translate(eng::Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(eng::Mat4(1.0f), t.localScale());
}

// Walks the active parts top-down, each world matrix built once from its parent's: this runs
// every frame, over every part of the runner.
void Grow(eng::GameObject& go, const eng::Mat4& world, bool& any, eng::Vec3& mn, eng::Vec3& mx,
          std::vector<eng::Mat4>* parts) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components())
        if (auto* r = dynamic_cast<eng::MeshRenderer*>(c.get()); r && r->isActiveAndEnabled() && r->mesh) {
            if (parts) parts->push_back(world);
            eng::Bounds b = eng::TransformBounds(r->mesh->bounds, world);
            mn = any ? glm::min(mn, b.min()) : b.min();
            mx = any ? glm::max(mx, b.max()) : b.max();
            any = true;
        }
    for (eng::Transform* child : go.transform().children())
        Grow(child->gameObject(), world * LocalMatrix(*child), any, mn, mx, parts);
}
}  // namespace

eng::Bounds ModelBounds(eng::GameObject& model, std::vector<eng::Mat4>* parts) {
    bool any = false;
    eng::Vec3 mn(0.0f), mx(0.0f);
    const eng::Transform& t = model.transform();
    if (parts) parts->clear();
    Grow(model, t.parent() ? t.parent()->localToWorldMatrix() * LocalMatrix(t) : LocalMatrix(t), any, mn, mx, parts);
    if (!any) return {model.transform().position(), eng::Vec3(0.0f)};
    return eng::Bounds::FromMinMax(mn, mx);
}

}  // namespace projector_shadow

void ProjectorShadow::OnEnable() {
    if (!setUp_) SetUp();
}

void ProjectorShadow::SetUp() {
    setUp_ = true;
    if (!targetTransform) {
        eng::Transform* parent = transform().parent();
        pc = parent ? parent->gameObject().GetComponent<PlayerController>() : nullptr;
        targetTransform = pc ? pc->modelTransform : nullptr;
    }
    if (!targetTransform) {
        SetEnabled(false);
        return;
    }
    target = &targetTransform->gameObject();
    shadowTexture = std::make_shared<eng::RenderTexture>();
    shadowTexture->name = "ShadowTexture";
    shadowTexture->width = shadowTexture->height = renderTextureSize;
    shadowTexture->depthBits = 16;
    shadowTexture->clampEdges = true;
    if (!projectorMaterial) projectorMaterial = eng::Material::Make("ShadowProjector", eng::Vec4(1.0f));
    projectorMaterial->shadowTex = shadowTexture;
    const float l = shaderLightness;
    eng::Shader::SetGlobalVector("_ShadowLightness", eng::Vec4(l, l, l, 0.0f));
    if (!characterShadow) characterShadow = eng::Material::Make("CharacterShadow", eng::Vec4(0, 0, 0, 1), true);

    projectorGO = eng::GameObject::Create("ShadowProjector", &transform());
    projectorTransform = &projectorGO->transform();
    projectorTransform->SetLocalPosition(eng::Vec3(0.0f));
    shadowProjector = projectorGO->AddComponent<eng::Projector>();
    shadowProjector->material = projectorMaterial;
    shadowProjector->orthographic = true;
    shadowProjector->ignoreLayers = shadowIgnoreLayer;
    shadowProjector->aspectRatio = projector_shadow::ShadowAspect;
    shadowProjector->nearClipPlane = projector_shadow::kNear;
    shadowProjector->farClipPlane = projector_shadow::kFar;
    shadowCamera = projectorGO->AddComponent<eng::Camera>();
    shadowCamera->orthographic = true;
    shadowCamera->orthographicSize = 1.0f;
    shadowCamera->targetTexture = shadowTexture;
    shadowCamera->replacementMaterial = characterShadow;
    const int layer = target->layer();
    shadowCamera->cullingMask = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    shadowCamera->clearFlags = eng::CameraClearFlags::SolidColor;
    shadowCamera->backgroundColor = eng::Vec4(1.0f);
    shadowCamera->aspect = projector_shadow::ShadowAspect;
    shadowCamera->nearClipPlane = projector_shadow::kNear;
    shadowCamera->farClipPlane = projector_shadow::kFar;
    LateUpdate();  // aimed before the first picture
}

void ProjectorShadow::LateUpdate() {
    if (!setUp_ || !target || !projectorTransform) return;
    if (pc && pc->fsm.CurrentStateID() == StateID::Die) {  // stays where the runner fell
        ScheduleSilhouette(false);
        return;
    }
    eng::Bounds b = projector_shadow::ModelBounds(*target, &parts_);
    lookAtCenter = b.center;
    eng::Vec3 dir = lookAtCenter - projectorTransform->position();
    if (glm::length(dir) > 1e-5f) {
        // Looking (nearly) straight down has no up of its own: the run's forward is the
        // picture's up, so the silhouette does not spin as the model sways.
        eng::Vec3 up = transform().parent() ? transform().parent()->forward() : eng::Vec3(0, 0, 1);
        dir = glm::normalize(dir);
        if (std::fabs(glm::dot(dir, up)) > 0.999f) up = eng::Vec3(0, 1, 0);
        projectorTransform->SetRotation(glm::quatLookAtLH(dir, up));
    }
    projectSize = projector_shadow::ProjectSize(b.extents);
    shadowCamera->orthographicSize = projectSize;
    shadowProjector->orthographicSize = projectSize;

    // Where the picture can be dark: the model's box as the projector sees it, joined with the
    // last few frames' (the picture cast is a few frames old), a few texels more for the soft
    // edge.
    eng::Vec2 lo(1.0f), hi(0.0f);
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 corner =
            b.center + b.extents * eng::Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const eng::Vec3 t = shadowProjector->WorldToTexturePoint(corner);
        lo = glm::min(lo, eng::Vec2(t));
        hi = glm::max(hi, eng::Vec2(t));
    }
    if (!areasFilled_) std::fill(std::begin(areas_), std::end(areas_), eng::Vec4(lo, hi));
    areasFilled_ = true;
    areas_[areaNext_] = eng::Vec4(lo, hi);
    areaNext_ = (areaNext_ + 1) % kAreaFrames;
    eng::Vec4 area = areas_[0];
    for (const eng::Vec4& a : areas_)
        area = eng::Vec4(glm::min(eng::Vec2(area), eng::Vec2(a)), glm::max(eng::Vec2(area.z, area.w), eng::Vec2(a.z, a.w)));
    const float margin = 4.0f / static_cast<float>(std::max(1, renderTextureSize));
    shadowProjector->castArea = glm::clamp(area + eng::Vec4(-margin, -margin, margin, margin), 0.0f, 1.0f);

    // What the silhouette camera would see: each part as the projector sees it, and the size.
    const eng::Mat4 toProjector = glm::inverse(projectorTransform->localToWorldMatrix());
    pose_.clear();
    pose_.push_back(projectSize);
    for (const eng::Mat4& m : parts_) {
        const eng::Mat4 rel = toProjector * m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) pose_.push_back(rel[c][r]);
    }
    ScheduleSilhouette(projector_shadow::PoseMoved(pose_, drawnPose_));
}

// A fresh silhouette costs the software renderer a pass of its own: none while the runner
// holds still, and one every `redrawEvery` frames while it moves.
void ProjectorShadow::ScheduleSilhouette(bool moved) {
    ++framesSinceDrawn_;
    const bool draw = !drawnOnce_ || (moved && framesSinceDrawn_ >= std::max(1, redrawEvery));
    if (draw) {
        drawnPose_ = pose_;
        drawnOnce_ = true;
        framesSinceDrawn_ = 0;
    }
    if (shadowCamera->enabled() != draw) shadowCamera->SetEnabled(draw);
}
