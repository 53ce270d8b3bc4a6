// Components that fit a UI object made for a 720 x 1280 screen to the actual one, from the
// DeviceUtil figures. Each applies itself when it starts and again whenever the window's size
// changes, always from the position and scale the object was authored with (a resize never
// compounds). The toolkit has one resize callback: the adaptors share it (the one that
// started last installs it) and the last one to go clears it, so it never outlives them.
//
// In layouts: "components": ["ScreenAdaptor"] (also "ScreenAdaptorPos" with adjustPos),
// "ScreenAdaptorRoot", "ScreenAdaptorEqualRatio", "SetUIScale" (also "SetUIScaleAd" with adOn).
#pragma once

#include <vector>

#include "engine/core/engine.h"

class ScreenFit : public eng::Component {
public:
    void Start() override;
    void OnDestroy() override;
    // Fits the object to the current figures.
    virtual void Apply() = 0;
    // Recomputes the figures from the screen and fits every live adaptor (the resize callback).
    static void OnScreenResize();
    static size_t liveCount() { return live_.size(); }

protected:
    eng::Vec3 authoredPos_{0.0f};
    eng::Vec3 authoredScale_{1.0f};

private:
    bool started_ = false;
    static inline std::vector<ScreenFit*> live_;
};

// Narrows (or widens) the object in x by adjustScaleX; with adjustPos its x position too.
class ScreenAdaptor : public ScreenFit {
public:
    bool adjustPos = false;
    void Apply() override;
};

// The root of a layout: x scale adjustScaleX x adjustScaleRadio.
class ScreenAdaptorRoot : public ScreenFit {
public:
    static inline float adjustScaleRadio = 1.0f;
    void Apply() override;
};

// Shrinks the object evenly on screens narrower than 9:16; never grows it.
class ScreenAdaptorEqualRatio : public ScreenFit {
public:
    void Apply() override;
};

// Fits a bottom bar made for a 480 x 800 screen: scales it evenly and sets its y.
class SetUIScale : public ScreenFit {
public:
    float height = 80.0f;
    float bottomOffset = 80.0f;  // kept for content; not read
    bool adOn = false;
    void Apply() override;
};

// Makes the six names above known to layouts (idempotent).
void RegisterScreenAdaptors();
