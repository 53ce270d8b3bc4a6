// The runner's shadow: a camera draws the model's silhouette into a small picture and a
// projector above the runner casts it onto whatever the runner stands over. The sizing is
// kept apart from any renderer so it can be checked headless. Our models are several parts
// rather than one skinned mesh, so the area is worked out from the union of the model's
// renderer bounds.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/render.h"

class PlayerController;

namespace projector_shadow {
constexpr float ShadowAspect = 0.6f;  // width over height of the captured area
constexpr float kNear = 0.1f;
constexpr float kFar = 10.0f;

// Half height of the captured and projected area for bounds of these extents: 1.3 x the
// height when the model is taller than wide, else 1.3 x the larger of width and depth.
float ProjectSize(const eng::Vec3& extents);
// The box around every active renderer of `model` and its children; empty (at the model's
// position) when it has none. `parts`, when given, gets each of those renderers' world matrix.
eng::Bounds ModelBounds(eng::GameObject& model, std::vector<eng::Mat4>* parts = nullptr);
// Far below a texel of the picture: a pose this close to the drawn one draws the same.
constexpr float kPoseTolerance = 1e-4f;
// Whether the silhouette seen now (parts and size, as numbers) differs from the one drawn.
bool PoseMoved(const std::vector<float>& now, const std::vector<float>& drawn);
}  // namespace projector_shadow

// Lives on the runner's "ShadowProject" object; starts when that object is first activated.
class ProjectorShadow : public eng::Component {
public:
    eng::GameObject* target = nullptr;
    eng::Transform* targetTransform = nullptr;  // when unset: the parent's PlayerController's model
    std::shared_ptr<eng::Material> projectorMaterial;  // gets the picture as its "_ShadowTex"
    std::shared_ptr<eng::Material> characterShadow;    // the silhouette every part is drawn with
    float shaderLightness = 0.7f;
    int renderTextureSize = 256;
    int redrawEvery = 2;  // frames between silhouettes while the runner moves
    uint32_t shadowIgnoreLayer = 0;  // not cast onto (the runner's own layer)
    std::shared_ptr<eng::RenderTexture> shadowTexture;
    float projectSize = 0.0f;
    eng::Vec3 lookAtCenter{0.0f};
    eng::GameObject* projectorGO = nullptr;
    eng::Transform* projectorTransform = nullptr;
    eng::Projector* shadowProjector = nullptr;
    eng::Camera* shadowCamera = nullptr;
    PlayerController* pc = nullptr;
    // Developer switch (--no-shadow): runs made without the shadow, to measure what it costs.
    static inline bool switchedOff = false;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void SetUp();
    void ScheduleSilhouette(bool moved);
    bool setUp_ = false;
    std::vector<eng::Mat4> parts_;
    std::vector<float> pose_, drawnPose_;
    bool drawnOnce_ = false;
    static constexpr int kAreaFrames = 6;  // longer than the oldest picture cast can be
    eng::Vec4 areas_[kAreaFrames]{};
    bool areasFilled_ = false;
    int areaNext_ = 0;
    int framesSinceDrawn_ = 0;
};
