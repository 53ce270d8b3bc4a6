// The screen fade: the cover's alpha runs between clear and black in game time.
#include "src/camera/camera_fade.h"

#include <algorithm>

#include "engine/core/trace.h"
#include "engine/ui/ui.h"

// Fades the whole screen by turning the time left until endTime into an alpha and handing it to
// the UI as its cover. The fade calls go through Begin, which sets the starting alpha and the
// clock; Update then moves the alpha each frame, and Publish writes it out. A finished fade to
// black keeps the cover up, while a finished fade to light removes it.
void CameraFade::Awake() {
    coverShown = false;
    fading_ = false;
    Publish();
}

void CameraFade::Start() {
    if (eng::TraceWriter* trace = engine().trace())
        trace->AddField(this, "fade", [this](eng::TraceOut& o) { o.Float(coverShown ? alpha : 0.0f); });
}

// The UI keeps the last cover it was given, so it is cleared here.
void CameraFade::OnDisable() {
    if (eng::UISystem* ui = eng::UISystem::Current()) ui->screenCover = 0.0f;
}

void CameraFade::Publish() const {
    if (eng::UISystem* ui = eng::UISystem::Current()) ui->screenCover = coverShown ? alpha : 0.0f;
}

void CameraFade::Begin(float startAlpha, bool toBlack, float t) {
    alpha = startAlpha;
    coverShown = true;
    time = t;
    endTime = eng::Time::time() + t;
    isRunning = true;
    alphaAdd = toBlack;
    fading_ = true;
    Publish();
}

void CameraFade::FadeToBlack(float t) { Begin(0.0f, true, t); }
void CameraFade::FadeToLight(float t) { Begin(1.0f, false, t); }

void CameraFade::FadeBlackThenLight(float t) {
    fade2 = true;
    FadeToBlack(t / 2.0f);
}

void CameraFade::Update() {
    if (!fading_) return;
    // The share of time left, from 1 down to 0; a zero duration counts as finished at once.
    float u = time > 0.0f ? std::clamp((endTime - eng::Time::time()) / time, 0.0f, 1.0f) : 0.0f;
    if (!isRunning) fading_ = false;
    if (alphaAdd) {
        // This tests the alpha of the previous frame, so full black has been published before the
        // fade ends or turns.
        if (alpha > 0.99f) {
            if (fade2) {
                // `time` is already the half: FadeBlackThenLight(1) gives 0.5 seconds each way.
                FadeToLight(time);
                return;  // FadeToLight published the full cover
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
    Publish();
}
