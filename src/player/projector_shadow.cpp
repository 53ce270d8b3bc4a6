// Sizing of the runner's projected shadow.
#include "src/player/projector_shadow.h"

#include <algorithm>

#include "engine/render/render.h"

namespace projector_shadow {

float ProjectSize(const eng::Vec3& e) { return 1.3f * (e.x < e.y ? e.y : std::max(e.x, e.z)); }

eng::Bounds ModelBounds(eng::GameObject& model) {
    bool any = false;
    eng::Vec3 mn(0.0f), mx(0.0f);
    for (eng::MeshRenderer* r : model.GetComponentsInChildren<eng::MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        eng::Bounds b = r->worldBounds();
        mn = any ? glm::min(mn, b.min()) : b.min();
        mx = any ? glm::max(mx, b.max()) : b.max();
        any = true;
    }
    if (!any) return {model.transform().position(), eng::Vec3(0.0f)};
    return eng::Bounds::FromMinMax(mn, mx);
}

}  // namespace projector_shadow
