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
    // Has the driver make what the first frame's usual draws need (see the .cpp); drawing
    // nothing that stays. After Init.
    void WarmUp();
    // Frees every GL object (the context must still be current).
    void Shutdown();
    // Draws one frame of the engine's scene and the current canvas into a w x h framebuffer.
    void DrawFrame(const Engine& e, int width, int height);
    // What the last frame sent the driver.
    struct FrameStats {
        int drawCalls = 0;
        uint64_t triangles = 0;
        uint64_t instances = 0;
        uint64_t bytesUploaded = 0;  // buffers and textures handed to the driver
    };
    const FrameStats& stats() const { return stats_; }
    int drawCalls() const { return stats_.drawCalls; }
    // After the swap: marks the frame and waits until the one before it is drawn, so at most
    // two frames are in flight. A driver whose swap returns at once (an offscreen surface)
    // would otherwise queue frames without end, and a timer would only see them queued.
    void EndFrame();
    // Waits until everything sent so far is drawn.
    void Finish();
    // Reads the framebuffer as RGB rows from the top (after DrawFrame, before the swap).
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
    // Three pictures per render texture: the camera draws one while projectors cast the one
    // drawn two frames before, which the frame pacing has already seen drawn. Casting a picture
    // a software rasteriser may still be drawing makes it wait for everything queued before
    // the street can go on.
    static constexpr int kPictures = 3;
    struct TargetEntry {
        GLuint fbo[kPictures] = {}, color[kPictures] = {}, depth[kPictures] = {};
        uint64_t drawnFrame[kPictures] = {};  // 0: never drawn
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
        bool failed = false;  // the driver refused it: not tried again, not warned again
        // The picture to draw into this frame: the oldest.
        int Back() const;
        // The picture to cast: the newest drawn two or more frames before, else the newest
        // drawn before this frame, else this frame's; -1 none.
        int Front(uint64_t frame) const;
    };
    void FreeTarget(TargetEntry& t);
    void DrawCamera(const Camera& cam, const Engine& e, int width, int height);
    void DrawProjectors(const Camera& cam, const Engine& e, int width, int height);
    TargetEntry* UseTarget(const RenderTexture& t);
    void Clear(const Camera& cam);
    void DrawSky(bool behind);
    void SetLitUniforms(const Engine& e);
    void DrawBatches(const RenderList& list, GLuint instances, bool transparent, bool lit);
    void DrawCanvas(int width, int height);
    void FlushCanvasRun(size_t firstVertex, size_t vertexCount, const Texture* tex, const Rect& clip);
    MeshEntry* UseMesh(const Mesh& m);
    GLuint UseTexture(const Texture* t);
    void Evict();

    Programs progs_;
    GLuint litInUse_ = 0;  // the lit program last bound in this pass (0: pick again)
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
    GLsync inFlight_[2] = {nullptr, nullptr};  // this frame's fence and the one before
    std::vector<float> canvasVerts_;
    std::vector<float> scratch_;
    uint64_t frame_ = 0;
    FrameStats stats_;
    int screenW_ = 0, screenH_ = 0;
    bool ready_ = false;
};

}  // namespace eng::gl
