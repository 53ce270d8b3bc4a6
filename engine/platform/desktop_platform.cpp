// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the renderer, the
// audio device, and keyboard, mouse, touch-screen and gamepad input mapped onto the phone's.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_io.h"
#include "engine/platform/driver_pin.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/frame_report.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/input_mapper.h"
#include "engine/core/system_info.h"
#include "engine/platform/platform.h"

namespace eng {
namespace {
using K = InputEvent::Kind;

constexpr const char* kNoDisplay = "no display found; SDL_VIDEODRIVER=offscreen renders without one";

bool KeyFor(SDL_Scancode sc, DesktopKey& out) {
    switch (sc) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            out = DesktopKey::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            out = DesktopKey::Right;
            return true;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            out = DesktopKey::Up;
            return true;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            out = DesktopKey::Down;
            return true;
        case SDL_SCANCODE_SPACE:
            out = DesktopKey::Tap;
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_AC_BACK:
            out = DesktopKey::Back;
            return true;
        case SDL_SCANCODE_Q:
            out = DesktopKey::TiltLeft;
            return true;
        case SDL_SCANCODE_E:
            out = DesktopKey::TiltRight;
            return true;
        default:
            return false;
    }
}

bool PadKeyFor(Uint8 button, DesktopKey& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = DesktopKey::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = DesktopKey::Right;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = DesktopKey::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = DesktopKey::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_A:
            out = DesktopKey::Tap;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            out = DesktopKey::Back;
            return true;
        default:
            return false;
    }
}

// SDL falls back to its offscreen driver when there is no display; a window nobody can see
// is only wanted when asked for.
bool OffscreenUnasked() {
    const char* drv = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return drv && std::strcmp(drv, "offscreen") == 0 && !(asked && std::strcmp(asked, "offscreen") == 0);
}

// On a Linux desktop with neither X nor Wayland there is nothing to probe: say so before SDL's
// drivers print their own complaints.
bool NoDisplayToTry() {
#if defined(__linux__) && !defined(__ANDROID__)
    return !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

class DesktopPlatform final : public Platform {
public:
    DesktopPlatform(Engine& e, InputSystem& input, AudioMixer& mixer)
        : engine_(e), input_(input), mixer_(mixer), mapper_(input.screenWidth(), input.screenHeight()) {}
    ~DesktopPlatform() override;

    bool Open(const PlatformConfig& cfg, std::string& error) override;
    bool Ready(std::string& error) override;
    bool fixedStep() const override { return fixed_; }
    const char* name() const override { return "desktop"; }
    void Render() override;
    void EndFrame() override;

private:
    bool OpenWindow(const PlatformConfig& cfg, std::string& error);
    void StartRenderer();
    void StartRendererHere();
    bool JoinRenderer();
    void SetUpClock(const PlatformConfig& cfg);
    void UpdateScreen();
    void Handle(const SDL_Event& ev);
    void HandleWindow(const SDL_WindowEvent& w);
    void HandleKey(const SDL_KeyboardEvent& k, bool down);
    void HandlePad(const SDL_Event& ev);
    void TakeScreenshot();
    Vec2 MousePixels(int x, int y) const;
    void CountBenchmarkFrame();
    void PrintBenchmark();

    Engine& engine_;
    InputSystem& input_;
    AudioMixer& mixer_;
    DesktopInputMapper mapper_;
    DesktopAudio audio_;
    gl::Renderer renderer_;
    PlatformConfig cfg_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::vector<SDL_GameController*> pads_;
    int drawW_ = 0, drawH_ = 0, winW_ = 1, winH_ = 1;
    float dpi_ = 160.0f;
    bool fixed_ = false;
    bool minimised_ = false;
    bool shotTaken_ = false;
    bool sdlStarted_ = false;
    // The renderer starts on its own thread (shaders compiled, the first frame's states
    // drawn once) while the first scene is built; the context comes back at JoinRenderer.
    std::thread rendererStart_;
    std::string rendererError_;
    bool rendererOk_ = false;
    bool handedOver_ = false;  // the thread had the context (else it starts here at the join)
    // Benchmark counters, from the end of the first frame (shader and upload warm-up excluded).
    FrameTotals bench_;
    uint64_t benchStart_ = 0, benchLast_ = 0;
    FramePacer pacer_;
    bool paced_ = false;  // play: cap at the display's rate when the swap does not wait
};

DesktopPlatform::~DesktopPlatform() {
    engine_.RemoveSystem(this);
    JoinRenderer();
    if (cfg_.benchmark && !bench_.frameSeconds.empty()) PrintBenchmark();
    if (context_) {
        renderer_.Shutdown();
        SDL_GL_DeleteContext(context_);
    }
    audio_.Close();
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool DesktopPlatform::Open(const PlatformConfig& cfg, std::string& error) {
    cfg_ = cfg;
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "window size must be positive";
        return false;
    }
    if (NoDisplayToTry()) {
        error = kNoDisplay;
        return false;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is a mouse, a finger a finger
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    if (OffscreenUnasked()) {
        error = kNoDisplay;
        return false;
    }
    if (!OpenWindow(cfg, error)) return false;
    SystemInfo::SetGraphicsMemorySize(gl::ReportedVideoMemoryMB());  // the quality level reads it
    UpdateScreen();
    StartRenderer();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Info("No gamepad support: {}", SDL_GetError());
    // A screenshot is a picture nobody listens to: no device is opened (looking for one takes
    // longer than drawing the frame on a machine without sound), and the mixer keeps the
    // sounds' time with the frames as it does without a device.
    std::string audioError;  // the sound library's own words stay out of the player's log
    if (cfg.screenshotPath.empty() && audio_.Open(mixer_.outputRate(), audioError)) {
        mixer_.SetAdvanceWithFrames(false);  // the device pulls the samples
    } else {
        if (cfg.screenshotPath.empty()) Log::Info("No audio device: the game runs silent");
        mixer_.SetAdvanceWithFrames(true);  // sounds still start, play and end on time
    }
    SetUpClock(cfg);
    engine_.AddSystem(this);
    return true;
}

// Compiling the shaders and the driver's first-draw work take longer than building a scene:
// the two overlap. Until JoinRenderer the context is current on that thread alone, and
// nothing here touches GL or the window meanwhile.
// Where the context cannot be handed over (no threads, or a driver that refuses), it all
// happens on this thread instead: later at JoinRenderer, or here.
void DesktopPlatform::StartRenderer() {
    if (CanStartThreads() && SDL_GL_MakeCurrent(window_, nullptr) == 0) {
        try {
            rendererStart_ = std::thread([this] {
                handedOver_ = SDL_GL_MakeCurrent(window_, context_) == 0;
                if (!handedOver_) return;
                StartRendererHere();
                SDL_GL_MakeCurrent(window_, nullptr);
            });
            return;
        } catch (const std::system_error&) {
            SDL_GL_MakeCurrent(window_, context_);
        }
    }
    StartRendererHere();
    handedOver_ = true;
}

void DesktopPlatform::StartRendererHere() {
    rendererOk_ = renderer_.Init(rendererError_);
    if (rendererOk_) renderer_.WarmUp();
}

bool DesktopPlatform::JoinRenderer() {
    if (!rendererStart_.joinable()) return rendererOk_;
    rendererStart_.join();
    SDL_GL_MakeCurrent(window_, context_);
    if (!handedOver_) {
        StartRendererHere();
        handedOver_ = true;
    }
    return rendererOk_;
}

bool DesktopPlatform::Ready(std::string& error) {
    if (JoinRenderer()) return true;
    error = "the OpenGL renderer failed: " + rendererError_;
    return false;
}

bool DesktopPlatform::OpenWindow(const PlatformConfig& cfg, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                               cfg.height, flags);
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    KeepDriverLibrariesLoaded();
    // Measuring and screenshots run as fast as they can; play waits for the display.
    bool unthrottled = cfg.benchmark || !cfg.screenshotPath.empty();
    if (unthrottled || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(unthrottled ? 0 : 1);
    paced_ = !unthrottled;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) pacer_ = FramePacer(mode.refresh_rate);
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 10.0f)
        dpi_ = ddpi;
    else
        dpi_ = cfg.dpi > 0.0f ? cfg.dpi : 160.0f;
    return true;
}

void DesktopPlatform::SetUpClock(const PlatformConfig& cfg) {
    // Screenshots and benchmarks step fixed frames, so they show the same moment every time.
    fixed_ = cfg.benchmark || !cfg.screenshotPath.empty();
    engine_.SetFixedStep(fixed_, engine_.config().fixedDelta);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    engine_.SetRealClock([freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; });
}

void DesktopPlatform::UpdateScreen() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    winW_ = std::max(1, winW_);
    winH_ = std::max(1, winH_);
    if (drawW_ != input_.screenWidth() || drawH_ != input_.screenHeight() || dpi_ != input_.dpi())
        input_.SetScreen(drawW_, drawH_, dpi_);
    mapper_.SetScreen(drawW_, drawH_);
}

// Drawing happens after the UI has filled the canvas; the screenshot reads this frame back.
void DesktopPlatform::Render() {
    if (minimised_ || !context_ || !JoinRenderer()) return;
    renderer_.DrawFrame(engine_, drawW_, drawH_);
    if (!cfg_.screenshotPath.empty() && !shotTaken_ && engine_.time().frameCount >= cfg_.screenshotFrame)
        TakeScreenshot();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t swapStart = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(window_);
    if (paced_) {
        const uint64_t swapEnd = SDL_GetPerformanceCounter();
        double wait = pacer_.WaitAfterSwap(static_cast<double>(swapEnd) / freq,
                                           static_cast<double>(swapEnd - swapStart) / freq);
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    if (cfg_.benchmark && benchStart_ == 0) renderer_.Finish();  // the warm-up frame, wholly drawn
    renderer_.EndFrame();
    if (cfg_.benchmark) CountBenchmarkFrame();
}

// A frame's time runs from the end of the frame before to the end of this one: its update,
// its drawing and the wait for the frame before it to be drawn.
void DesktopPlatform::CountBenchmarkFrame() {
    uint64_t now = SDL_GetPerformanceCounter();
    if (benchStart_ == 0) {
        benchStart_ = benchLast_ = now;
        bench_.frameSeconds.reserve(cfg_.benchmarkFrames > 0 ? cfg_.benchmarkFrames : 4096);
        return;
    }
    bench_.frameSeconds.push_back(static_cast<double>(now - benchLast_) /
                                  static_cast<double>(SDL_GetPerformanceFrequency()));
    benchLast_ = now;
    const gl::Renderer::FrameStats& st = renderer_.stats();
    bench_.drawCalls += static_cast<uint64_t>(st.drawCalls);
    bench_.triangles += st.triangles;
    bench_.instances += st.instances;
    bench_.bytesUploaded += st.bytesUploaded;
}

void DesktopPlatform::TakeScreenshot() {
    shotTaken_ = true;
    if (WritePng(cfg_.screenshotPath, drawW_, drawH_, renderer_.ReadPixels(drawW_, drawH_)))
        Log::Info("Screenshot written to {}", cfg_.screenshotPath);
    else
        Log::Error("Screenshot could not be written to {}", cfg_.screenshotPath);
    engine_.Quit();
}

void DesktopPlatform::PrintBenchmark() {
    renderer_.Finish();  // the last frame counts only once it is drawn
    double secs = static_cast<double>(SDL_GetPerformanceCounter() - benchStart_) /
                  static_cast<double>(SDL_GetPerformanceFrequency());
    std::string line = FormatFrameReport(SummariseFrames(bench_, secs, drawW_, drawH_), cfg_.benchmarkJson);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void DesktopPlatform::EndFrame() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Handle(ev);
    for (const InputEvent& e : mapper_.Frame()) input_.Push(e);
    audio_.Pump(mixer_, engine_.time().unscaledDeltaTime);
    if (minimised_) SDL_Delay(16);  // nothing to show: do not spin
}

void DesktopPlatform::Handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            input_.Push(InputEvent{K::Quit});
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(ev.window);
            break;
        case SDL_KEYDOWN:
            HandleKey(ev.key, true);
            break;
        case SDL_KEYUP:
            HandleKey(ev.key, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = MousePixels(ev.button.x, ev.button.y);
            if (ev.type == SDL_MOUSEBUTTONDOWN)
                mapper_.MouseDown(p.x, p.y);
            else
                mapper_.MouseUp(p.x, p.y);
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK)) {
                Vec2 p = MousePixels(ev.motion.x, ev.motion.y);
                mapper_.MouseMove(p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            float x = ev.tfinger.x * static_cast<float>(drawW_),
                  y = (1.0f - ev.tfinger.y) * static_cast<float>(drawH_);
            if (ev.type == SDL_FINGERDOWN) mapper_.TouchDown(ev.tfinger.fingerId, x, y);
            if (ev.type == SDL_FINGERMOTION) mapper_.TouchMove(ev.tfinger.fingerId, x, y);
            if (ev.type == SDL_FINGERUP) mapper_.TouchUp(ev.tfinger.fingerId, x, y);
            break;
        }
        default:
            HandlePad(ev);
            break;
    }
}

void DesktopPlatform::HandleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input_.Push(InputEvent{K::Quit});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mapper_.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            mapper_.SetFocus(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
            UpdateScreen();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mapper_.SetFocus(true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreen();
            break;
        default:
            break;
    }
}

void DesktopPlatform::HandleKey(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat) return;  // a held arrow is one swipe
    if (down && k.keysym.scancode == SDL_SCANCODE_F11) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    DesktopKey key;
    if (!KeyFor(k.keysym.scancode, key)) return;
    if (down)
        mapper_.KeyDown(key);
    else
        mapper_.KeyUp(key);
}

void DesktopPlatform::HandlePad(const SDL_Event& ev) {
    DesktopKey key;
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) pads_.push_back(p);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < pads_.size(); ++i)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == ev.cdevice.which) {
                    SDL_GameControllerClose(pads_[i]);
                    pads_.erase(pads_.begin() + static_cast<long>(i));
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (PadKeyFor(ev.cbutton.button, key)) mapper_.KeyDown(key);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (PadKeyFor(ev.cbutton.button, key)) mapper_.KeyUp(key);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                mapper_.StickX(static_cast<float>(ev.caxis.value) / 32767.0f);
            break;
        default:
            break;
    }
}

Vec2 DesktopPlatform::MousePixels(int x, int y) const {
    // Window coordinates (y down) to drawable pixels with y up; they differ on high-dpi screens.
    float sx = static_cast<float>(drawW_) / static_cast<float>(winW_);
    float sy = static_cast<float>(drawH_) / static_cast<float>(winH_);
    return {static_cast<float>(x) * sx, static_cast<float>(winH_ - y) * sy};
}
}  // namespace

std::unique_ptr<Platform> MakeDesktopPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) {
    return std::make_unique<DesktopPlatform>(e, input, mixer);
}

}  // namespace eng
