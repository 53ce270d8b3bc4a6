// The press-scale effect of buttons.
#include <algorithm>

#include "engine/ui/ui.h"

namespace eng {

Transform* UIButtonScale::Target() {
    GameObject* go = tweenTarget.get();
    return go ? &go->transform() : &transform();
}

void UIButtonScale::OnEnable() {
    amount_ = 0.0f;
    rest_ = Target()->localScale();
}

void UIButtonScale::OnDisable() {
    if (amount_ > 0.0f) Target()->SetLocalScale(rest_);
    amount_ = 0.0f;
}

void UIButtonScale::LateUpdate() {
    UIButton* b = button.get();
    if (!b) b = gameObject().GetComponent<UIButton>();
    bool down = b && b->isEnabled && b->isPressed() && b->isActiveAndEnabled();
    float goal = down ? 1.0f : 0.0f;
    if (amount_ == goal) return;
    Transform* t = Target();
    if (amount_ == 0.0f) rest_ = t->localScale();  // a press begins from where the target stands
    float dt = engine().time().unscaledDeltaTime;
    float step = duration > 0.0f ? dt / duration : 1.0f;
    amount_ = down ? std::min(1.0f, amount_ + step) : std::max(0.0f, amount_ - step);
    // Eases out on the way in and back: the first frames of a press show most of it.
    float e = 1.0f - (1.0f - amount_) * (1.0f - amount_);
    t->SetLocalScale(rest_ * (Vec3(1.0f) + (pressed - Vec3(1.0f)) * e));
}

}  // namespace eng
