// Turning a shown model by dragging on it.
#include "src/menus/drag_rotation.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "src/ui/ui3d_loader.h"

// Turns drag messages, handled from Awake on, into rotation of the set transform or, without one,
// of the model framed by the preview on the same object. That model is looked up again at each
// drag, and an inactive target is left alone.
void DragRotation::Awake() {
    OnMessage("OnDrag", [this](const eng::Value& v) { OnDrag(v.AsVec2()); });
}

void DragRotation::OnDrag(eng::Vec2 delta) {
    eng::Transform* t = mTransform;
    if (!t)
        if (auto* preview = gameObject().GetComponent<UI3DPreview>())
            if (eng::GameObject* model = preview->model()) t = &model->transform();
    if (!t || !t->gameObject().activeInHierarchy()) return;
    // Dividing by dpi ties the turn to finger travel, not pixels: 100 pixels at 200 dpi and speed
    // 100 give 50 degrees.
    float dpi = std::max(eng::Screen::dpi(), 100.0f);
    eng::Quat spin = eng::EulerToQuat({0.0f, -delta.x / dpi * rotationSpeed, 0.0f});
    if (!OnlyY) spin = eng::EulerToQuat({delta.y / dpi * rotationSpeed, 0.0f, 0.0f}) * spin;
    // About the world's axes: the turn goes before the object's own rotation.
    t->SetRotation(spin * t->rotation());
}

void RegisterDragRotation() {
    eng::ui::RegisterComponent("DragRotation", [](eng::GameObject& go) {
        if (!go.GetComponent<DragRotation>()) go.AddComponent<DragRotation>();
    });
}
