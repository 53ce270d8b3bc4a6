// Panels and their clips, event targets, buttons, and the touch routing of the UI camera.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_local.h"
#include "engine/ui/ui_scroll.h"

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

// Each cross product tells which side of an edge the point is on; inside means the same side of
// all four, so either winding works. For the square (0,0), (10,0), (10,10), (0,10) the point (5,5)
// gives 50 four times, while (15,5) gives -50 at the second edge and is outside. A zero counts for
// both signs, so points on the border are hits.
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

}  // namespace

// ---- panels ----

Rect UIPanel::ScreenClip() const {
    // The search starts at the parent transform, otherwise the panel would find itself and recurse
    // without end.
    const Transform* up = transform().parent();
    const UIPanel* parent = up ? up->gameObject().GetComponentInParent<UIPanel>() : nullptr;
    Rect outer = parent ? parent->ScreenClip() : Rect{};
    if (!clipping) return outer;
    // clipRegion holds a centre in x, y and a size in z, w. Region (0, 0, 200, 100) with offset
    // (0, -30) spans x -100 to 100 and y -80 to 20.
    Vec4 r(clipRegion.x + clipOffset.x - clipRegion.z * 0.5f, clipRegion.y + clipOffset.y - clipRegion.w * 0.5f,
           clipRegion.x + clipOffset.x + clipRegion.z * 0.5f, clipRegion.y + clipOffset.y + clipRegion.w * 0.5f);
    Vec2 c[4];
    ui::RectToScreen(transform(), r, c);
    Rect own = BoundsOf(c);
    // A collapsed region keeps a tiny size, since zero would be read as no clipping and show
    // everything.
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
        // Every enabling takes a higher number, so a target switched off and on again ranks as the
        // newest.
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
    // Listeners on the callback run before the message goes to the object's components; the other
    // handlers keep the same order.
    onPress.Invoke(pressed);
    gameObject().SendMessage("OnPress", Value(pressed), SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleRelease() {
    onRelease.Invoke();
    gameObject().SendMessage("OnRelease", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleClick() {
    onClick.Invoke();
    gameObject().SendMessage("OnClick", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleDragStart() {
    onDragStart.Invoke();
    gameObject().SendMessage("OnDragStart", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleDrag(const Vec2& delta) {
    onDrag.Invoke(delta);
    gameObject().SendMessage("OnDrag", Value(delta), SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::HandleDragEnd() {
    onDragEnd.Invoke();
    gameObject().SendMessage("OnDragEnd", Value{}, SendMessageOptions::DontRequireReceiver);
}

void UIEventTarget::ScreenCorners(Vec2 out[4]) const {
    Vec4 r(center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.x + size.x * 0.5f, center.y + size.y * 0.5f);
    // The widget's rectangle is used when neither size is positive; one positive dimension is
    // enough to keep the target's own box.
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
        // Set before the search, so a button with no widget does not search again on each tint.
        // OnDisable clears it for the next activation.
        searched_ = true;
        UIWidget* w = gameObject().GetComponent<UIWidget>();
        tweenTarget = w ? w : gameObject().GetComponentInChildren<UIWidget>(true);
    }
    return tweenTarget.get();
}

void UIButton::ApplyTint() {
    // Forgets the press while disabled, so enabling the button again does not bring the pressed
    // colour back.
    if (!isEnabled) isPressed_ = false;
    if (UIWidget* w = Target())
        w->tint = !isEnabled ? disabledColor : isPressed_ && tintOnPress ? pressed : Vec4(1.0f);
}

void UIButton::HandlePress(bool down) {
    isPressed_ = down;
    // Tinted before the listeners run, so a colour set by a listener stays.
    ApplyTint();
    UIEventTarget::HandlePress(down);
}

void UIButton::OnDisable() {
    isPressed_ = false;
    searched_ = false;
    // Reads tweenTarget directly, so switching off does not start a search.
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
    // Touches are processed from a camera's Update, so when the last camera goes the held targets
    // must be let go here.
    if (v.empty()) ui->ReleaseAll();
}

void UICamera::Update() {
    // Several cameras may call this in one frame; ProcessTouches does its work for the first call.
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

// The mask joins the layers of all cameras, but the thresholds come from the first one, or are 30
// and 10 with no camera. threshold must not be null; dragThreshold may be.
uint32_t UISystem::CameraMask(float* threshold, float* dragThreshold) const {
    uint32_t mask = 0;
    *threshold = cameras_.empty() ? 30.0f : cameras_.front()->touchClickThreshold;
    if (dragThreshold) *dragThreshold = cameras_.empty() ? 10.0f : cameras_.front()->touchDragThreshold;
    for (const UICamera* c : cameras_) mask |= c->eventReceiverMask;
    return mask;
}

// A negative id marks a free slot. Returns null for an unknown id when create is false or when all
// slots are taken, and the touch is then ignored.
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

// A finger resting on nothing does not count. A scrolling finger has given up its pressed target,
// so its list is checked instead.
bool UISystem::anyPressed() const {
    return std::any_of(std::begin(fingers_), std::end(fingers_),
                       [](const Finger& f) { return f.id >= 0 && (f.pressed || (f.scrolling && f.scroll)); });
}

UIScrollView* UISystem::ScrollViewAt(const Vec2& pos, uint32_t mask) const {
    // A press on no target inside a scroll view's clip (the gaps between its items) still drags it.
    UIScrollView* best = nullptr;
    int bestDepth = 0;
    for (UIScrollView* sv : scrollViews_) {
        int layer = sv->gameObject().layer();
        // Layers outside 0 to 31 skip the mask test, as shifting by them would be undefined.
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
        const UIPanel* p = sv->panel();
        if (!p || !p->clipping) continue;
        Rect c = p->ScreenClip();
        if (!c.Contains(pos)) continue;
        // Testing best first lets a panel of negative depth win; at equal depth the earlier view
        // stays.
        if (!best || p->depth > bestDepth) {
            best = sv;
            bestDepth = p->depth;
        }
    }
    return best;
}

void UISystem::Press(Finger& f, const Vec2& pos) {
    float thr = 0.0f;
    uint32_t mask = CameraMask(&thr);
    f.pressed = Raycast(pos, mask);
    f.start = f.last = pos;
    f.travelled = 0.0f;
    UIEventTarget* t = f.pressed.get();
    // A target looks for a list among its parents, empty space by position. The list is just a
    // candidate here: it starts to drag in Move.
    UIScrollView* sv = t ? t->gameObject().GetComponentInParent<UIScrollView>() : ScrollViewAt(pos, mask);
    f.scroll = sv && sv->isActiveAndEnabled() ? sv : nullptr;
    if (t && t->acceptsEvents()) {
        // Set before the handler. If the handler disables the last camera, ReleaseAll then sees
        // the press and sends its matching release.
        f.down = true;
        t->HandlePress(true);
    }
}

void UISystem::Move(Finger& f, const Vec2& pos, float clickThr, float dragThr) {
    Vec2 delta = pos - f.last;
    if (delta == Vec2(0.0f)) return;
    f.last = pos;
    // The farthest distance from the start, not the path length: going 40 out and back leaves 40,
    // so with a threshold of 30 at scale 1 the release is no click.
    f.travelled = std::max(f.travelled, glm::length(pos - f.start));
    UIScrollView* sv = f.scroll.get();
    // With a threshold of 30 and a scale of 2 the finger must go beyond 60. A list already being
    // dragged is not taken by a second finger.
    if (sv && !f.scrolling && f.travelled > clickThr * scale_ && sv->isActiveAndEnabled() && !sv->isDragging()) {
        // The list takes the finger: the button under it lets go and will not be clicked.
        f.scrolling = true;
        UIEventTarget* t = f.pressed.get();
        // Copied and cleared before any handler runs, so the finger no longer holds the target if
        // a handler leads to ReleaseAll.
        bool wasDown = f.down, wasDragging = f.dragging;
        f.down = f.dragging = false;
        f.pressed = nullptr;
        if (t && t->acceptsEvents()) {
            if (wasDown) t->HandlePress(false);
            if (wasDragging) t->HandleDragEnd();
        }
        sv->BeginDrag();
        return;  // moves from the next movement on, so the content does not jump
    }
    // Once scrolling, the finger stays with the list: even if the list is gone, no target gets
    // drag events.
    if (f.scrolling) {
        if (sv) sv->Drag(delta);
        return;
    }
    UIEventTarget* t = f.pressed.get();
    if (!t || !t->acceptsEvents()) return;
    if (!f.dragging) {
        if (f.travelled <= dragThr * scale_) return;
        // Set before the handler so the start is sent once. The first drag carries the latest
        // movement alone: with a threshold of 10, steps of 6 and 6 start the drag with a delta of
        // 6.
        f.dragging = true;
        t->HandleDragStart();
        if (!f.pressed) return;  // the handler switched the target off
    }
    t->HandleDrag(delta);
}

// Ends a touch in a fixed order: press off, release, drag end, click. A canceled touch gets all of
// these but the click.
void UISystem::Release(Finger& f, const Vec2& pos, bool canceled) {
    float thr = 0.0f;
    uint32_t mask = CameraMask(&thr);
    UIEventTarget* t = f.pressed.get();
    UIScrollView* sv = f.scrolling ? f.scroll.get() : nullptr;
    f.travelled = std::max(f.travelled, glm::length(pos - f.start));
    // Decided before any handler runs, so a handler that moves or hides things cannot change the
    // outcome. The finger must still be over the target it pressed.
    bool click = !canceled && t && f.travelled <= thr * scale_ && Raycast(pos, mask) == t;
    bool down = f.down, dragging = f.dragging;
    // Frees the slot before the handlers, so a ReleaseAll started by one of them does not end this
    // touch twice.
    f = Finger{};
    if (sv) sv->EndDrag();
    if (!t || !t->acceptsEvents()) return;
    if (down) t->HandlePress(false);
    t->HandleRelease();
    // Asked again before each step, since the handlers before it may have stopped the target from
    // accepting events.
    if (dragging && t->acceptsEvents()) t->HandleDragEnd();
    if (click && t->acceptsEvents()) t->HandleClick();
}

// Lets go of all fingers without HandleRelease or HandleClick, so nothing is activated by a camera
// going away.
void UISystem::ReleaseAll() {
    for (Finger& f : fingers_) {
        UIEventTarget* t = f.pressed.get();
        UIScrollView* sv = f.scrolling ? f.scroll.get() : nullptr;
        bool down = f.down, dragging = f.dragging;
        f = Finger{};
        if (sv) sv->EndDrag();
        if (t && t->acceptsEvents()) {
            if (down) t->HandlePress(false);
            if (dragging) t->HandleDragEnd();
        }
    }
}

void UISystem::ProcessTouches() {
    uint64_t frame = engine_.time().frameCount;
    if (touchFrame_ == frame) return;
    touchFrame_ = frame;
    float thr = 0.0f, dragThr = 0.0f;
    uint32_t mask = CameraMask(&thr, &dragThr);
    // Follows the first touch alone and is null in a frame without touches.
    hovered_ = nullptr;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (i == 0)
            if (UIEventTarget* hit = Raycast(t.position, mask)) hovered_ = &hit->gameObject();
        bool existed = FindFinger(t.fingerId, false) != nullptr;
        // Began and Ended may open a slot; a move or cancel of an unknown finger is skipped.
        Finger* f = FindFinger(t.fingerId, t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended);
        if (!f) continue;
        if (t.phase == TouchPhase::Began) {
            if (existed) Release(*f, t.position, true);  // a second press without a release
            // Release has reset the slot, so the id is written again before the press.
            f->id = t.fingerId;
            Press(*f, t.position);
        } else if (!existed) {
            Press(*f, t.position);  // began and ended within one frame: a tap
        } else {
            // Also runs for the final position of an ending touch, so a last jump can still start
            // a scroll or drag before Release.
            Move(*f, t.position, thr, dragThr);
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            Release(*f, t.position, t.phase == TouchPhase::Canceled);
    }
}

}  // namespace eng
