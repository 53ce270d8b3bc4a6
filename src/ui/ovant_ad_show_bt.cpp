// The rewarded-video button.
#include "src/ui/ovant_ad_show_bt.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/host/android_controller.h"

void OvantAdShowBt::OnEnable() {
    bt = gameObject().GetComponent<eng::UIButton>();
    // OnEnable runs again on each re-enable, and hooked_ keeps it from adding a second handler,
    // which would call playAd twice per click.
    if (bt && !hooked_) {
        hooked_ = true;
        bt->onClick.push_back([this] { playAd(); });
    }
    if (!AndroidController::canShowOvantAds) {
        gameObject().SetActive(false);
        return;
    }
    SetState(AndroidController::isOvantAdReady);
    nextCheckTime = eng::Time::time() + 1.0f;
}

void OvantAdShowBt::Update() {
    // While a video is ready, the flag is read each frame, so the button greys at the next Update
    // after it drops. CheckOvantAdReady is asked only in the greyed state.
    if (isEnable) {
        if (!AndroidController::isOvantAdReady) SetState(false);
        return;
    }
    float now = eng::Time::time();
    if (now <= nextCheckTime) return;
    if (AndroidController::CheckOvantAdReady()) SetState(true);
    nextCheckTime = now + 1.0f;
}

void OvantAdShowBt::playAd() {
    eng::Log::Info("Click!");
    if (isEnable) AndroidController::PlayOvantAd();
}

eng::UITweener* OvantAdShowBt::Attention() {
    // A tweener already on the object is used as it is, and later calls find the pulse added here,
    // so it is added once.
    if (auto* t = gameObject().GetComponent<eng::UITweener>()) return t;
    // A gentle pulse draws the eye to a video that is ready.
    auto* pulse = gameObject().AddComponent<eng::TweenScale>();
    pulse->from = {1.0f, 1.0f, 1.0f};
    pulse->to = {1.08f, 1.08f, 1.0f};
    pulse->duration = 0.6f;
    pulse->style = eng::UITweenStyle::PingPong;
    pulse->method = eng::UITweenMethod::EaseInOut;
    pulse->ignoreTimeScale = true;
    return pulse;
}

void OvantAdShowBt::SetState(bool on) {
    isEnable = on;
    if (bt) bt->isEnabled = on;
    if (sp) sp->SetActive(on);
    eng::UITweener* t = Attention();
    t->SetEnabled(on);
    // Disabling alone would freeze the button at mid-pulse size; sampling at 0 returns it to the
    // tween's start.
    if (!on) {
        t->ResetToBeginning();
        t->Sample(0.0f, false);
    }
}
