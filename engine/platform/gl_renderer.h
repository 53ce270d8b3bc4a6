// The OpenGL renderer: draws every enabled camera's render list (sky, opaque batches, then
// transparent ones) in depth order, then the 2D canvas on top. Repeated meshes are drawn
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

    // Compiles the shaders and makes the shared buffers; false with a one-line reason.
    bool Init(std::string& error);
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
    void DrawCamera(const Camera& cam, const Engine& e, int width, int height);
    void Clear(const Camera& cam);
    void DrawSky();
    void SetLitUniforms(const Engine& e);
    void DrawBatches(bool transparent);
    void DrawCanvas(int width, int height);
    void FlushCanvasRun(size_t firstVertex, size_t vertexCount, const Texture* tex, const Rect& clip);
    MeshEntry* UseMesh(const Mesh& m);
    GLuint UseTexture(const Texture* t);
    void Evict();

    LitProgram lit_;
    SkyProgram sky_;
    CanvasProgram canvas_;
    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint canvasVao_ = 0, canvasVbo_ = 0;
    GLuint whiteTexture_ = 0;
    std::unordered_map<uint64_t, MeshEntry> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    RenderList list_;
    std::vector<Camera*> cameras_;
    std::vector<float> canvasVerts_;
    std::vector<float> scratch_;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool ready_ = false;
};

}  // namespace eng::gl
