// The screen fade: a black cover whose alpha runs to black or back to the scene over a time.
// The cover is drawn over the whole window, the bars beside the portrait strip too, above
// every window of the UI.
#pragma once

#include "engine/core/engine.h"

class CameraFade : public eng::Component {
public:
    float alpha = 0.0f;        // cover opacity, 0 clear to 1 black
    bool coverShown = false;
    bool isRunning = false;
    bool alphaAdd = true;      // true fades to black
    float time = 1.0f;
    float endTime = 0.0f;
    bool fade2 = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Cover from clear to black over t seconds of game time.
    void FadeToBlack(float t);
    // Cover from black to clear over t seconds.
    void FadeToLight(float t);
    // To black over t / 2, then straight back over the other half.
    void FadeBlackThenLight(float t);

private:
    void Begin(float startAlpha, bool toBlack, float t);
    void Publish() const;
    bool fading_ = false;  // the fader is switched on
};
