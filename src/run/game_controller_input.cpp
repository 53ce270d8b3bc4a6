// Touches to runner messages: one finger, a swipe recognised as soon as it has travelled the
// threshold, a tap on release; and the accelerometer's lateral tilt.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"
#include "src/run/game_controller.h"

void GameController::SetupThreshold(float screenDpi) {
    dpi = screenDpi < 10.0f ? 160.0f : screenDpi;
    MoveThreshod = dpi * 20.0f / 160.0f;  // an eighth of an inch on every screen
}

MsgType GameController::GetTouchInput() {
    if (eng::Input::touchCount() == 0) return MsgType::Null;
    eng::Touch touch = eng::Input::GetTouch(0);
    eng::Vec3 at{touch.position.x, touch.position.y, 0.0f};
    if (touch.phase == eng::TouchPhase::Began) {
        // A finger that lands on a button presses the button only: no swipe, no shot.
        if (eng::UICamera::IsPointerOverUI()) {
            gesture.reset();
            return MsgType::Null;
        }
        gesture = Gesture{at, at};
    }
    bool travelled = touch.phase == eng::TouchPhase::Moved || touch.phase == eng::TouchPhase::Ended ||
                     touch.phase == eng::TouchPhase::Canceled;
    if (!travelled || !gesture) return MsgType::Null;
    gesture->endPos = at;
    MsgType msg = AnalyzeGesture(touch.phase);
    if (msg != MsgType::Null) gesture.reset();  // one touch, one message
    return msg;
}

MsgType GameController::AnalyzeGesture(eng::TouchPhase phase) const {
    if (!gesture) return MsgType::Null;
    float dx = gesture->endPos.x - gesture->startPos.x;
    float dy = gesture->endPos.y - gesture->startPos.y;
    float a = std::fabs(dx), b = std::fabs(dy), t = MoveThreshod;
    if (a + b < t) return phase == eng::TouchPhase::Ended ? MsgType::Click : MsgType::Null;
    // A short diagonal is too early to call: wait for more movement or the release.
    float share = a / (a + b);
    if (b < t && phase == eng::TouchPhase::Moved && a < t && share > 0.4f && share < 0.6f) return MsgType::Null;
    if (a > b) return dx > 0.0f ? MsgType::Right : MsgType::Left;
    return dy > 0.0f ? MsgType::Up : MsgType::Down;
}

float GameController::AccelerometerForce(const eng::Vec3& acceleration, float sensitivity) {
    float length = std::sqrt(acceleration.x * acceleration.x + acceleration.y * acceleration.y +
                             acceleration.z * acceleration.z);
    if (length <= 0.0f) return 0.0f;  // no reading: no steering
    float x = acceleration.x / length;
    return std::clamp(x * std::fabs(x) * sensitivity, -1.0f, 1.0f);
}

float GameController::GetAccelerometerForce() const {
    return AccelerometerForce(eng::Input::acceleration(), controlSensitivity);
}
