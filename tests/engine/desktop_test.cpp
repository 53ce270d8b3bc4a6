// Desktop controls replayed from recorded event lists, and an offscreen screenshot of the
// demonstration street through the real SDL + OpenGL backend.
#include <fmt/format.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_io.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/gl_shaders.h"
#include "engine/platform/input_mapper.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#ifdef RUNNER_HAVE_ENG_UI
#include "engine/ui/ui.h"
#endif
#ifdef RUNNER_HAVE_DEMO
#include "src/screens/demo_scene.h"
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace eng;

namespace {
using M = DesktopInputMapper;
using Act = std::function<void(M&)>;

// One scripted action and the zero-based frame it happens in. Steps that share a frame run in the
// order they are listed.
struct Step {
    int frame;
    Act act;
};

// The phase's enum value is the index into the string, so the letters must follow the order of
// TouchPhase: began, moved, stationary, ended, cancelled. Reordering the enum would silently
// change what the expected lines mean.
char Letter(TouchPhase p) {
    return "BMSEC"[static_cast<int>(p)];
}

// Notes what the game hears of pausing.
struct PauseLog : Component {
    // Borrowed from Replay, which points it at its own line before the first step; the listener
    // writes through it without a null check.
    std::string* out = nullptr;
    void OnApplicationPause(bool paused) override { *out += paused ? "pause " : "resume "; }
};

// Plays the actions into a mapper feeding a real input system; one line per frame saying
// what the game sees: touches as phase, finger, position; "back"; a changed tilt.
std::vector<std::string> Replay(const std::vector<Step>& steps, size_t frames) {
    Engine e;
    InputSystem in(e);
    // The input system and the mapper get the same size, so positions in the expected lines are in
    // one pixel space.
    in.SetScreen(540, 960, 160);
    M mapper(540, 960);
    std::vector<std::string> seen;
    float tilt = 0.0f;
    std::string line;
    // The listener appends to the same line as the touches. Pausing is heard during Step and
    // touches are added after it, so "pause" comes first in "pause C0@50,60".
    GameObject::Create("Listener")->AddComponent<PauseLog>()->out = &line;
    for (size_t f = 0; f < frames; ++f) {
        // Actions reach the mapper before Frame() is called, so an action listed for frame 0 can
        // show in the first line.
        for (const Step& s : steps)
            if (s.frame == static_cast<int>(f)) s.act(mapper);
        // Frame() hands out just the events due now; the rest of a tap or swipe stays in the
        // mapper for later calls. They are pushed before Step so that this step sees them.
        for (const InputEvent& ev : mapper.Frame()) in.Push(ev);
        // The line is cleared before Step and not after it, because PauseLog writes into it while
        // the engine steps.
        line.clear();
        e.Step();
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.GetTouch(i);
            line += fmt::format("{}{}@{},{} ", Letter(t.phase), t.fingerId, static_cast<int>(t.position.x),
                                static_cast<int>(t.position.y));
        }
        if (in.backKeyDown()) line += "back ";
        // The tilt is remembered as it is printed, so a held key shows once and not on each frame:
        // holding Q gives "ax-0.25", then an empty line, then "ax0" on release.
        if (in.acceleration().x != tilt) line += fmt::format("ax{:g} ", tilt = in.acceleration().x);
        // Each piece ends with a space and the last one is dropped here. The check matters because
        // pop_back on an empty string is undefined.
        if (!line.empty()) line.pop_back();
        seen.push_back(line);
    }
    return seen;
}
}  // namespace

TEST(DesktopInputMapper, RecordedEventsBecomeTheGamesInput) {
    // The length of expect also sets how many frames are played. A closing empty entry therefore
    // checks that the touch has left the list and nothing else follows.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expect;
    };
    // Fingers are numbered by source: 0 is the mouse, 1 the keyboard gestures, and touch-screen
    // fingers start at 2. In the stick case, full travel gives 0.25 and -0.575 gives -0.125, which
    // fits a dead zone of 0.15 with the remaining travel scaled evenly: (0.575 - 0.15) / 0.85 is
    // one half.
    const std::vector<Case> cases = {
        {"click without travel is a tap over two frames",
         {{0,
           [](M& m) {
               // Press and release arrive in the same frame, yet the game must see Began and Ended
               // separately, so the release is held back until the next frame.
               m.MouseDown(100, 200);
               m.MouseUp(100, 200);
           }}},
         {"B0@100,200", "E0@100,200", ""}},
        {"a drag moves the touch",
         {{0, [](M& m) { m.MouseDown(100, 100); }},
          {1,
           [](M& m) {
               // Two moves in one frame show as a single Moved at the last position, 150.
               m.MouseMove(120, 100);
               m.MouseMove(150, 100);
           }},
          {2, [](M& m) { m.MouseUp(150, 110); }}},
         {"B0@100,100", "M0@150,100", "E0@150,110", ""}},
        {"a motion without the button pressed is nothing",
         {{0,
           [](M& m) {
               // Neither a move nor a release may start a touch when no press came before.
               m.MouseMove(10, 10);
               m.MouseUp(10, 10);
           }}},
         {"", ""}},
        {"an arrow key swipes from the centre",
         {{0,
           [](M& m) {
               // The swipe starts at the centre of the screen and moves 36 pixels a frame for
               // three frames, 270 to 378, then ends where it stopped. Releasing the key in the
               // first frame does not cut it short.
               m.KeyDown(DesktopKey::Right);
               m.KeyUp(DesktopKey::Right);
           }}},
         {"B1@270,480", "M1@306,480", "M1@342,480", "M1@378,480", "E1@378,480", ""}},
        {"two keys at once swipe one after the other",
         {{0,
           [](M& m) {
               // Both gestures use finger 1, so the second has to wait: it begins on the frame
               // after the first one ends. Up raises y from 480 to 588, the same 108 pixels that
               // Left travels in x.
               m.KeyDown(DesktopKey::Left);
               m.KeyDown(DesktopKey::Up);
           }}},
         {"B1@270,480", "M1@234,480", "M1@198,480", "M1@162,480", "E1@162,480", "B1@270,480", "M1@270,516",
          "M1@270,552", "M1@270,588", "E1@270,588", ""}},
        {"space taps", {{0, [](M& m) { m.KeyDown(DesktopKey::Tap); }}}, {"B1@270,480", "E1@270,480", ""}},
        {"escape is the back key for one frame",
         {{1, [](M& m) { m.KeyDown(DesktopKey::Back); }}},
         {"", "back", ""}},
        {"Q tilts left while held",
         {{0, [](M& m) { m.KeyDown(DesktopKey::TiltLeft); }},
          {2, [](M& m) { m.KeyUp(DesktopKey::TiltLeft); }}},
         {"ax-0.25", "", "ax0"}},
        {"the stick tilts beyond its dead zone",
         {{0, [](M& m) { m.StickX(0.1f); }},
          {1, [](M& m) { m.StickX(1.0f); }},
          {2, [](M& m) { m.StickX(-0.575f); }}},
         {"", "ax0.25", "ax-0.125"}},
        {"losing focus cancels a held finger",
         {{0, [](M& m) { m.MouseDown(50, 60); }}, {1, [](M& m) { m.ReleaseAll(); }}},
         {"B0@50,60", "C0@50,60", ""}},
        {"touch-screen fingers get their own ids, reused when free",
         {{0,
           [](M& m) {
               // The system's ids 777 and 5 become fingers 2 and 3 in order of arrival. When 777
               // lifts, its number is free and 888 takes 2; it is listed after finger 3 because it
               // joined the touch list later.
               m.TouchDown(777, 10, 20);
               m.TouchDown(5, 30, 40);
           }},
          {1, [](M& m) { m.TouchUp(777, 10, 20); }},
          {2, [](M& m) { m.TouchDown(888, 70, 80); }}},
         {"B2@10,20 B3@30,40", "E2@10,20 S3@30,40", "S3@30,40 B2@70,80"}},
        {"a finger the browser takes away is cancelled, not lifted, and its id is free again",
         {{0, [](M& m) { m.TouchDown(41, 10, 20); }},
          {1, [](M& m) { m.TouchCancel(41); }},
          {2,
           [](M& m) {
               // Finger 41 is already gone, so cancelling it again produces no event and does not
               // disturb the new finger that takes number 2 in the same frame.
               m.TouchCancel(41);
               m.TouchDown(42, 30, 40);
           }}},
         {"B2@10,20", "C2@10,20", "B2@30,40"}},
        {"losing focus and minimising pause once, regaining focus resumes",
         {{0, [](M& m) { m.MouseDown(50, 60); }},
          {1,
           [](M& m) {
               // The second loss of focus changes nothing, so one pause is heard. The held mouse
               // finger is cancelled in that same frame and does not come back on resume.
               m.SetFocus(false);
               m.SetFocus(false);
           }},
          {3, [](M& m) { m.SetFocus(true); }}},
         {"B0@50,60", "pause C0@50,60", "", "resume"}},
        {"a double click within one frame still shows every phase",
         {{0,
           [](M& m) {
               // Four events in one frame are spread over four frames. The two clicks use
               // different positions, so a release paired with the wrong press would show up.
               m.MouseDown(5, 5);
               m.MouseUp(5, 5);
               m.MouseDown(9, 9);
               m.MouseUp(9, 9);
           }}},
         {"B0@5,5", "E0@5,5", "B0@9,9", "E0@9,9", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Replay(c.steps, c.expect.size()), c.expect) << c.name;
}

TEST(DesktopInputMapper, HeldKeysDoNotQueueABacklog) {
    M m(540, 960);
    // Repeated presses with no release imitate a held key. Each accepted press queues one swipe,
    // and presses beyond the queue's limit are dropped.
    for (int i = 0; i < 20; ++i) m.KeyDown(DesktopKey::Left);
    // A swipe has exactly one Down event, so counting these counts the gestures that got through.
    int downs = 0;
    // The loop ends when the mapper is idle. At five frames a swipe, 200 frames would be enough
    // for all 20 presses, so a missing limit would be counted and not cut off.
    for (int f = 0; f < 200 && !m.idle(); ++f)
        for (const InputEvent& ev : m.Frame()) downs += ev.kind == InputEvent::Kind::Down;
    EXPECT_EQ(downs, static_cast<int>(M::kMaxQueuedGestures));
}

TEST(DesktopAudio, KeepsTheDeviceAheadFromTheMixer) {
    // SDL reads the driver name when its audio starts, so the variable must be set before the
    // device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine e;
    AudioMixer mixer(e, 44100);
    // The clip has the mixer's own rate, so samplesPlayed can be compared with the queue's length
    // in samples without any conversion.
    auto clip = std::make_shared<AudioClip>("Tone", std::vector<float>(44100 * 2, 0.25f), 44100);
    auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    src->clip = clip;
    src->Play();
    DesktopAudio audio;
    std::string err;
    if (!audio.Open(44100, err)) GTEST_SKIP() << "no audio device: " << err;
    audio.Pump(mixer, 1.0 / 60.0);
    // samplesPlayed shows how much the mixer was asked for. The first pump starts from an empty
    // queue and fills it exactly to kQueueSeconds.
    EXPECT_EQ(src->samplesPlayed(), static_cast<uint64_t>(44100 * DesktopAudio::kQueueSeconds));
    audio.Pump(mixer, 1.0 / 60.0);  // still ahead: little or nothing more
    // The device may have consumed a little between the two calls, so up to half a queue more is
    // accepted.
    EXPECT_LT(src->samplesPlayed(), static_cast<uint64_t>(44100 * DesktopAudio::kQueueSeconds * 1.5));
    audio.Pump(mixer, 1.0);  // a very slow frame queues more, up to the cap
    EXPECT_GT(src->samplesPlayed(), static_cast<uint64_t>(44100 * DesktopAudio::kQueueSeconds * 2));
    // The extra 441 samples, 10 ms at this rate, leave room for what the device takes while the
    // test runs.
    EXPECT_LE(src->samplesPlayed(), static_cast<uint64_t>(44100 * DesktopAudio::kMaxQueueSeconds) + 441);
}

TEST(GlShaders, CompileAsGlslEs300ForPhones) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string err;
    bool available = false;
    // Two results come back: available says whether a context could be made at all, ok whether the
    // shaders compiled. A missing context skips the test; a shader error fails it.
    bool ok = gl::CheckEsShaders(err, available);
    if (!available) GTEST_SKIP() << "no GLES 3.0 context here: " << err;
    EXPECT_TRUE(ok) << err;
}

#ifdef RUNNER_HAVE_DEMO
namespace {
struct Pixel {
    int r, g, b;
};
}  // namespace

TEST(DesktopPlatform, OffscreenScreenshotShowsSkyAndRoad) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = testing::TempDir() + "runner_demo_shot.png";
    // A picture left by an earlier run is removed first, or it could pass the checks when this run
    // writes none.
    std::remove(path.c_str());
    Engine e;
    InputSystem input(e);
    AudioMixer mixer(e);
#ifdef RUNNER_HAVE_ENG_UI
    UISystem ui(e);
#endif
    // Registering just stores the builder; the scene is built after LoadScene(0), once the
    // platform is open.
    e.scenes().Register(0, "UI", BuildDemoScene);
    auto platform = MakeDesktopPlatform(e, input, mixer);
    ASSERT_NE(platform, nullptr);
    PlatformConfig cfg;
    cfg.screenshotPath = path;
    cfg.screenshotFrame = 3;
    std::string err;
    if (!platform->Open(cfg, err)) {
        // No display or context here is a reason to skip.
        GTEST_SKIP() << "no OpenGL context here: " << err;
    }
    e.scenes().LoadScene(0);
    ASSERT_TRUE(platform->Ready(err)) << err;  // our own shaders failing fails the test
    // The loop normally stops at the quit request that follows the screenshot of frame 3. The
    // limit of ten steps turns a missing request into a failure and not a hang.
    for (int i = 0; i < 10 && !e.quitRequested(); ++i) e.Step();
    EXPECT_TRUE(e.quitRequested());  // the screenshot ends the run

    int w = 0, h = 0, n = 0;
    // Asking for 3 channels gives packed RGB whatever the file holds; n receives the file's own
    // channel count and is not used for addressing.
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG at " << path;
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    // Rows run from the top and pixels are 3 bytes each, so pixel (x, y) starts at (y * w + x) *
    // 3. There is no range check; callers must stay inside the picture.
    auto at = [&](int x, int y) {
        const stbi_uc* p =
            px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return Pixel{p[0], p[1], p[2]};
    };
    std::set<int> colours;
    // A sample every 7 pixels gives 78 by 138 points, enough to tell a drawn scene from a flat one
    // without reading each pixel.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) colours.insert(at(x, y).r << 16 | at(x, y).g << 8 | at(x, y).b);
    EXPECT_GT(colours.size(), 200u) << "the picture is (nearly) blank";
    Pixel sky = at(w / 2, 40);
    EXPECT_GT(sky.b, 200) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    // Brightness alone would let a white or grey picture pass, so blue must also lead red clearly.
    EXPECT_GT(sky.b, sky.r + 15);
    // With a height of 960 this is row 758. The road has to be close to grey and of middling
    // brightness, which rules out sky, black and white.
    Pixel road = at(w / 2, h * 79 / 100);  // between the runner's feet and the buttons
    EXPECT_LT(std::abs(road.r - road.g), 25) << "road " << road.r << "," << road.g << "," << road.b;
    EXPECT_LT(std::abs(road.b - road.g), 40);
    EXPECT_GT(road.g, 60);
    EXPECT_LT(road.g, 170);
    stbi_image_free(px);
}
#endif

// The renderer's warm-up draws the first frame's states once where nobody sees them: the frame
// drawn after it must come out pixel for pixel as from a renderer that never warmed up (no
// state, buffer or scissor of its own left behind).
TEST(DesktopPlatform, AWarmedUpRendererDrawsTheSameFirstFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    // These attributes apply to windows and contexts made afterwards, so they are set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const int w = 180, h = 320;
    SDL_Window* win = SDL_CreateWindow("warm-up", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Creating the context also makes it current on this thread, which the renderers below need
    // for their GL calls.
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    // GTEST_SKIP returns from the test, so the window and the video subsystem have to be released
    // before it.
    if (!ctx) {
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL context here";
    }
    {
        // The inner scope destroys the engine, its scene and the renderers while the GL context
        // still exists.
        Engine e;
        // Sky, opaque boxes, a transparent one in front and a textured quad: every pass the
        // warm-up touches, and one it does not.
        GameObject* camGo = GameObject::Create("Camera");
        camGo->transform().SetPosition({0, 1, -6});
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::Skybox;
        for (int i = 0; i < 3; ++i) {
            GameObject* box = GameObject::Create("Box");
            box->transform().SetPosition({static_cast<float>(i) - 1.0f, 0.5f, static_cast<float>(i)});
            box->AddComponent<MeshRenderer>(Mesh::Box({0.8f, 0.8f, 0.8f}), Material::Make("Grey", {0.6f, 0.6f, 0.7f, 1}));
        }
        GameObject* glass = GameObject::Create("Glass");
        // The glass stands at z -3, between the camera at -6 and the boxes at 0 to 2, so blending
        // has something behind it to mix with.
        glass->transform().SetPosition({0, 1, -3});
        auto see = Material::Make("See", {0.2f, 0.8f, 0.3f, 0.5f});
        see->transparent = true;
        glass->AddComponent<MeshRenderer>(Mesh::Box({2, 1, 0.1f}), see);
        auto checks = std::make_shared<Texture>();
        checks->width = checks->height = 4;
        // Sixteen RGBA texels form a 4 by 4 checkerboard. Adding i / 4 shifts each row by one:
        // texel 0 is dark (40), texel 1 is light (255), and texel 4, the start of the second row,
        // is light as well. Alpha stays 255.
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 4; ++c) checks->pixels.push_back(c == 3 || (i + i / 4) % 2 ? 255 : 40);
        auto painted = Material::Make("Checks", Vec4(1.0f));
        painted->texture = checks;
        GameObject* sign = GameObject::Create("Sign");
        sign->transform().SetPosition({1.5f, 1.5f, 1});
        sign->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 0.1f}), painted);
        // The scene is stepped once, before either renderer draws. No step falls between the two
        // frames, so warming up is the one intended difference.
        e.Step();
        std::vector<std::vector<uint8_t>> frames;
        // Each pass uses a fresh renderer, the cold one first so that no warm-up has touched the
        // context before the reference frame.
        for (bool warm : {false, true}) {
            gl::Renderer r;
            std::string err;
            ASSERT_TRUE(r.Init(err)) << err;
            if (warm) r.WarmUp();
            r.DrawFrame(e, w, h);
            // The pixels are read straight after drawing, with no buffer swap between, since the
            // back buffer's contents are undefined after a swap.
            frames.push_back(r.ReadPixels(w, h));
            r.Shutdown();
        }
        ASSERT_EQ(frames[0].size(), static_cast<size_t>(w * h * 3));
        size_t differ = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
        EXPECT_EQ(differ, 0u);
        std::set<uint32_t> colours;
        // Every eleventh pixel is sampled. Two blank frames would also be equal, so the comparison
        // means something only if the frame has several colours.
        for (size_t i = 0; i + 2 < frames[0].size(); i += 3 * 11)
            colours.insert(uint32_t{frames[0][i]} << 16 | uint32_t{frames[0][i + 1]} << 8 | frames[0][i + 2]);
        EXPECT_GT(colours.size(), 8u) << "the frame compared is (nearly) blank";
    }
    // The context goes before its window, and the attributes are reset so that later tests do not
    // inherit them.
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#ifdef RUNNER_HAVE_ENG_UI
// A UI texture can show what a camera drew into a render texture, and it stacks with the other
// widgets by panel depth: a panel above covers it.
TEST(DesktopPlatform, AUITextureShowsARenderTextureUnderAHigherPanel) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = testing::TempDir() + "runner_target_shot.png";
    std::remove(path.c_str());
    Engine e;
    InputSystem input(e);
    AudioMixer mixer(e);
    UISystem ui(e);
    auto picture = std::make_shared<RenderTexture>();
    picture->width = picture->height = 128;
    Texture view;
    view.width = view.height = 128;
    // The texture has no pixels of its own; it names the render texture by uid, which is how the
    // widget finds what the camera drew.
    view.renderTarget = picture->uid;
    // The builder captures locals by reference and runs after LoadScene(0), so picture and view
    // must still be alive then.
    e.scenes().Register(0, "Target", [&](Engine&) {
        // Far from anything the screen sees: a red box before a camera that draws into the picture.
        GameObject* stage = GameObject::Create("Stage");
        stage->transform().SetPosition({0, -500, 0});
        auto* cam = stage->AddComponent<Camera>();
        cam->targetTexture = picture;
        cam->clearFlags = CameraClearFlags::SolidColor;
        // The clear colour has zero alpha, so the picture is empty around the box.
        cam->backgroundColor = {0, 0, 0, 0};
        GameObject* box = GameObject::Create("Box", &stage->transform());
        box->transform().SetLocalPosition({0, 0, 3});
        box->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), Material::Make("Red", {1, 0, 0, 1}, true));
        GameObject* root = GameObject::Create("UI Root");
        auto* low = GameObject::Create("Low", &root->transform())->AddComponent<UIPanel>();
        low->depth = 10;
        auto* tex = GameObject::Create("Picture", &low->transform())->AddComponent<UITexture>();
        // The widget is given the address of view, so view must outlive the frames that draw it.
        tex->mainTexture = &view;
        tex->uvRect = {0, 1, 1, 0};
        // The UI is 1280 units high, so on a 540 by 960 screen 600 units are 450 pixels: the
        // picture covers x 45 to 495 and y 255 to 705.
        tex->width = tex->height = 600;
        auto* high = GameObject::Create("High", &root->transform())->AddComponent<UIPanel>();
        high->depth = 20;
        auto* cover = GameObject::Create("Cover", &high->transform())->AddComponent<UITexture>();
        cover->color = {0, 0, 1, 1};
        cover->width = cover->height = 120;
        cover->transform().SetLocalPosition({0, -200, 0});
    });
    auto platform = MakeDesktopPlatform(e, input, mixer);
    ASSERT_NE(platform, nullptr);
    PlatformConfig cfg;
    cfg.screenshotPath = path;
    cfg.screenshotFrame = 3;
    std::string err;
    if (!platform->Open(cfg, err)) {
        GTEST_SKIP() << "no OpenGL context here: " << err;
    }
    e.scenes().LoadScene(0);
    ASSERT_TRUE(platform->Ready(err)) << err;
    for (int i = 0; i < 10 && !e.quitRequested(); ++i) e.Step();
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG at " << path;
    struct Rgb {
        int r, g, b;
    };
    auto at = [&](int x, int y) {  // y from the top, as the PNG runs
        const stbi_uc* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    Rgb mid = at(w / 2, h / 2);  // the box, seen through the picture
    EXPECT_GT(mid.r, 200);
    EXPECT_LT(mid.g + mid.b, 40);
    // On a 540 by 960 screen this is (70, 280), 25 pixels inside the picture's left and top edges.
    Rgb edge = at(w / 2 - 200, h / 2 - 200);  // inside the picture, beside the box: cleared to nothing
    EXPECT_LT(edge.r + edge.g + edge.b, 40) << edge.r << "," << edge.g << "," << edge.b;
    // The cover sits 200 units below the centre: 200 * 960 / 1280 is 150 pixels, so row 630. The
    // offset is added because the PNG's rows run downwards.
    int coverY = h / 2 + static_cast<int>(200.0f * static_cast<float>(h) / 1280.0f);
    Rgb covered = at(w / 2, coverY);  // the higher panel draws over the picture
    EXPECT_GT(covered.b, 200);
    EXPECT_LT(covered.r, 40);
    stbi_image_free(px);
}
#endif
