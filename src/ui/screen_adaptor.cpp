// The screen adaptors.
#include "src/ui/screen_adaptor.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "src/ui/device_util.h"

void ScreenFit::Start() {
    DeviceUtil::Init();
    // Taken before the first Apply, which overwrites the transform; read later, an already fitted
    // scale would become the base for the next fit.
    authoredPos_ = transform().localPosition();
    authoredScale_ = transform().localScale();
    started_ = true;
    live_.push_back(this);
    eng::UICamera::onScreenResize = &ScreenFit::OnScreenResize;
    Apply();
}

void ScreenFit::OnDestroy() {
    // An adaptor destroyed before its Start never joined live_ and has nothing to undo.
    if (!started_) return;
    std::erase(live_, this);
    // target gives null when the callback holds another kind of callable, so a callback installed
    // by someone else is left alone.
    auto* fn = eng::UICamera::onScreenResize.target<void (*)()>();
    if (live_.empty() && fn && *fn == &ScreenFit::OnScreenResize) eng::UICamera::onScreenResize = nullptr;
}

void ScreenFit::OnScreenResize() {
    DeviceUtil::Init();
    std::vector<ScreenFit*> now = live_;  // an Apply may not add or remove, but stay safe
    for (ScreenFit* f : now) f->Apply();
}

void ScreenAdaptor::Apply() {
    eng::Vec3 scale = authoredScale_, pos = authoredPos_;
    if (!DeviceUtil::IsStandardScreen()) {
        // Replaces the authored x scale, while the x position below is multiplied. On 1080 x 2400,
        // scaleX is 1.5 and uiScale 1.875, so adjustScaleX is 0.8 and an authored x of 100 becomes
        // 80.
        scale.x = DeviceUtil::adjustScaleX;
        if (adjustPos) pos.x = authoredPos_.x * DeviceUtil::adjustScaleX;
    }
    transform().SetLocalScale(scale);
    transform().SetLocalPosition(pos);
}

void ScreenAdaptorRoot::Apply() {
    eng::Vec3 scale = authoredScale_;
    if (!DeviceUtil::IsStandardScreen()) scale.x = DeviceUtil::adjustScaleX * adjustScaleRadio;
    transform().SetLocalScale(scale);
}

void ScreenAdaptorEqualRatio::Apply() {
    // 1080 x 2400 gives 0.45 x 1280 / 720 = 0.8; 1536 x 2048 gives 1.33, cut to 1.
    float f = std::clamp(DeviceUtil::width / DeviceUtil::height * 1280.0f / 720.0f, 0.0f, 1.0f);
    transform().SetLocalScale(authoredScale_ * f);
}

void SetUIScale::Apply() {
    // The width against that of a 480 x 800 screen of the same height: 720 x 1280 gives 720 / 768
    // = 0.9375.
    float a = DeviceUtil::width / (DeviceUtil::height / 800.0f * 480.0f);
    transform().SetLocalScale(authoredScale_ * a);
    eng::Vec3 pos = authoredPos_;
    // With a = 0.9375 and height 80 the first term is -2.5, so y is -362.5, or -282.5 with adOn.
    // The authored y is not used.
    pos.y = (a - 1.0f) * height * 0.5f - (adOn ? 280.0f : 360.0f);
    transform().SetLocalPosition(pos);
}

void RegisterScreenAdaptors() {
    using eng::GameObject;
    eng::ui::RegisterComponent("ScreenAdaptor", [](GameObject& go) { go.AddComponent<ScreenAdaptor>(); });
    eng::ui::RegisterComponent("ScreenAdaptorPos",
                               [](GameObject& go) { go.AddComponent<ScreenAdaptor>()->adjustPos = true; });
    eng::ui::RegisterComponent("ScreenAdaptorRoot", [](GameObject& go) { go.AddComponent<ScreenAdaptorRoot>(); });
    eng::ui::RegisterComponent("ScreenAdaptorEqualRatio",
                               [](GameObject& go) { go.AddComponent<ScreenAdaptorEqualRatio>(); });
    eng::ui::RegisterComponent("SetUIScale", [](GameObject& go) { go.AddComponent<SetUIScale>(); });
    eng::ui::RegisterComponent("SetUIScaleAd", [](GameObject& go) { go.AddComponent<SetUIScale>()->adOn = true; });
}
