// Scroll views: finger drags with a rubber band past the ends, the glide after a fling, the
// spring back to the ends, and positioning by amount or by content point.
#include "engine/ui/ui_scroll.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kVelocityWindow = 0.1f;  // seconds of finger movement a fling's speed is taken from
constexpr float kStopSpeed = 5.0f;       // units per second below which a glide ends
constexpr float kSnap = 0.5f;            // units from an end at which the spring settles
constexpr float kOutsideDamping = 25.0f; // per second, while a glide runs past an end

// Moves o by s where the rate is 1 inside [lo, hi] and k outside, so pulling past an end and
// back again returns the content to the same place under the finger.
float Rubber(float o, float s, float lo, float hi, float k) {
    if (s == 0.0f) return o;
    if (s < 0.0f) return -Rubber(-o, -s, -hi, -lo, k);
    if (k <= 0.0f) return std::min(o + s, std::max(o, hi));
    float rest = s;
    if (o < lo) {
        float need = (lo - o) / k;
        if (rest <= need) return o + rest * k;
        o = lo;
        rest -= need;
    }
    if (o < hi) {
        if (rest <= hi - o) return o + rest;
        rest -= hi - o;
        o = hi;
    }
    return o + rest * k;
}

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

void UIScrollView::OnEnable() {
    boundsValid_ = false;
    if (UISystem* ui = UISystem::Current()) ui->scrollViews_.push_back(this);
}

void UIScrollView::OnDisable() {
    dragging_ = gliding_ = springing_ = tweening_ = false;
    velocity_ = Vec2(0.0f);
    if (UISystem* ui = UISystem::Current()) std::erase(ui->scrollViews_, this);
}

UIPanel* UIScrollView::panel() const { return gameObject().GetComponent<UIPanel>(); }

double UIScrollView::Now() const { return engine().time().unscaledTime; }

Vec2 UIScrollView::Movable() const {
    switch (movement) {
        case UIScrollMovement::Horizontal: return {1.0f, 0.0f};
        case UIScrollMovement::Vertical: return {0.0f, 1.0f};
        case UIScrollMovement::Unrestricted: break;
    }
    return {1.0f, 1.0f};
}

Vec4 UIScrollView::contentBounds() {
    UIPanel* p = panel();
    if (!p) return Vec4(0.0f);
    // The content moves with the panel's object, so its extent in the panel's units is the
    // same wherever the view stands.
    Mat4 toPanel = transform().worldToLocalMatrix();
    Vec2 mn(1e30f), mx(-1e30f);
    for (UIWidget* w : gameObject().GetComponentsInChildren<UIWidget>()) {
        Vec4 r = w->localRect();
        if (r.z <= r.x && r.w <= r.y) continue;  // zero-size containers carry no extent
        Mat4 m = toPanel * w->transform().localToWorldMatrix();
        for (Vec2 c : {Vec2(r.x, r.y), Vec2(r.z, r.y), Vec2(r.z, r.w), Vec2(r.x, r.w)}) {
            Vec2 q(m * Vec4(c, 0.0f, 1.0f));
            mn = glm::min(mn, q);
            mx = glm::max(mx, q);
        }
    }
    if (mn.x > mx.x) {  // no content: the clip itself
        const Vec4& c = p->clipRegion;
        mn = Vec2(c.x - c.z * 0.5f, c.y - c.w * 0.5f);
        mx = Vec2(c.x + c.z * 0.5f, c.y + c.w * 0.5f);
    }
    bounds_ = Vec4(mn, mx);
    boundsValid_ = true;
    return bounds_;
}

Vec4 UIScrollView::offsetRange() {
    UIPanel* p = panel();
    if (!p) return Vec4(0.0f);
    if (!boundsValid_) contentBounds();
    const Vec4& c = p->clipRegion;
    float hw = c.z * 0.5f, hh = c.w * 0.5f;
    float minX = bounds_.x - c.x + hw, maxX = bounds_.z - c.x - hw;
    float minY = bounds_.y - c.y + hh, maxY = bounds_.w - c.y - hh;
    if (minX > maxX) maxX = minX;  // narrower than the clip: its left edge stays at the clip's
    if (minY > maxY) minY = maxY;  // shorter than the clip: its top stays at the clip's top
    return {minX, minY, maxX, maxY};
}

Vec2 UIScrollView::viewOffset() const {
    const UIPanel* p = panel();
    return p ? p->clipOffset : Vec2(0.0f);
}

Vec2 UIScrollView::Clamp(Vec2 o) {
    Vec4 r = offsetRange();
    Vec2 m = Movable();
    if (m.x > 0.0f) o.x = std::clamp(o.x, r.x, r.z);
    if (m.y > 0.0f) o.y = std::clamp(o.y, r.y, r.w);
    return o;
}

bool UIScrollView::Outside(const Vec2& o) {
    Vec2 c = Clamp(o);
    return std::abs(c.x - o.x) > 1e-4f || std::abs(c.y - o.y) > 1e-4f;
}

void UIScrollView::SetOffset(Vec2 o) {
    UIPanel* p = panel();
    if (!p) return;
    Vec2 d = o - p->clipOffset;
    if (d == Vec2(0.0f)) return;
    p->clipOffset = o;
    Transform& t = transform();
    t.SetLocalPosition(t.localPosition() - t.localRotation() * (t.localScale() * Vec3(d, 0.0f)));
}

Vec2 UIScrollView::dragAmount() {
    Vec4 r = offsetRange();
    Vec2 o = viewOffset();
    float x = r.z > r.x ? (o.x - r.x) / (r.z - r.x) : 0.0f;
    float y = r.w > r.y ? (r.w - o.y) / (r.w - r.y) : 0.0f;
    return {x, y};
}

void UIScrollView::SetDragAmount(float x, float y) {
    StopMoving();
    contentBounds();
    Vec4 r = offsetRange();
    Vec2 o = viewOffset(), m = Movable();
    if (m.x > 0.0f) o.x = r.x + (r.z - r.x) * std::clamp(x, 0.0f, 1.0f);
    if (m.y > 0.0f) o.y = r.w - (r.w - r.y) * std::clamp(y, 0.0f, 1.0f);
    SetOffset(o);
}

void UIScrollView::MoveRelative(const Vec2& delta) { SetOffset(viewOffset() - delta * Movable()); }

void UIScrollView::ScrollTo(const Vec2& point, float duration) {
    UIPanel* p = panel();
    if (!p) return;
    StopMoving();
    contentBounds();
    Vec2 o = viewOffset(), m = Movable();
    Vec2 want = point - Vec2(p->clipRegion.x, p->clipRegion.y);
    if (m.x > 0.0f) o.x = want.x;
    if (m.y > 0.0f) o.y = want.y;
    if (restrictWithinPanel) o = Clamp(o);
    if (duration <= 0.0f) {
        SetOffset(o);
        return;
    }
    tweening_ = true;
    tweenFrom_ = viewOffset();
    tweenTo_ = o;
    tweenStart_ = Now();
    tweenDuration_ = duration;
}

void UIScrollView::CenterOn(const Transform& t, float duration) {
    Vec3 local = transform().InverseTransformPoint(t.position());
    ScrollTo(Vec2(local), duration);
}

void UIScrollView::StopMoving() {
    gliding_ = springing_ = tweening_ = false;
    velocity_ = Vec2(0.0f);
}

void UIScrollView::RestrictWithinBounds(bool instant) {
    contentBounds();
    if (!Outside(viewOffset())) return;
    if (instant) {
        StopMoving();
        SetOffset(Clamp(viewOffset()));
    } else {
        springing_ = true;
    }
}

void UIScrollView::BeginDrag() {
    StopMoving();
    contentBounds();  // the content may have changed since the last drag
    dragging_ = true;
    sampleCount_ = sampleNext_ = 0;
    onDragStarted.Invoke();
}

void UIScrollView::Drag(const Vec2& screenDelta) {
    if (!dragging_ || !panel()) return;
    UISystem* ui = UISystem::Current();
    float scale = ui ? ui->pixelScale() : 1.0f;
    // World units are reference units; the panel's own units may be scaled or turned.
    Vec2 d(transform().worldToLocalMatrix() * Vec4(screenDelta / std::max(scale, 1e-6f), 0.0f, 0.0f));
    d *= Movable();
    Vec2 o = viewOffset(), n = o - d;
    if (restrictWithinPanel) {
        Vec4 r = offsetRange();
        n.x = Rubber(o.x, -d.x, r.x, r.z, dragOutsideFactor);
        n.y = Rubber(o.y, -d.y, r.y, r.w, dragOutsideFactor);
    }
    samples_[sampleNext_] = {Now(), engine().time().unscaledDeltaTime, n - o};
    sampleNext_ = (sampleNext_ + 1) % 8;
    sampleCount_ = std::min(sampleCount_ + 1, 8);
    SetOffset(n);
}

void UIScrollView::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // The fling's speed is the movement of the last moments; a finger that rested before
    // lifting flings nothing.
    double now = Now(), last = -1.0;
    Vec2 moved(0.0f);
    float span = 0.0f;
    for (int i = 0; i < sampleCount_; ++i) {
        const Sample& s = samples_[(sampleNext_ - 1 - i + 8) % 8];
        if (now - s.time >= kVelocityWindow) break;
        if (last < 0.0) last = s.time;
        moved += s.delta;
        span += s.dt;
    }
    if (last >= 0.0) span += static_cast<float>(now - last);
    velocity_ = span > 0.0f ? moved / span : Vec2(0.0f);
    if (float sp = glm::length(velocity_); sp > maxSpeed) velocity_ *= maxSpeed / sp;
    gliding_ = momentum && glm::length(velocity_) > kStopSpeed;
    if (!gliding_) velocity_ = Vec2(0.0f);
    springing_ = restrictWithinPanel && Outside(viewOffset());
    onDragFinished.Invoke();
    if (!isMoving()) Stopped();
}

void UIScrollView::Stopped() { onStoppedMoving.Invoke(); }

void UIScrollView::LateUpdate() {
    // Most frames nothing moves: that costs two flags.
    if (dragging_ || !isMoving() || !panel()) return;
    float dt = engine().time().unscaledDeltaTime;
    if (tweening_) {
        float t = tweenDuration_ > 0.0f ? static_cast<float>((Now() - tweenStart_) / tweenDuration_) : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        SetOffset(tweenFrom_ + (tweenTo_ - tweenFrom_) * EaseOut(t));
        if (t >= 1.0f) {
            tweening_ = false;
            Stopped();
        }
        return;
    }
    Vec2 o = viewOffset();
    if (gliding_) {
        o += velocity_ * dt;
        bool out = restrictWithinPanel && Outside(o);
        velocity_ *= std::exp(-(momentumDamping + (out ? kOutsideDamping : 0.0f)) * dt);
        if (glm::length(velocity_) < kStopSpeed) {
            gliding_ = false;
            velocity_ = Vec2(0.0f);
        }
    }
    if (restrictWithinPanel && Outside(o)) {
        springing_ = true;
        Vec2 target = Clamp(o);
        o = target + (o - target) * std::exp(-springStrength * dt);
        if (glm::length(o - target) < kSnap) {
            o = target;
            springing_ = false;
            gliding_ = false;
            velocity_ = Vec2(0.0f);
        }
    } else {
        springing_ = false;
    }
    SetOffset(o);
    if (!isMoving()) Stopped();
}

}  // namespace eng
