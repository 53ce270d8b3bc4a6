// A button that plays a rewarded video when the host has one ready; hidden where the host
// can show none, greyed (and still) while none is ready, and asking again once a second.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class UIButton;
class UITweener;
}  // namespace eng

class OvantAdShowBt : public eng::Component {
public:
    eng::UIButton* bt = nullptr;
    eng::GameObject* sp = nullptr;  // optional: a sprite shown while a video is ready
    bool isEnable = false;
    float nextCheckTime = 0.0f;

    void OnEnable() override;
    void Update() override;
    // The click: starts a video when one is ready.
    void playAd();

private:
    void SetState(bool on);
    eng::UITweener* Attention();
    bool hooked_ = false;
};
