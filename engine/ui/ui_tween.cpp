// Tweens: a factor that runs 0 -> 1 (or back) over the duration, eased, applied by each kind.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace eng {
namespace {

// Update moves factor_ along in the direction held by amountPerDelta_, and Sample eases it, passes
// it through the optional animationCurve and hands it to the kind's OnUpdate. Each kind blends
// from and to with that value and writes the result to the transform or to a rect's alpha. The
// Begin functions set up a tween from the object's present state. A finished tween disables
// itself, and Play enables it again.
constexpr float kPi = 3.14159265f;

float BounceOut(float f) {
    if (f < 1.0f / 2.75f) return 7.5625f * f * f;
    auto arc = [](float g, float c, float top) { return 7.5625f * (g - c) * (g - c) + top; };
    if (f < 2.0f / 2.75f) return arc(f, 1.5f / 2.75f, 0.75f);
    if (f < 2.5f / 2.75f) return arc(f, 2.25f / 2.75f, 0.9375f);
    return arc(f, 2.625f / 2.75f, 0.984375f);
}

float Ease(UITweenMethod m, float f) {
    switch (m) {
        case UITweenMethod::Linear: return f;
        case UITweenMethod::EaseIn: return 1.0f - std::sin(0.5f * kPi * (1.0f - f));
        case UITweenMethod::EaseOut: return std::sin(0.5f * kPi * f);
        // The slope is 1 - cos(2 pi f), zero at both ends: f = 0.25 gives about 0.09 and f = 0.5
        // gives 0.5.
        case UITweenMethod::EaseInOut: return f - std::sin(2.0f * kPi * f) / (2.0f * kPi);
        case UITweenMethod::BounceIn: return 1.0f - BounceOut(1.0f - f);
        case UITweenMethod::BounceOut: return BounceOut(f);
    }
    return f;
}

// Keeps to one tween of a kind per object, so a second Begin takes over the first instead of both
// writing the same value.
template <class T>
T* Reuse(GameObject& go) {
    if (T* t = go.GetComponent<T>()) return t;
    return go.AddComponent<T>();
}

}  // namespace

void UITweener::Awake() {
    OnMessage("PlayForward", [this] { PlayForward(); });
    OnMessage("PlayReverse", [this] { PlayReverse(); });
    OnMessage("ResetToBeginning", [this] { ResetToBeginning(); });
}

// Leaves factor_ alone, so turning round halfway runs back from the current point without a jump.
void UITweener::Play(bool forward) {
    amountPerDelta_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    // Makes the next Update fix a new start time, so the delay applies again.
    started_ = false;
    factor_ = amountPerDelta_ < 0.0f ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void UITweener::Sample(float factor, bool isFinished) {
    float v = Ease(method, std::clamp(factor, 0.0f, 1.0f));
    // The clamp comes before the curve, so a curve may return values outside 0 to 1 and the kinds
    // overshoot their ends.
    if (animationCurve) v = animationCurve(v);
    OnUpdate(v, isFinished);
}

void UITweener::Update() {
    const TimeState& t = engine().time();
    double now = ignoreTimeScale ? t.unscaledTime : t.time;
    double delta = ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
    if (!started_) {
        // The first frame only fixes the start; time runs from here (after the delay).
        started_ = true;
        startTime_ = now + delay;
        delta = 0.0;
    }
    if (now < startTime_) return;
    // Counts only the time past the delay: with the start at 1.0, now at 1.01 and a frame of
    // 0.016, just 0.01 is used.
    delta = std::min(delta, now - startTime_);
    // Without a positive duration one step covers the whole run.
    factor_ += duration > 0.0f ? amountPerDelta_ * static_cast<float>(delta) / duration : amountPerDelta_;
    if (style == UITweenStyle::Loop) {
        // Wrapping keeps the overshoot, so loops hold their pace: 1.2 becomes 0.2, and -0.2
        // becomes 0.8.
        if (factor_ > 1.0f) factor_ -= std::floor(factor_);
        if (factor_ < 0.0f) factor_ -= std::floor(factor_);
    } else if (style == UITweenStyle::PingPong) {
        if (factor_ > 1.0f) {
            // Folds the overshoot back: 1.2 becomes 0.8 and the direction flips.
            factor_ = 1.0f - (factor_ - std::floor(factor_));
            amountPerDelta_ = -amountPerDelta_;
        } else if (factor_ < 0.0f) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            amountPerDelta_ = -amountPerDelta_;
        }
    }
    bool done = style == UITweenStyle::Once && (amountPerDelta_ > 0.0f ? factor_ >= 1.0f : factor_ <= 0.0f);
    if (!done) {
        Sample(factor_, false);
        return;
    }
    factor_ = std::clamp(factor_, 0.0f, 1.0f);
    Sample(factor_, true);
    // Disabled before the handlers run, or a Play from one of them would be undone here.
    SetEnabled(false);
    onFinished.Invoke();  // a handler may play the tween again
}

// ---- kinds ----

Vec3 TweenPosition::value() const { return transform().localPosition(); }
void TweenPosition::OnUpdate(float v, bool) { transform().SetLocalPosition(from + (to - from) * v); }

TweenPosition* TweenPosition::Begin(GameObject& go, float duration, const Vec3& pos) {
    auto* tw = Reuse<TweenPosition>(go);
    // Read before ResetToBeginning, which samples at once and writes to the transform.
    tw->from = go.transform().localPosition();
    tw->to = pos;
    tw->duration = duration;
    tw->ResetToBeginning();
    tw->PlayForward();
    return tw;
}

Vec3 TweenScale::value() const { return transform().localScale(); }
void TweenScale::OnUpdate(float v, bool) { transform().SetLocalScale(from + (to - from) * v); }

TweenScale* TweenScale::Begin(GameObject& go, float duration, const Vec3& scale) {
    auto* tw = Reuse<TweenScale>(go);
    tw->from = go.transform().localScale();
    tw->to = scale;
    tw->duration = duration;
    tw->ResetToBeginning();
    tw->PlayForward();
    return tw;
}

UIRect* TweenAlpha::Target() {
    if (!target_) {
        UIRect* r = gameObject().GetComponent<UIRect>();
        if (!r) {
            // With no rect to fade, a zero-size widget is added to hold the alpha, which widgets
            // below multiply into their own.
            auto* w = gameObject().AddComponent<UIWidget>();
            w->width = w->height = 0;
            r = w;
        }
        target_ = r;
    }
    return target_.get();
}

// Reads without adding a widget, unlike Target; an object with no rect counts as opaque.
float TweenAlpha::value() const {
    UIRect* r = target_.get();
    if (!r) r = gameObject().GetComponent<UIRect>();
    return r ? r->alpha : 1.0f;
}

void TweenAlpha::OnUpdate(float v, bool) {
    if (UIRect* r = Target()) r->alpha = from + (to - from) * v;
}

TweenAlpha* TweenAlpha::Begin(GameObject& go, float duration, float alpha) {
    auto* tw = Reuse<TweenAlpha>(go);
    tw->from = tw->value();
    tw->to = alpha;
    tw->duration = duration;
    tw->ResetToBeginning();
    tw->PlayForward();
    return tw;
}

}  // namespace eng
