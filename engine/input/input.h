// Input: the touch list with phases, the back key, the accelerometer and the screen's size
// and density, fed once per frame by a platform (desktop events, or a script of timed events).
//
//   if (eng::Input::touchCount() > 0) { eng::Touch t = eng::Input::GetTouch(0); ... }
//   if (eng::Input::GetBackKeyDown()) ...
//   float w = eng::Screen::width();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};       // pixels, origin bottom-left, y up
    Vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One raw event as a platform or a script delivers it.
struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Accel, Screen, Pause, Resume, Quit } kind = Kind::Down;
    int finger = 0;
    float x = 0, y = 0, z = 0;  // position (x, y) / acceleration (x, y, z) / screen (w, h, dpi)
};

const char* ToString(TouchPhase p);

// The per-frame input state; registered with the engine as a System.
class InputSystem final : public System {
public:
    explicit InputSystem(Engine& e);
    ~InputSystem() override;

    static InputSystem* Current();

    // Queues an event for the next frame.
    void Push(const InputEvent& ev);
    // Called for every event as it is applied, with the frame it lands in (recording).
    void SetRecorder(std::function<void(uint64_t frame, const InputEvent&)> r) { recorder_ = std::move(r); }
    // Supplies events at the start of each frame (a script); called before queued events apply.
    void SetSource(std::function<void(uint64_t frame, InputSystem&)> s) { source_ = std::move(s); }

    void BeginFrame() override;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    bool backKeyDown() const { return backDown_; }
    const Vec3& acceleration() const { return accel_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    float dpi() const { return dpi_; }
    void SetScreen(int w, int h, float dpi);

private:
    void Apply(const InputEvent& ev);
    Touch* FindTouch(int finger);

    bool EndsATouchThatBeganNow(const InputEvent& ev);

    Engine& engine_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> deferred_;  // ends of touches that began in the same frame
    std::vector<Touch> touches_;
    std::function<void(uint64_t, const InputEvent&)> recorder_;
    std::function<void(uint64_t, InputSystem&)> source_;
    bool backDown_ = false;
    Vec3 accel_{0.0f, 0.0f, -1.0f};  // lying flat, screen up
    int width_ = 720;
    int height_ = 1280;
    float dpi_ = 160.0f;
};

// Static view of the current input system (empty answers when there is none).
namespace Input {
int touchCount();
Touch GetTouch(int i);
bool GetBackKeyDown();
Vec3 acceleration();
}  // namespace Input

namespace Screen {
int width();
int height();
float dpi();
}  // namespace Screen

// Turns a swipe or a tap into the touch events a finger would make over a few frames.
struct Gesture {
    enum class Kind { Tap, SwipeLeft, SwipeRight, SwipeUp, SwipeDown };
    // Events per frame offset (0, 1, 2...), starting at the screen's centre; the swipe travels
    // a fifth of the shorter screen side over three frames.
    static std::vector<std::pair<int, InputEvent>> Expand(Kind k, int finger, int screenW, int screenH);
};

}  // namespace eng
