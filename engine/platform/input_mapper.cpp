// Keys, mouse, touch screen and gamepad mapped onto touches, swipes, back and tilt.
#include "engine/platform/input_mapper.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
using K = InputEvent::Kind;

// The last field is 0, since only the tilt event needs a third value.
InputEvent At(K kind, int finger, float x, float y) {
    return InputEvent{kind, finger, x, y, 0.0f};
}
}  // namespace

// Sizes of zero or less become 1. The size is read when a gesture starts, so a resize leaves a
// running swipe as it was expanded.
void DesktopInputMapper::SetScreen(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

// Direction and tap keys queue a whole gesture at once, so their release has no effect. Back skips
// the gesture queue and goes out with the pending events, while the tilt keys set state that lasts
// until KeyUp.
void DesktopInputMapper::KeyDown(DesktopKey k) {
    switch (k) {
        case DesktopKey::Left:
            StartGesture(Gesture::Kind::SwipeLeft);
            break;
        case DesktopKey::Right:
            StartGesture(Gesture::Kind::SwipeRight);
            break;
        case DesktopKey::Up:
            StartGesture(Gesture::Kind::SwipeUp);
            break;
        case DesktopKey::Down:
            StartGesture(Gesture::Kind::SwipeDown);
            break;
        case DesktopKey::Tap:
            StartGesture(Gesture::Kind::Tap);
            break;
        case DesktopKey::Back:
            Queue(InputEvent{K::Back});
            break;
        case DesktopKey::TiltLeft:
            tiltLeft_ = true;
            UpdateTilt();
            break;
        case DesktopKey::TiltRight:
            tiltRight_ = true;
            UpdateTilt();
            break;
    }
}

void DesktopInputMapper::KeyUp(DesktopKey k) {
    if (k == DesktopKey::TiltLeft) tiltLeft_ = false;
    if (k == DesktopKey::TiltRight) tiltRight_ = false;
    if (k == DesktopKey::TiltLeft || k == DesktopKey::TiltRight) UpdateTilt();
}

void DesktopInputMapper::MouseDown(float x, float y) {
    if (mouseDown_) return;
    mouseDown_ = true;
    Queue(At(K::Down, kMouseFinger, x, y));
}

void DesktopInputMapper::MouseMove(float x, float y) {
    if (!mouseDown_) return;
    // Many motion events per frame add up to one move.
    if (!pending_.empty() && pending_.back().kind == K::Move && pending_.back().finger == kMouseFinger) {
        // Merging looks at the last pending event alone, so a move never slides past a press, a
        // release or another finger's event.
        pending_.back().x = x;
        pending_.back().y = y;
        return;
    }
    Queue(At(K::Move, kMouseFinger, x, y));
}

void DesktopInputMapper::MouseUp(float x, float y) {
    // A release without a press is dropped, so a caller may report both leaving the window and the
    // button going up.
    if (!mouseDown_) return;
    mouseDown_ = false;
    Queue(At(K::Up, kMouseFinger, x, y));
}

// Maps a device's touch id to a small finger number. INT64_MIN marks a free slot, and the lowest
// free one is reused: ids 7 and 9 get fingers 2 and 3, and once 7 lifts, a new id 12 gets finger
// 2. Without `create`, an unknown id gives -1.
int DesktopInputMapper::FingerFor(int64_t id, bool create) {
    for (size_t i = 0; i < touchIds_.size(); ++i)
        if (touchIds_[i] == id) return kFirstTouchFinger + static_cast<int>(i);
    if (!create) return -1;
    auto freeSlot = std::find(touchIds_.begin(), touchIds_.end(), INT64_MIN);
    if (freeSlot == touchIds_.end()) freeSlot = touchIds_.insert(touchIds_.end(), INT64_MIN);
    *freeSlot = id;
    return kFirstTouchFinger + static_cast<int>(freeSlot - touchIds_.begin());
}

void DesktopInputMapper::TouchDown(int64_t id, float x, float y) {
    // A second press for an id that is already down is ignored.
    if (FingerFor(id, false) >= 0) return;
    Queue(At(K::Down, FingerFor(id, true), x, y));
}

void DesktopInputMapper::TouchMove(int64_t id, float x, float y) {
    int f = FingerFor(id, false);
    if (f >= 0) Queue(At(K::Move, f, x, y));
}

void DesktopInputMapper::TouchUp(int64_t id, float x, float y) {
    int f = FingerFor(id, false);
    if (f < 0) return;
    // The slot is free before the Up is delivered, so a new touch may take the same number at
    // once; Blocked then holds its Down back until the frame after the Up.
    touchIds_[static_cast<size_t>(f - kFirstTouchFinger)] = INT64_MIN;
    Queue(At(K::Up, f, x, y));
}

void DesktopInputMapper::TouchCancel(int64_t id) {
    int f = FingerFor(id, false);
    if (f < 0) return;
    touchIds_[static_cast<size_t>(f - kFirstTouchFinger)] = INT64_MIN;
    Queue(At(K::Cancel, f, 0, 0));
}

void DesktopInputMapper::StickX(float x) {
    stick_ = std::clamp(x, -1.0f, 1.0f);
    UpdateTilt();
}

void DesktopInputMapper::UpdateTilt() {
    // Both keys together cancel out to 0, which lets the stick decide, just as with no key held.
    float x = (tiltRight_ ? kKeyTilt : 0.0f) - (tiltLeft_ ? kKeyTilt : 0.0f);
    if (x == 0.0f && std::fabs(stick_) > kStickDeadZone) {
        // Rescaled so that tilt grows from 0 at the edge of the dead zone instead of jumping: a
        // stick at 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, so x is 0.125.
        float s = (std::fabs(stick_) - kStickDeadZone) / (1.0f - kStickDeadZone);
        x = std::copysign(s * kStickTilt, stick_);
    }
    // An unchanged tilt sends nothing, so a stick reporting the same position does not flood the
    // queue.
    if (x == lastTilt_) return;
    lastTilt_ = x;
    // Gravity seen by a phone tilted sideways: x across, the rest still into the screen.
    Queue(InputEvent{K::Accel, 0, x, 0.0f, -std::sqrt(1.0f - x * x)});
}

void DesktopInputMapper::ReleaseAll() {
    // The cancels join the end of the queue, behind events still waiting, so a Down not yet
    // delivered still comes before its Cancel.
    if (mouseDown_) Queue(At(K::Cancel, kMouseFinger, 0, 0));
    mouseDown_ = false;
    for (size_t i = 0; i < touchIds_.size(); ++i)
        if (touchIds_[i] != INT64_MIN) {
            Queue(At(K::Cancel, kFirstTouchFinger + static_cast<int>(i), 0, 0));
            touchIds_[i] = INT64_MIN;
        }
    // A gesture with no step sent yet has put no finger down, so it needs no cancel.
    if (gesture_.active && gesture_.next > 0) Queue(At(K::Cancel, kKeyFinger, 0, 0));
    gesture_ = {};
    gestures_.clear();
    tiltLeft_ = tiltRight_ = false;
    stick_ = 0.0f;
    UpdateTilt();
}

void DesktopInputMapper::SetFocus(bool focused) {
    // paused_ is the opposite of focus, so the two being equal means a real change; repeated
    // reports of the same state stop here.
    if (focused != paused_) return;
    paused_ = !focused;
    if (paused_) ReleaseAll();  // a finger held when the focus left is never lifted
    Queue(InputEvent{paused_ ? K::Pause : K::Resume});
}

void DesktopInputMapper::StartGesture(Gesture::Kind k) {
    // The limit counts waiting gestures and not the one being played.
    if (gestures_.size() < kMaxQueuedGestures) gestures_.push_back(k);
}

void DesktopInputMapper::StepGesture() {
    if (!gesture_.active) {
        if (gestures_.empty()) return;
        // Expanded with the screen size of this moment; the frame counter starts at 0 and is
        // compared with each step's frame number.
        gesture_ = {true, Gesture::Expand(gestures_.front(), kKeyFinger, width_, height_), 0, 0};
        gestures_.pop_front();
    }
    auto& steps = gesture_.steps;
    // Sends every step due by now, which can be several in one frame. These go straight to out_,
    // ahead of the pending events.
    while (gesture_.next < steps.size() && steps[gesture_.next].first <= gesture_.frame) {
        const InputEvent& ev = steps[gesture_.next++].second;
        out_.push_back(ev);
        if (ev.kind == K::Down || ev.kind == K::Up) phaseThisFrame_.push_back({ev.finger, ev.kind});
    }
    ++gesture_.frame;
    if (gesture_.next >= steps.size()) gesture_.active = false;  // the next one starts a frame later
}

// An Up or Cancel waits if its finger went down this frame, and a Down waits if its finger ended
// this frame. Other kinds are not held back themselves.
bool DesktopInputMapper::Blocked(const InputEvent& ev) const {
    bool ending = ev.kind == K::Up || ev.kind == K::Cancel;
    if (ev.kind != K::Down && !ending) return false;
    for (auto& [finger, kind] : phaseThisFrame_)
        if (finger == ev.finger && (ending ? kind == K::Down : kind != K::Down)) return true;
    return false;
}

// The returned list is reused, so it holds only until the next call. A Down, Move and Up queued
// together come out as Down and Move now, and Up in the next frame.
const std::vector<InputEvent>& DesktopInputMapper::Frame() {
    out_.clear();
    phaseThisFrame_.clear();
    StepGesture();
    // In order; the first event that would begin and end a finger in one frame waits, and
    // everything after it with it, so the order of events is kept.
    while (!pending_.empty() && !Blocked(pending_.front())) {
        // A reference into the queue, so the pop has to come last.
        const InputEvent& ev = pending_.front();
        out_.push_back(ev);
        if (ev.kind == K::Down || ev.kind == K::Up || ev.kind == K::Cancel)
            phaseThisFrame_.push_back({ev.finger, ev.kind});
        pending_.pop_front();
    }
    return out_;
}

}  // namespace eng
