// Panels and their clips, event targets, buttons, and the touch routing of the UI camera.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_local.h"

namespace eng {
namespace {

Rect BoundsOf(const Vec2 c[4]) {
    Vec2 mn = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    Vec2 mx = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // An empty overlap must still clip everything away, so it keeps a tiny size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 1e-3f, 1e-3f};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool InsideQuad(const Vec2 c[4], const Vec2& p) {
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 e = c[(i + 1) % 4] - c[i], d = p - c[i];
        float cr = e.x * d.y - e.y * d.x;
        pos += cr >= 0.0f;
        neg += cr <= 0.0f;
    }
    return pos == 4 || neg == 4;
}

template <class F, class... A>
void CallAll(const std::vector<F>& fns, A... args) {
    // By index: a handler may add handlers.
    for (size_t i = 0; i < fns.size(); ++i)
        if (fns[i]) fns[i](args...);
}

}  // namespace

// ---- panels ----

Rect UIPanel::ScreenClip() const {
    const Transform* up = transform().parent();
    const UIPanel* parent = up ? up->gameObject().GetComponentInParent<UIPanel>() : nullptr;
    Rect outer = parent ? parent->ScreenClip() : Rect{};
    if (!clipping) return outer;
    Vec4 r(clipRegion.x + clipOffset.x - clipRegion.z * 0.5f, clipRegion.y + clipOffset.y - clipRegion.w * 0.5f,
           clipRegion.x + clipOffset.x + clipRegion.z * 0.5f, clipRegion.y + clipOffset.y + clipRegion.w * 0.5f);
    Vec2 c[4];
    ui::RectToScreen(transform(), r, c);
    Rect own = BoundsOf(c);
    if (own.w <= 0.0f || own.h <= 0.0f) own = {own.x, own.y, 1e-3f, 1e-3f};
    return outer.w > 0.0f ? Intersect(own, outer) : own;
}

bool UIPanel::IsVisible(const Vec2& p) const {
    Rect c = ScreenClip();
    return c.w <= 0.0f || c.Contains(p);
}

// ---- event targets ----

void UIEventTarget::OnEnable() {
    if (UISystem* ui = UISystem::Current()) {
        order_ = ++ui->nextOrder_;
        ui->targets_.push_back(this);
    }
}

void UIEventTarget::OnDisable() {
    if (UISystem* ui = UISystem::Current()) {
        auto& v = ui->targets_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

UIEventTarget* UIEventTarget::Get(GameObject& go) {
    if (auto* t = go.GetComponent<UIEventTarget>()) return t;
    return go.AddComponent<UIEventTarget>();
}

UIWidget* UIEventTarget::widget() const { return gameObject().GetComponent<UIWidget>(); }

void UIEventTarget::HandlePress(bool pressed) {
    CallAll(onPress, pressed);
    gameObject().SendMessage("OnPress", Value(pressed), SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleRelease() {
    CallAll(onRelease);
    gameObject().SendMessage("OnRelease", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleClick() {
    CallAll(onClick);
    gameObject().SendMessage("OnClick", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::ScreenCorners(Vec2 out[4]) const {
    Vec4 r(center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.x + size.x * 0.5f, center.y + size.y * 0.5f);
    if (size.x <= 0.0f && size.y <= 0.0f)
        if (UIWidget* w = widget()) r = w->localRect();
    ui::RectToScreen(transform(), r, out);
}

bool UIEventTarget::HitTest(const Vec2& p) const {
    Vec2 c[4];
    ScreenCorners(c);
    return InsideQuad(c, p);
}

// ---- buttons ----

UIWidget* UIButton::Target() {
    // Looked up once per activation: the search below the object allocates.
    if (!tweenTarget && !searched_) {
        searched_ = true;
        UIWidget* w = gameObject().GetComponent<UIWidget>();
        tweenTarget = w ? w : gameObject().GetComponentInChildren<UIWidget>(true);
    }
    return tweenTarget.get();
}

void UIButton::ApplyTint() {
    if (!isEnabled) isPressed_ = false;
    if (UIWidget* w = Target()) w->tint = !isEnabled ? disabledColor : isPressed_ ? pressed : Vec4(1.0f);
}

void UIButton::HandlePress(bool down) {
    isPressed_ = down;
    ApplyTint();
    UIEventTarget::HandlePress(down);
}

void UIButton::OnDisable() {
    isPressed_ = false;
    searched_ = false;
    if (UIWidget* w = tweenTarget.get()) w->tint = isEnabled ? Vec4(1.0f) : disabledColor;
    UIEventTarget::OnDisable();
}

// ---- the camera and touch routing ----

std::function<void()> UICamera::onScreenResize;

void UICamera::OnEnable() {
    if (UISystem* ui = UISystem::Current()) ui->cameras_.push_back(this);
}

void UICamera::OnDisable() {
    UISystem* ui = UISystem::Current();
    if (!ui) return;
    auto& v = ui->cameras_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (v.empty()) ui->ReleaseAll();
}

void UICamera::Update() {
    if (UISystem* ui = UISystem::Current()) ui->ProcessTouches();
}

GameObject* UICamera::hoveredObject() {
    UISystem* ui = UISystem::Current();
    return ui ? ui->hovered() : nullptr;
}

bool UICamera::IsPointerOverUI() {
    UISystem* ui = UISystem::Current();
    return ui && (ui->hovered() || ui->anyPressed());
}

uint32_t UISystem::CameraMask(float* threshold) const {
    uint32_t mask = 0;
    *threshold = cameras_.empty() ? 30.0f : cameras_.front()->touchClickThreshold;
    for (const UICamera* c : cameras_) mask |= c->eventReceiverMask;
    return mask;
}

UISystem::Finger* UISystem::FindFinger(int id, bool create) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    if (!create) return nullptr;
    for (Finger& f : fingers_)
        if (f.id < 0) {
            f = Finger{};
            f.id = id;
            return &f;
        }
    return nullptr;
}

bool UISystem::anyPressed() const {
    return std::any_of(std::begin(fingers_), std::end(fingers_), [](const Finger& f) { return f.id >= 0 && f.pressed; });
}

void UISystem::Press(Finger& f, const Vec2& pos) {
    float thr = 0.0f;
    f.pressed = Raycast(pos, CameraMask(&thr));
    f.start = pos;
    f.travelled = 0.0f;
    if (UIEventTarget* t = f.pressed.get(); t && t->acceptsEvents()) t->HandlePress(true);
}

void UISystem::Release(Finger& f, const Vec2& pos, bool canceled) {
    float thr = 0.0f;
    uint32_t mask = CameraMask(&thr);
    UIEventTarget* t = f.pressed.get();
    f.travelled = std::max(f.travelled, glm::length(pos - f.start));
    bool click = !canceled && t && f.travelled <= thr * scale_ && Raycast(pos, mask) == t;
    f = Finger{};
    if (!t || !t->acceptsEvents()) return;
    t->HandlePress(false);
    t->HandleRelease();
    if (click && t->acceptsEvents()) t->HandleClick();
}

void UISystem::ReleaseAll() {
    for (Finger& f : fingers_) {
        UIEventTarget* t = f.pressed.get();
        f = Finger{};
        if (t && t->acceptsEvents()) t->HandlePress(false);
    }
}

void UISystem::ProcessTouches() {
    uint64_t frame = engine_.time().frameCount;
    if (touchFrame_ == frame) return;
    touchFrame_ = frame;
    float thr = 0.0f;
    uint32_t mask = CameraMask(&thr);
    hovered_ = nullptr;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (i == 0)
            if (UIEventTarget* hit = Raycast(t.position, mask)) hovered_ = &hit->gameObject();
        bool existed = FindFinger(t.fingerId, false) != nullptr;
        Finger* f = FindFinger(t.fingerId, t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended);
        if (!f) continue;
        if (t.phase == TouchPhase::Began) {
            if (existed) Release(*f, t.position, true);  // a second press without a release
            f->id = t.fingerId;
            Press(*f, t.position);
        } else if (!existed) {
            Press(*f, t.position);  // began and ended within one frame: a tap
        }
        f->travelled = std::max(f->travelled, glm::length(t.position - f->start));
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            Release(*f, t.position, t.phase == TouchPhase::Canceled);
    }
}

}  // namespace eng
