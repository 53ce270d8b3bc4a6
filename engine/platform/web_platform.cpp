// The web backend: the page's canvas with a WebGL 2 context, the renderer, sound through
// Emscripten's OpenAL, and the browser's touch, mouse and key events mapped as on the desktop.
// The page going hidden pauses the app; the canvas follows the window and its pixel ratio.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/input_mapper.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_audio.h"

// The page's side of these calls is web_runtime.js.
EM_ASYNC_JS(void, runner_await_frame, (), { await Module.runnerNextFrame(); });

namespace eng {
namespace {
constexpr const char* kCanvas = "#canvas";
// A density-independent pixel of a phone is a CSS pixel: 160 dpi at a pixel ratio of 1.
constexpr float kCssDpi = 160.0f;

double NowMs() {
    return emscripten_get_now();
}

bool KeyFor(const char* code, const char* key, DesktopKey& out) {
    struct Entry {
        const char* code;
        DesktopKey key;
    };
    static constexpr Entry kKeys[] = {
        {"ArrowLeft", DesktopKey::Left},   {"KeyA", DesktopKey::Left},      {"ArrowRight", DesktopKey::Right},
        {"KeyD", DesktopKey::Right},       {"ArrowUp", DesktopKey::Up},     {"KeyW", DesktopKey::Up},
        {"ArrowDown", DesktopKey::Down},   {"KeyS", DesktopKey::Down},      {"Space", DesktopKey::Tap},
        {"Escape", DesktopKey::Back},      {"Backspace", DesktopKey::Back}, {"BrowserBack", DesktopKey::Back},
        {"KeyQ", DesktopKey::TiltLeft},    {"KeyE", DesktopKey::TiltRight},
    };
    for (const Entry& e : kKeys)
        if (std::strcmp(code, e.code) == 0) {
            out = e.key;
            return true;
        }
    // Phone keyboards and remote controls name the back key but send no code.
    if (std::strcmp(key, "GoBack") == 0 || std::strcmp(key, "BrowserBack") == 0) {
        out = DesktopKey::Back;
        return true;
    }
    return false;
}

class WebPlatform final : public Platform {
public:
    WebPlatform(Engine& e, InputSystem& input, AudioMixer& mixer)
        : engine_(e), input_(input), mixer_(mixer), mapper_(input.screenWidth(), input.screenHeight()) {}
    ~WebPlatform() override;

    bool Open(const PlatformConfig& cfg, std::string& error) override;
    bool fixedStep() const override { return fixed_; }
    const char* name() const override { return "web"; }
    void BeginFrame() override { frameBeganMs_ = NowMs(); }
    void Render() override;
    void EndFrame() override;

private:
    void RegisterEvents(bool on);
    void UpdateScreen();
    Vec2 CanvasPixels(long x, long y) const;
    void PrintBenchmark() const;
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

    Engine& engine_;
    InputSystem& input_;
    AudioMixer& mixer_;
    DesktopInputMapper mapper_;
    WebAudio audio_;
    gl::Renderer renderer_;
    PlatformConfig cfg_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int drawW_ = 0, drawH_ = 0;
    double cssW_ = 1.0, cssH_ = 1.0;
    float dpi_ = kCssDpi;
    bool fixed_ = false;
    bool hidden_ = false;
    bool events_ = false;
    Vec2 lastMouse_{0.0f, 0.0f};
    int wakeFrames_ = 0;  // frames still run while hidden, so the pause reaches the game
    // Benchmark: from the end of the first frame; logic is the frame (from the platform's
    // BeginFrame to its EndFrame) less the drawing.
    double frameBeganMs_ = 0.0;
    uint64_t benchFrames_ = 0;
    uint64_t benchDrawCalls_ = 0;
    double benchStartMs_ = 0.0;
    double renderMs_ = 0.0, benchRenderMs_ = 0.0, benchLogicMs_ = 0.0;
};

WebPlatform::~WebPlatform() {
    engine_.RemoveSystem(this);
    if (cfg_.benchmark && benchFrames_ > 0) PrintBenchmark();
    if (events_) RegisterEvents(false);
    audio_.Close();
    if (context_ > 0) {
        renderer_.Shutdown();
        emscripten_webgl_destroy_context(context_);
    }
    // Whatever the last frames saved goes to IndexedDB after the session, too.
    if (Application::TakeStorageChanged()) EM_ASM(Module.runnerSyncStorage(););
    // The page stays; the console says the game is over (tests wait for this line).
    std::printf("runner: the session ended after %llu frames\n",
                static_cast<unsigned long long>(engine_.time().frameCount));
    std::fflush(stdout);
}

bool WebPlatform::Open(const PlatformConfig& cfg, std::string& error) {
    cfg_ = cfg;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
        error = "this browser offers no WebGL 2 on the page's canvas";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    UpdateScreen();
    if (std::string why; !renderer_.Init(why, gl::Dialect::Es300)) {
        error = "the WebGL renderer failed: " + why;
        return false;
    }
    // A counted run or a benchmark steps fixed frames, so it shows the same moments as a
    // headless run; a counted run that is no benchmark is paced by timers, which a browser
    // without a screen still runs.
    fixed_ = cfg.benchmark || cfg.frames > 0;
    engine_.SetFixedStep(fixed_, engine_.config().fixedDelta);
    engine_.SetRealClock([] { return NowMs() / 1000.0; });
    EM_ASM({ Module.runnerPace = $0 ? 'timer' : 'frame'; }, fixed_ && !cfg.benchmark);
    std::string audioError;
    if (!fixed_ && audio_.Open(mixer_.outputRate(), audioError)) {
        mixer_.SetAdvanceWithFrames(false);  // the speaker pulls the samples
    } else {
        if (!fixed_) Log::Info("No audio in this browser: the game runs silent");
        mixer_.SetAdvanceWithFrames(true);  // scripted runs are silent, as headless ones
    }
    RegisterEvents(true);
    engine_.AddSystem(this);
    return true;
}

void WebPlatform::RegisterEvents(bool on) {
    void* self = on ? this : nullptr;
    auto touch = on ? &WebPlatform::OnTouch : nullptr;
    auto mouse = on ? &WebPlatform::OnMouse : nullptr;
    auto key = on ? &WebPlatform::OnKey : nullptr;
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, touch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, mouse);
    emscripten_set_mouseleave_callback(kCanvas, self, EM_TRUE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? &WebPlatform::OnVisibility : nullptr);
    events_ = on;
}

// The canvas's backing store follows its size on the page times the pixel ratio, checked every
// frame: a rotation, a resized window or a zoom all show up here.
void WebPlatform::UpdateScreen() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    cssW_ = std::max(1.0, w);
    cssH_ = std::max(1.0, h);
    double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    int pw = std::max(1, static_cast<int>(std::lround(cssW_ * ratio)));
    int ph = std::max(1, static_cast<int>(std::lround(cssH_ * ratio)));
    float dpi = static_cast<float>(kCssDpi * ratio);
    if (pw != drawW_ || ph != drawH_) emscripten_set_canvas_element_size(kCanvas, pw, ph);
    drawW_ = pw;
    drawH_ = ph;
    dpi_ = dpi;
    if (drawW_ != input_.screenWidth() || drawH_ != input_.screenHeight() || dpi_ != input_.dpi())
        input_.SetScreen(drawW_, drawH_, dpi_);
    mapper_.SetScreen(drawW_, drawH_);
}

Vec2 WebPlatform::CanvasPixels(long x, long y) const {
    // CSS pixels from the canvas's top-left to drawing pixels with y up.
    float sx = static_cast<float>(drawW_ / cssW_), sy = static_cast<float>(drawH_ / cssH_);
    return {static_cast<float>(x) * sx, static_cast<float>(cssH_ - static_cast<double>(y)) * sy};
}

void WebPlatform::Render() {
    if (hidden_ || context_ <= 0) return;
    double began = NowMs();
    renderer_.DrawFrame(engine_, drawW_, drawH_);
    renderMs_ = NowMs() - began;
    if (!cfg_.benchmark) return;
    if (benchStartMs_ == 0.0) {
        benchStartMs_ = NowMs();
        // performance.now() counts from the start of the page's navigation.
        std::printf("benchmark: first frame drawn %.0f ms after the page began loading\n", NowMs());
        std::fflush(stdout);
        return;
    }
    ++benchFrames_;
    benchDrawCalls_ += static_cast<uint64_t>(renderer_.drawCalls());
    benchRenderMs_ += renderMs_;
}

void WebPlatform::PrintBenchmark() const {
    double secs = (NowMs() - benchStartMs_) / 1000.0;
    double n = static_cast<double>(benchFrames_);
    std::printf(
        "benchmark: %llu frames in %.2f s, %.1f frames per second, %.1f draw calls per frame (%d x %d); "
        "logic %.3f ms, drawing %.3f ms per frame\n",
        static_cast<unsigned long long>(benchFrames_), secs, secs > 0.0 ? n / secs : 0.0,
        static_cast<double>(benchDrawCalls_) / n, drawW_, drawH_, benchLogicMs_ / n, benchRenderMs_ / n);
    std::fflush(stdout);
}

void WebPlatform::EndFrame() {
    if (cfg_.benchmark && benchFrames_ > 0) benchLogicMs_ += NowMs() - frameBeganMs_ - renderMs_;
    renderMs_ = 0.0;
    UpdateScreen();
    for (const InputEvent& e : mapper_.Frame()) input_.Push(e);
    audio_.Pump(mixer_, engine_.time().unscaledDeltaTime);
    if (Application::TakeStorageChanged()) EM_ASM(Module.runnerSyncStorage(););
    if (wakeFrames_ > 0) {
        --wakeFrames_;
        EM_ASM(Module.runnerWakeSoon = true;);
    }
}

EM_BOOL WebPlatform::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 at = p->CanvasPixels(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) p->mapper_.TouchDown(t.identifier, at.x, at.y);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) p->mapper_.TouchMove(t.identifier, at.x, at.y);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) p->mapper_.TouchUp(t.identifier, at.x, at.y);
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) p->mapper_.TouchCancel(t.identifier);
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL WebPlatform::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    if (type != EMSCRIPTEN_EVENT_MOUSELEAVE) p->lastMouse_ = p->CanvasPixels(e->targetX, e->targetY);
    const Vec2 at = p->lastMouse_;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) p->mapper_.MouseDown(at.x, at.y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (e->buttons & 1) p->mapper_.MouseMove(at.x, at.y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) p->mapper_.MouseUp(at.x, at.y);
            break;
        default:  // left the canvas: the drag ends where it was last seen
            p->mapper_.MouseUp(at.x, at.y);
            break;
    }
    return EM_TRUE;
}

EM_BOOL WebPlatform::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    DesktopKey key;
    if (!KeyFor(e->code, e->key, key)) return EM_FALSE;  // the browser keeps its own keys
    if (e->repeat) return EM_TRUE;  // a held arrow is one swipe
    if (type == EMSCRIPTEN_EVENT_KEYDOWN)
        p->mapper_.KeyDown(key);
    else
        p->mapper_.KeyUp(key);
    return EM_TRUE;  // no page scrolling or history step
}

EM_BOOL WebPlatform::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    p->hidden_ = e->hidden;
    p->mapper_.SetFocus(!e->hidden);
    if (e->hidden) {
        // A hidden page gets no animation frames: run two more on timers, so the pause is
        // delivered and what it saves reaches IndexedDB before the browser may freeze the page.
        p->wakeFrames_ = 2;
        EM_ASM(Module.runnerWakeSoon = true; Module.runnerWake(););
    }
    return EM_FALSE;
}
}  // namespace

std::unique_ptr<Platform> MakeWebPlatform(Engine& e, InputSystem& input, AudioMixer& mixer) {
    return std::make_unique<WebPlatform>(e, input, mixer);
}

bool CanStartThreads() { return false; }  // built without pthreads

void AwaitNextFrame() noexcept {
    runner_await_frame();
}

}  // namespace eng
