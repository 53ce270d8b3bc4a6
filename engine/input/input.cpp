// Touch phases per frame, back key, accelerometer, screen; swipe and tap expansion.
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/instances.h"

namespace eng {
namespace {
// Turns queued raw events into a per-frame touch list, back key flag, tilt and screen size.
// BeginFrame ages the old touches, lets the source push its events, then applies the queue in
// order, holding back some touch ends for the next frame. The static Input and Screen functions
// read the current InputSystem found here, or fall back to fixed values. Gesture works apart from
// that state and only produces events.
InputSystem* Top() { return Instances<InputSystem>::Current(); }
}  // namespace

const char* ToString(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "cancelled";
    }
    return "?";
}

InputSystem::InputSystem(Engine& e) : engine_(e) {
    queue_.reserve(32);
    deferred_.reserve(8);
    touches_.reserve(10);
    engine_.AddSystem(this);
    Instances<InputSystem>::Add(this);
}

InputSystem::~InputSystem() {
    engine_.RemoveSystem(this);
    Instances<InputSystem>::Remove(this);
}

InputSystem* InputSystem::Current() { return Top(); }

void InputSystem::Push(const InputEvent& ev) { queue_.push_back(ev); }

void InputSystem::SetScreen(int w, int h, float dpi) {
    // Both sides stay at least one pixel, whatever an event carries.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    dpi_ = dpi;
}

// The pointer is good only until touches_ next grows or shrinks.
Touch* InputSystem::FindTouch(int finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void InputSystem::BeginFrame() {
    // Touches that ended last frame leave the list; the rest stand still unless moved.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        // Cleared so that this frame's moves add up from zero.
        t.deltaPosition = Vec2(0.0f);
    }
    // The back key reads as down for the single frame in which its event was applied.
    backDown_ = false;
    // Runs after the old touches are aged and before the queue is read, so what it pushes takes
    // effect in this same frame.
    if (source_) source_(engine_.time().frameCount, *this);
    // Index loop: applying an event (quit, pause) may run code that pushes more.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because a push while the event is applied may reallocate the queue.
        InputEvent ev = queue_[i];
        // A finger that goes down and up within one frame still shows began, then ended.
        if (EndsATouchThatBeganNow(ev)) {
            // Down and up both arriving for frame 5 show as began in frame 5 and ended in frame 6,
            // and the touch is gone in frame 7.
            deferred_.push_back(ev);
            continue;
        }
        // A held-back event skips this and is recorded in the later frame where it applies, so a
        // replay gives the same phases.
        if (recorder_) recorder_(engine_.time().frameCount, ev);
        Apply(ev);
    }
    queue_.clear();
    // The queue is empty by now, so the swap also empties deferred_. The held ends lead the next
    // frame's queue, ahead of anything pushed later.
    queue_.swap(deferred_);
}

// Once BeginFrame has turned the phase to stationary, the same event no longer matches, so an end
// is held back for one frame only.
bool InputSystem::EndsATouchThatBeganNow(const InputEvent& ev) {
    if (ev.kind != InputEvent::Kind::Up && ev.kind != InputEvent::Kind::Cancel) return false;
    Touch* t = FindTouch(ev.finger);
    return t && t->phase == TouchPhase::Began;
}

void InputSystem::Apply(const InputEvent& ev) {
    using K = InputEvent::Kind;
    Vec2 pos(ev.x, ev.y);
    switch (ev.kind) {
        case K::Down: {
            Touch* t = FindTouch(ev.finger);
            if (!t) {
                touches_.push_back(Touch{ev.finger, pos, Vec2(0.0f), TouchPhase::Began});
            } else {
                // A second down for a listed finger reuses its entry, which keeps finger ids
                // unique in the list.
                t->deltaPosition = pos - t->position;
                t->position = pos;
                t->phase = TouchPhase::Began;
            }
            break;
        }
        case K::Move:
            if (Touch* t = FindTouch(ev.finger)) {
                // Added rather than assigned, so several moves in one frame sum up: x from 10 to
                // 14 to 20 gives a delta of 10.
                t->deltaPosition += pos - t->position;
                t->position = pos;
                // A touch that began this frame reports began until the next frame.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case K::Up:
            // An end for a finger that is not in the list is ignored, as are moves and cancels.
            if (Touch* t = FindTouch(ev.finger)) {
                t->deltaPosition += pos - t->position;
                t->position = pos;
                t->phase = TouchPhase::Ended;
            }
            break;
        case K::Cancel:
            // The event's coordinates are not used; the touch keeps its last position.
            if (Touch* t = FindTouch(ev.finger)) t->phase = TouchPhase::Canceled;
            break;
        case K::Back: backDown_ = true; break;
        case K::Accel: accel_ = Vec3(ev.x, ev.y, ev.z); break;
        case K::Screen: SetScreen(static_cast<int>(ev.x), static_cast<int>(ev.y), ev.z); break;
        case K::Pause: engine_.SendApplicationPause(true); break;
        case K::Resume: engine_.SendApplicationPause(false); break;
        case K::Quit: engine_.Quit(); break;
    }
}

int Input::touchCount() { return Top() ? Top()->touchCount() : 0; }
Touch Input::GetTouch(int i) {
    // The range is checked here because InputSystem::GetTouch indexes without a check. A bad index
    // gives a default touch, which reads as finger 0 just begun.
    if (!Top() || i < 0 || i >= Top()->touchCount()) return Touch{};
    return Top()->GetTouch(i);
}
bool Input::GetBackKeyDown() { return Top() && Top()->backKeyDown(); }
// These fallbacks equal the initial values of the InputSystem fields.
Vec3 Input::acceleration() { return Top() ? Top()->acceleration() : Vec3(0.0f, 0.0f, -1.0f); }

int Screen::width() { return Top() ? Top()->screenWidth() : 720; }
int Screen::height() { return Top() ? Top()->screenHeight() : 1280; }
float Screen::dpi() { return Top() ? Top()->dpi() : 160.0f; }

// On a 720 by 1280 screen a right swipe goes down at (360, 640), moves to x 408, 456 and 504 on
// offsets 1 to 3, and lifts at 504 on offset 4.
std::vector<std::pair<int, InputEvent>> Gesture::Expand(Kind k, int finger, int w, int h) {
    using K = InputEvent::Kind;
    float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    std::vector<std::pair<int, InputEvent>> out;
    out.push_back({0, InputEvent{K::Down, finger, cx, cy, 0}});
    if (k == Kind::Tap) {
        out.push_back({1, InputEvent{K::Up, finger, cx, cy, 0}});
        return out;
    }
    float dist = static_cast<float>(std::min(w, h)) * 0.2f;
    // Up is +1 because y grows upwards from the bottom of the screen.
    Vec2 dir = k == Kind::SwipeLeft ? Vec2(-1, 0) : k == Kind::SwipeRight ? Vec2(1, 0)
             : k == Kind::SwipeUp   ? Vec2(0, 1)
                                    : Vec2(0, -1);
    for (int i = 1; i <= 3; ++i) {
        Vec2 p = Vec2(cx, cy) + dir * (dist * static_cast<float>(i) / 3.0f);
        out.push_back({i, InputEvent{K::Move, finger, p.x, p.y, 0}});
    }
    // Lifts where the last move ended, so the final frame adds no further travel.
    Vec2 end = Vec2(cx, cy) + dir * dist;
    out.push_back({4, InputEvent{K::Up, finger, end.x, end.y, 0}});
    return out;
}

}  // namespace eng
