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
// Frames count from 1 (the first frame the engine runs); lines may come in any order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace eng {

struct ScriptedEvent {
    uint64_t frame;
    InputEvent ev;
};

class InputScript {
public:
    // Parses the text; on failure returns false with `error` naming the line and the problem.
    bool Parse(const std::string& text, std::string& error, int screenW = 720, int screenH = 1280);
    // Reads and parses a file; `error` names the file.
    bool Load(const std::string& path, std::string& error, int screenW = 720, int screenH = 1280);
    const std::vector<ScriptedEvent>& events() const { return events_; }
    // Hooks the script into the input system as its event source (and app events into the engine).
    void Attach(InputSystem& input, Engine& engine);
    uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

// Writes every event the input system applies, in the script format.
class InputRecorder {
public:
    ~InputRecorder();
    bool Open(const std::string& path);
    void Attach(InputSystem& input);
    static std::string Format(uint64_t frame, const InputEvent& ev);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace eng
