// Scripted input: a text file of timed events replayed through the input system, and the
// recorder that writes what a session received in the same format.
//
// Format, one event per line ('#' starts a comment, blank lines are skipped):
//   <frame> down <finger> <x> <y>      finger touches at pixel (x, y), y up
//   <frame> move <finger> <x> <y>
//   <frame> up <finger> <x> <y>
//   <frame> cancel <finger>
//   <frame> back                        the back key
//   <frame> accel <x> <y> <z>           accelerometer vector
//   <frame> screen <w> <h> <dpi>        screen size and density
//   <frame> pause | resume | quit       the app loses focus, regains it, is closed
//   <frame> swipe left|right|up|down    shorthand: a finger swipe over the next frames
//   <frame> tap                         shorthand: down, then up a frame later
//   <frame> press <button name>         taps the centre of the visible button of that name
//                                       (down at the frame, up the next), found through the
//                                       button locator when the frame comes
//   <frame> dt <seconds>                how long the frame was (a session on the real clock
//                                       writes one per frame; a replay runs each frame as long)
// Frames count from 1 (the first frame the engine runs); lines may come in any order.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace eng {

struct ScriptedEvent {
    uint64_t frame;
    InputEvent ev;
    std::string button;  // set: a press of the button of that name (ev is filled in when due)
};

class InputScript {
public:
    // Parses the text; on failure returns false with `error` naming the line and the problem.
    bool Parse(const std::string& text, std::string& error, int screenW = 720, int screenH = 1280);
    // Reads and parses a file; `error` names the file.
    bool Load(const std::string& path, std::string& error, int screenW = 720, int screenH = 1280);
    const std::vector<ScriptedEvent>& events() const { return events_; }
    // Hooks the script into the input system as its event source (and app events into the
    // engine); its frame lengths, if it has any, into the engine's clock.
    void Attach(InputSystem& input, Engine& engine);
    // Finds a button by name for `press`: true with the pixel to tap (y up); `why` says what
    // is wrong: the reason it was not found, or (found) a warning such as being disabled.
    using ButtonLocator = std::function<bool(const std::string& name, Vec2& pixel, std::string& why)>;
    void SetButtonLocator(ButtonLocator locate) { locate_ = std::move(locate); }
    // The last frame an event lands in (a press lifts its finger the frame after).
    uint64_t lastFrame() const {
        return events_.empty() ? 0 : events_.back().frame + (events_.back().button.empty() ? 0 : 1);
    }

private:
    void Press(uint64_t frame, const std::string& name, InputSystem& in);
    std::vector<ScriptedEvent> events_;
    std::map<uint64_t, double> lengths_;
    size_t next_ = 0;
    ButtonLocator locate_;
    std::vector<ScriptedEvent> lifts_;  // the ups of presses, due a frame after their downs
};

// Writes every event the input system applies, in the script format, and, for a session on
// the real clock, every frame's length, so that it replays on a fixed clock to the same frames.
class InputRecorder {
public:
    ~InputRecorder();
    bool Open(const std::string& path);
    void Attach(InputSystem& input);
    // Also writes each frame's length while `engine` runs on the real clock.
    void AttachClock(Engine& engine);
    static std::string Format(uint64_t frame, const InputEvent& ev);

private:
    struct ClockTap : System {
        InputRecorder* owner = nullptr;
        Engine* engine = nullptr;
        void EndFrame() override;
    };
    std::FILE* file_ = nullptr;
    ClockTap clock_;
};

}  // namespace eng
