// The platform the engine runs on: a backend supplies the clock, events and input, drawing
// and audio output. Headless (tests, tools, bots), desktop (SDL2 + OpenGL) and web (a browser's
// canvas with WebGL 2) backends implement this one interface; nothing outside this folder
// includes SDL, OpenGL or Emscripten.
//
//   auto p = eng::MakeHeadlessPlatform(engine, input, mixer);
//   std::string err;
//   if (!p->Open(cfg, err)) { ... }
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace eng {

class InputSystem;
class AudioMixer;

struct PlatformConfig {
    int width = 540;   // window size in pixels (portrait)
    int height = 960;
    float dpi = 160.0f;
    std::string title = "Runner";
    bool fullscreen = false;
    // Write a PNG of the frame `screenshotFrame` to this path (desktop only), then quit.
    std::string screenshotPath;
    uint64_t screenshotFrame = 0;
    // Benchmark mode: fixed frames as fast as they can be drawn, a report at the end.
    bool benchmark = false;
    bool benchmarkJson = false;  // the report as one JSON object
    uint64_t benchmarkFrames = 0;  // frames expected, to size the timings up front (0: unknown)
    // Frames the session runs before it quits (0: until closed). In a browser a counted run is
    // a scripted one: it steps fixed frames, like screenshots and benchmarks on the desktop.
    uint64_t frames = 0;
};

class Platform : public System {
public:
    ~Platform() override = default;
    // Opens the backend (window, GL context, audio device). False with a one-line reason.
    virtual bool Open(const PlatformConfig& cfg, std::string& error) = 0;
    // Waits for whatever Open left starting on another thread (the desktop's renderer); false
    // with a one-line reason when that failed. Before the first frame; Open alone is enough
    // where nothing is left starting.
    virtual bool Ready(std::string& error) {
        (void)error;
        return true;
    }
    // True when frames advance by a fixed step (headless), false on the real clock.
    virtual bool fixedStep() const = 0;
    // A short name for logs ("headless", "desktop").
    virtual const char* name() const = 0;
};

// No window, no device: input comes from a script, audio advances its counters silently.
std::unique_ptr<Platform> MakeHeadlessPlatform(Engine& e, InputSystem& input, AudioMixer& mixer);
// The SDL2 window with OpenGL and an audio device; null when this build has no desktop backend.
std::unique_ptr<Platform> MakeDesktopPlatform(Engine& e, InputSystem& input, AudioMixer& mixer);
// The browser page's canvas with WebGL 2, touch, keys and sound; null outside a browser build.
std::unique_ptr<Platform> MakeWebPlatform(Engine& e, InputSystem& input, AudioMixer& mixer);

// False where the program has one thread only (the browser build): work meant for another
// thread is done on this one, when needed.
bool CanStartThreads();

// Call between frames: in a browser it hands control back to the page until the next frame is
// due (an animation frame, or the pace of a scripted run); elsewhere it returns at once. It
// never throws, so the browser build can suspend its caller right there.
void AwaitNextFrame() noexcept;

}  // namespace eng
