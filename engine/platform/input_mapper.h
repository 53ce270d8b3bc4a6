// Desktop controls turned into the phone's input: mouse and touch screen become touches with
// phases, keys and gamepad buttons become swipes, taps and the back key, Q/E and the left
// stick tilt the accelerometer, and focus changes pause the app. Pure logic without SDL, so a recorded event
// list can be replayed in tests.
//
//   DesktopInputMapper m(540, 960);
//   m.KeyDown(DesktopKey::Left);     // a swipe to the left over the next frames
//   m.MouseDown(100, 200);           // pixels, origin bottom-left
//   for (const InputEvent& ev : m.Frame()) input.Push(ev);   // once per frame
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/input/input.h"

namespace eng {

// The keys and buttons that mean something to the game.
enum class DesktopKey { Left, Right, Up, Down, Tap, Back, TiltLeft, TiltRight };

class DesktopInputMapper {
public:
    // Fingers the controls use: the mouse, key gestures, and touch-screen fingers from here on.
    static constexpr int kMouseFinger = 0;
    static constexpr int kKeyFinger = 1;
    static constexpr int kFirstTouchFinger = 2;
    // Accelerometer x while Q or E is held, and the stick's full deflection.
    static constexpr float kKeyTilt = 0.25f;
    static constexpr float kStickTilt = 0.25f;
    static constexpr float kStickDeadZone = 0.15f;
    // Key gestures waiting beyond this are dropped (a held key must not queue up a backlog).
    static constexpr size_t kMaxQueuedGestures = 4;

    DesktopInputMapper(int screenW, int screenH) : width_(screenW), height_(screenH) {}
    void SetScreen(int w, int h);

    // A key or pad button went down / up (repeats are filtered by the caller).
    void KeyDown(DesktopKey k);
    void KeyUp(DesktopKey k);
    // The left mouse button and its motion, in pixels with y up.
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // Touch-screen fingers by the device's id (any number), in pixels with y up.
    void TouchDown(int64_t id, float x, float y);
    void TouchMove(int64_t id, float x, float y);
    void TouchUp(int64_t id, float x, float y);
    // The system took the finger away (a call, a gesture of the browser): cancelled, not lifted.
    void TouchCancel(int64_t id);
    // The gamepad's left stick, x in -1..1.
    void StickX(float x);
    // Focus lost: every held finger is cancelled, tilt returns to rest.
    void ReleaseAll();
    // The window gained or lost the focus (minimising loses it): the app pauses or resumes,
    // once per change however many window events say so.
    void SetFocus(bool focused);

    // The events of this frame, in order; call once per frame. A finger never begins and ends
    // in the same frame: the later event waits for the next one, as a real touch would.
    const std::vector<InputEvent>& Frame();
    bool idle() const { return pending_.empty() && gestures_.empty() && !gesture_.active; }

private:
    struct KeyGesture {
        bool active = false;
        std::vector<std::pair<int, InputEvent>> steps;
        size_t next = 0;
        int frame = 0;
    };
    void Queue(const InputEvent& ev) { pending_.push_back(ev); }
    void StartGesture(Gesture::Kind k);
    void StepGesture();
    void UpdateTilt();
    int FingerFor(int64_t id, bool create);
    bool Blocked(const InputEvent& ev) const;

    int width_, height_;
    std::deque<InputEvent> pending_;
    std::deque<Gesture::Kind> gestures_;
    KeyGesture gesture_;
    std::vector<InputEvent> out_;
    std::vector<std::pair<int, InputEvent::Kind>> phaseThisFrame_;  // finger, Down or Up
    std::vector<int64_t> touchIds_;  // slot i holds finger kFirstTouchFinger + i
    std::vector<int> heldFingers_;
    bool mouseDown_ = false;
    bool paused_ = false;
    bool tiltLeft_ = false, tiltRight_ = false;
    float stick_ = 0.0f;
    float lastTilt_ = 0.0f;
};

}  // namespace eng
