// The screen fade: the cover's alpha runs between clear and black in game time.
#include "src/camera/camera_fade.h"

#include <algorithm>

void CameraFade::Awake() {
    coverShown = false;
    fading_ = false;
}

void CameraFade::Begin(float startAlpha, bool toBlack, float t) {
    alpha = startAlpha;
    coverShown = true;
    time = t;
    endTime = eng::Time::time() + t;
    isRunning = true;
    alphaAdd = toBlack;
    fading_ = true;
}

void CameraFade::FadeToBlack(float t) { Begin(0.0f, true, t); }
void CameraFade::FadeToLight(float t) { Begin(1.0f, false, t); }

void CameraFade::FadeBlackThenLight(float t) {
    fade2 = true;
    FadeToBlack(t / 2.0f);
}

void CameraFade::Update() {
    if (!fading_) return;
    float u = time > 0.0f ? std::clamp((endTime - eng::Time::time()) / time, 0.0f, 1.0f) : 0.0f;
    if (!isRunning) fading_ = false;
    if (alphaAdd) {
        if (alpha > 0.99f) {
            if (fade2) {
                FadeToLight(time);
                return;
            }
            isRunning = false;
            fading_ = false;
        }
        alpha = 1.0f - u;
    } else {
        if (alpha < 0.01f) {
            isRunning = false;
            fading_ = false;
            coverShown = false;
            fade2 = false;
        }
        alpha = u;
    }
}
