// The floor under the game's frame figures: a window of the same size on the same driver that
// only clears and swaps (and, with --triangles N, draws N triangles in one plain draw call),
// paced and timed as the game's --benchmark is (each frame waits for the one before it to be
// drawn). The game's figures are quoted as ratios to this one's, taken in the same run.
// With --warm-up it also builds the game renderer's shaders and draws their first-frame
// states once (what the driver compiles before a first frame), and with --screenshot FILE it
// writes its first frame as the game writes a screenshot: together, the floor under the
// game's time to a first screenshot.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/clear_swap --frames 600
//   SDL_VIDEODRIVER=offscreen build/release/bench/clear_swap --triangles 60000 --json
//   SDL_VIDEODRIVER=offscreen build/release/bench/clear_swap --frames 2 --warm-up --screenshot f.png
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/desktop_io.h"
#include "engine/platform/frame_report.h"
#include "engine/platform/gl_api.h"
#include "engine/platform/gl_renderer.h"

namespace {
struct Options {
    int width = 540, height = 960;
    long frames = 600;
    long triangles = 0;
    bool json = false;
    bool warmUp = false;
    std::string screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](long& v) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            v = std::strtol(argv[++i], &end, 10);
            return end && *end == '\0' && v >= 0;
        };
        long v = 0;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--warm-up") {
            o.warmUp = true;
        } else if (a == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (a == "--width" && next(v) && v > 0) {
            o.width = static_cast<int>(v);
        } else if (a == "--height" && next(v) && v > 0) {
            o.height = static_cast<int>(v);
        } else if (a == "--frames" && next(v) && v > 1) {
            o.frames = v;
        } else if (a == "--triangles" && next(v)) {
            o.triangles = v;
        } else {
            std::fprintf(stderr,
                         "usage: clear_swap [--width W] [--height H] [--frames N] [--triangles N] [--warm-up]\n"
                         "                  [--screenshot FILE] [--json]\n");
            return false;
        }
    }
    return true;
}

GLuint Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// A grid of small triangles over the whole view, each drawn once, lit by a constant colour.
GLuint MakeTriangles(long count, GLuint& program) {
    const char* vs = "#version 330 core\nlayout(location=0) in vec2 p;\nvoid main(){gl_Position=vec4(p,0.5,1.0);}\n";
    const char* fs = "#version 330 core\nout vec4 c;\nvoid main(){c=vec4(0.6,0.7,0.8,1.0);}\n";
    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(program);
    long cells = (count + 1) / 2, side = 1;
    while (side * side < cells) ++side;
    std::vector<float> v;
    v.reserve(static_cast<size_t>(count) * 6);
    const float step = 2.0f / static_cast<float>(side);
    for (long t = 0; t < count; ++t) {
        long cell = t / 2;
        float x = -1.0f + static_cast<float>(cell % side) * step, y = -1.0f + static_cast<float>(cell / side) * step;
        const float a[6] = {x, y, x + step, y, x + step, y + step};
        const float b[6] = {x, y, x + step, y + step, x, y + step};
        const float* tri = t % 2 ? b : a;
        v.insert(v.end(), tri, tri + 6);
    }
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return vao;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "clear_swap: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("clear_swap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                       o.height, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "clear_swap: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    eng::gl::Renderer game;  // only for --warm-up
    if (o.warmUp) {
        std::string why;
        if (!game.Init(why)) {
            std::fprintf(stderr, "clear_swap: the game's shaders failed: %s\n", why.c_str());
            return 1;
        }
        game.WarmUp();
    }
    GLuint program = 0, vao = o.triangles > 0 ? MakeTriangles(o.triangles, program) : 0;
    glEnable(GL_DEPTH_TEST);
    eng::FrameTotals totals;
    totals.frameSeconds.reserve(static_cast<size_t>(o.frames));
    GLsync inFlight[2] = {nullptr, nullptr};
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t start = 0, last = 0;
    for (long f = 0; f < o.frames; ++f) {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (vao) {
            glUseProgram(program);
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(o.triangles * 3));
        }
        if (f == 0 && !o.screenshot.empty() &&
            !eng::WritePng(o.screenshot, o.width, o.height, game.ReadPixels(o.width, o.height))) {
            std::fprintf(stderr, "clear_swap: cannot write %s\n", o.screenshot.c_str());
            return 1;
        }
        SDL_GL_SwapWindow(win);
        if (f == 0) glFinish();
        if (inFlight[0]) {
            glClientWaitSync(inFlight[0], GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(inFlight[0]);
        }
        inFlight[0] = inFlight[1];
        inFlight[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        uint64_t now = SDL_GetPerformanceCounter();
        if (f == 0) {
            start = last = now;
            continue;
        }
        totals.frameSeconds.push_back(static_cast<double>(now - last) / freq);
        last = now;
        totals.drawCalls += vao ? 1 : 0;
        totals.triangles += static_cast<uint64_t>(o.triangles);
    }
    glFinish();
    double secs = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    std::printf("%s\n", eng::FormatFrameReport(eng::SummariseFrames(totals, secs, o.width, o.height), o.json).c_str());
    for (GLsync& s : inFlight)
        if (s) glDeleteSync(s);
    game.Shutdown();
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
