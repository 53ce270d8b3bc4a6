// The OpenGL renderer: draws every enabled camera's render list (sky, opaque batches, the
// projectors' casts, then transparent ones) in depth order, cameras with a render texture
// before the screen's, then the 2D canvas on top. Repeated meshes are drawn
// instanced, one call per batch. Needs a current GL 3.3 context (or GLES 3.0).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/render.h"

namespace eng::gl {

// Video memory the driver reports through the NVX or ATI memory extensions, in megabytes;
// -1 when it reports none (Mesa's software renderer, most integrated chips).
int ReportedVideoMemoryMB();

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders (as `dialect`) and makes the shared buffers; false with a one-line reason.
    bool Init(std::string& error, Dialect dialect = Dialect::Core330);
    // Frees every GL object (the context must still be current).
    void Shutdown();
    // Draws one frame of the engine's scene and the current canvas into a w x h framebuffer.
    void DrawFrame(const Engine& e, int width, int height);
    // Draw calls of the last frame.
    int drawCalls() const { return drawCalls_; }
    // Reads the framebuffer as RGBA rows from the top (after DrawFrame, before the swap).
    std::vector<uint8_t> ReadPixels(int width, int height) const;

private:
    struct MeshEntry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint32_t version = 0;
        uint64_t lastFrame = 0;
    };
    struct TextureEntry {
        GLuint id = 0;
        uint32_t version = 0;
        uint64_t lastFrame = 0;
    };
    // Two pictures per render texture: the camera draws one while projectors cast the one
    // drawn the frame before. Casting a picture drawn moments earlier makes a software
    // rasteriser wait for it before the street can go on (a third of the frame rate).
    struct TargetEntry {
        GLuint fbo[2] = {0, 0}, color[2] = {0, 0}, depth[2] = {0, 0};
        uint64_t drawnFrame[2] = {0, 0};  // 0: never drawn
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
        bool failed = false;  // the driver refused it: not tried again, not warned again
        // The picture to draw into this frame: the older one.
        int Back() const { return drawnFrame[0] <= drawnFrame[1] ? 0 : 1; }
        // The picture to cast: the newest drawn before this frame, else this frame's; -1 none.
        int Front(uint64_t frame) const;
    };
    void FreeTarget(TargetEntry& t);
    void DrawCamera(const Camera& cam, const Engine& e, int width, int height);
    void DrawProjectors(const Camera& cam, const Engine& e, int width, int height);
    TargetEntry* UseTarget(const RenderTexture& t);
    void Clear(const Camera& cam);
    void DrawSky();
    void SetLitUniforms(const Engine& e);
    void DrawBatches(const RenderList& list, GLuint instances, bool transparent, GLint useTex, GLint unlit);
    void DrawCanvas(int width, int height);
    void FlushCanvasRun(size_t firstVertex, size_t vertexCount, const Texture* tex, const Rect& clip);
    MeshEntry* UseMesh(const Mesh& m);
    GLuint UseTexture(const Texture* t);
    void Evict();

    Programs progs_;
    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint castVbo_ = 0;  // the projector pass's instances, so the camera's stay bound
    GLuint canvasVao_ = 0, canvasVbo_ = 0;
    GLuint whiteTexture_ = 0;
    std::unordered_map<uint64_t, MeshEntry> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    std::unordered_map<uint64_t, TargetEntry> targets_;
    RenderList list_;
    RenderList cast_;
    std::vector<Camera*> cameras_;
    std::vector<Projector*> projectors_;
    GLint screenFbo_ = 0;
    std::vector<float> canvasVerts_;
    std::vector<float> scratch_;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool ready_ = false;
};

}  // namespace eng::gl
