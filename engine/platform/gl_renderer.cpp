// The OpenGL renderer's 3D part: buffers, mesh and texture caches, cameras, sky and batches.
#include "engine/platform/gl_renderer.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace eng::gl {
namespace {
constexpr uint64_t kEvictAfterFrames = 300;  // a cached mesh or texture unused this long is freed
constexpr int kVertexFloats = 12;            // position 3, normal 3, colour 4, uv 2

void Uniform(GLint loc, const Vec3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

// Rounds to the nearest pixel by adding a half before the cast cuts the fraction: 10.4 gives 10,
// 10.5 gives 11. That holds for values of zero and up, as the cast cuts towards zero.
GLint ScissorInt(float v) {
    return static_cast<GLint>(v + 0.5f);
}

// A mesh's vertex array: its own interleaved vertices and indices, and the per-copy
// placement and colour read from the instance buffer bound at the draw.
void MakeMeshArrays(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const GLint sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    // Attributes 0 to 3 start at bytes 0, 12, 24 and 40 of a 48-byte vertex. Each pointer call
    // also records the buffer bound at that moment, so vbo has to be bound before the loop.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    // These advance once per copy instead of once per vertex. Their pointers are left unset here
    // because they depend on where a batch begins in the instance buffer.
    for (GLuint a = kModel0; a <= kInstanceColor; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // The index buffer binding belongs to the vertex array, so this is made while vao is bound.
    // All three stay bound on return, and WarmUp uploads its triangle straight away on the
    // strength of that.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}

// A projector casts in a view only when that view draws something it could land on.
bool InMaskOf(const Camera& cam, const Projector& p) {
    // A culling mask of 0110 with 0010 ignored leaves 0100, so the projector casts; with 0110
    // ignored nothing is left.
    return (cam.cullingMask & ~p.ignoreLayers) != 0;
}
}  // namespace

Renderer::~Renderer() {
    Shutdown();
}

// Needs a current GL context. Gives -1 when the driver has neither extension or reports nothing
// above zero.
int ReportedVideoMemoryMB() {
    bool nvx = false, ati = false;
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (!ext) continue;
        std::string_view e(ext);
        nvx = nvx || e == "GL_NVX_gpu_memory_info";
        ati = ati || e == "GL_ATI_meminfo";
    }
    // The ATI query writes four integers, so a single one would be overrun; the first is the
    // figure used. Both count in kilobytes: 8388608 becomes 8192 MB.
    GLint kb[4] = {0, 0, 0, 0};
    if (nvx) glGetIntegerv(0x9048, kb);  // GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX
    else if (ati) glGetIntegerv(0x87FB, kb);  // VBO_FREE_MEMORY_ATI: free, not total
    // Empties the error flags, so that a driver's refusal of the query is not taken for a failure
    // by a later check such as the one that ends Init.
    while (glGetError() != GL_NO_ERROR) {
    }
    return kb[0] > 0 ? kb[0] / 1024 : -1;
}

bool Renderer::Init(std::string& error, Dialect dialect) {
    if (!BuildPrograms(progs_, error, dialect)) return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &castVbo_);
    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    // Matches PushVertex: position at byte 0, uv at 8, colour at 16, 32 bytes a corner. canvasVao_
    // remembers this layout with canvasVbo_, so DrawCanvas can refill the buffer without
    // describing it again.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; with this one level only, the texture would
    // count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL keeps an error flag until it is read, so one check here covers the calls above.
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "OpenGL refused the renderer's buffers";
    return ready_;
}

// One draw of a single triangle in each state a scene's first frame uses, inside a one-pixel
// scissor of the screen the next frame clears. A software driver compiles a shader for each
// program and state the first time it draws with them; done here, that happens wherever this
// runs instead of inside the first frame.
void Renderer::WarmUp() {
    if (!ready_) return;
    GLuint vao = 0, vbo = 0, ibo = 0;
    MakeMeshArrays(vao, vbo, ibo);
    const float vertex[3 * kVertexFloats] = {0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0,
                                             1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0};
    const uint32_t index[3] = {0, 1, 2};
    // Goes into the buffers MakeMeshArrays left bound, so this has to come before instanceVbo_
    // takes over the array binding.
    glBufferData(GL_ARRAY_BUFFER, sizeof vertex, vertex, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof index, index, GL_STATIC_DRAW);
    const RenderInstance one;  // in place, white
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                              reinterpret_cast<void*>(c * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                          reinterpret_cast<void*>(offsetof(RenderInstance, color)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // The opaque pass (as DrawCamera sets it up).
    glUseProgram(progs_.lit.id);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    // The sky behind it (as DrawSky(true)).
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(progs_.sky.id);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The transparent pass.
    glUseProgram(progs_.lit.id);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The sky draw bound the empty vertex array, so the triangle's own has to come back before an
    // indexed draw.
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    // Puts back the state the passes changed and frees the triangle; the instance buffer stays, as
    // DrawCamera refills it before it draws.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glFlush();
}

// Lets at most two frames wait in the driver. After frame 3 is issued, slot 0 holds frame 1's
// fence: this waits for it, moves frame 2's down and puts frame 3's in slot 1. The first two calls
// find slot 0 empty and do not wait.
void Renderer::EndFrame() {
    if (!ready_) return;
    if (inFlight_[0]) {
        glClientWaitSync(inFlight_[0], GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(inFlight_[0]);
    }
    inFlight_[0] = inFlight_[1];
    inFlight_[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // start drawing it now, while the next frame is built
}

void Renderer::Finish() {
    if (!ready_) return;
    glFinish();
    // glFinish has already waited for the fences, so they can go unread. The slots are emptied so
    // that the next EndFrame does not wait on a deleted one.
    for (GLsync& f : inFlight_) {
        if (f) glDeleteSync(f);
        f = nullptr;
    }
}

// Does its work once: ready_ is cleared at the end, so a second call, such as the destructor's,
// returns at once. The fences are dropped before the buffers, and the maps are emptied because
// their GL names no longer exist.
void Renderer::Shutdown() {
    if (!ready_) return;
    Finish();
    for (auto& [uid, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [uid, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [uid, t] : targets_) FreeTarget(t);
    meshes_.clear();
    textures_.clear();
    targets_.clear();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &castVbo_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteTextures(1, &whiteTexture_);
    DeletePrograms(progs_);
    ready_ = false;
}

// A frame: clear, each camera lowest depth first, then the canvas over everything.
void Renderer::DrawFrame(const Engine& e, int width, int height) {
    stats_ = {};
    // Counted up before anything is drawn, so a picture's stamp is above zero; drawnFrame 0 can
    // then stand for a picture not drawn yet.
    ++frame_;
    screenW_ = width;
    screenH_ = height;
    // Whatever framebuffer the caller has bound is taken as the screen, which need not be number
    // 0. UseTarget and the screen pass below bind it again after work on textures.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo_);
    Camera::AllCameras(e, cameras_);
    Projector::AllProjectors(e, projectors_);
    // Two walks over one list: texture cameras first, then screen cameras, each group in the
    // list's order. The screen is cleared between them, since the first group draws into other
    // framebuffers.
    for (Camera* cam : cameras_)
        if (cam->targetTexture) DrawCamera(*cam, e, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
    // glClear obeys the scissor and the depth mask, so both are reset first; a texture camera may
    // have left its own rectangle in force.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* cam : cameras_)
        if (!cam->targetTexture) DrawCamera(*cam, e, width, height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    DrawCanvas(width, height);
    // Looks once in 60 frames, so an entry goes when it has been unused for 301 to 360 frames.
    if (frame_ % 60 == 0) Evict();
}

void Renderer::DrawCamera(const Camera& cam, const Engine& e, int width, int height) {
    if (cam.targetTexture) {
        TargetEntry* t = UseTarget(*cam.targetTexture);
        if (!t) return;
        int back = t->Back();
        t->drawnFrame[back] = frame_;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo[back]);
    }
    list_.Build(cam, width, height);
    const Rect& vp = list_.viewport;
    if (vp.w < 1.0f || vp.h < 1.0f) return;
    glViewport(ScissorInt(vp.x), ScissorInt(vp.y), ScissorInt(vp.w), ScissorInt(vp.h));
    // The viewport does not limit glClear; the scissor does, so Clear below leaves the other
    // cameras' parts of the screen alone.
    glScissor(ScissorInt(vp.x), ScissorInt(vp.y), ScissorInt(vp.w), ScissorInt(vp.h));
    glEnable(GL_SCISSOR_TEST);
    Clear(cam);
    const bool sky = cam.clearFlags == CameraClearFlags::Skybox;
    if (list_.batches().empty()) {
        if (sky) DrawSky(false);
        return;
    }
    const auto& inst = list_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(RenderInstance)), inst.data(),
                 GL_STREAM_DRAW);
    stats_.bytesUploaded += inst.size() * sizeof(RenderInstance);
    SetLitUniforms(e);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the world is left-handed: outward faces turn clockwise on screen
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBatches(list_, instanceVbo_, false, true);
    if (sky) {
        // After the opaque pass, only where nothing was drawn: a software rasteriser would
        // otherwise shade the whole view twice.
        DrawSky(true);
        // DrawSky put its own program in use and turned culling off. Zero matches no program, so
        // the next lit batch binds its program again; with the old value it could draw with the
        // sky's.
        litInUse_ = 0;
        glEnable(GL_CULL_FACE);
    }
    // Comes after the opaque pass, whose colours it multiplies, and before the transparent one,
    // which is therefore not darkened. It narrows the scissor and changes the program, so both are
    // reset afterwards.
    if (!cam.targetTexture && !projectors_.empty()) {
        DrawProjectors(cam, e, width, height);
        litInUse_ = 0;
        glScissor(ScissorInt(vp.x), ScissorInt(vp.y), ScissorInt(vp.w), ScissorInt(vp.h));
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but do not write their own,
    // so one does not hide another drawn after it.
    glDepthMask(GL_FALSE);
    DrawBatches(list_, instanceVbo_, true, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Each projector darkens what it reaches by its picture: a second pass over those receivers,
// multiplied into what the opaque pass drew, inside the volume's rectangle on screen only.
void Renderer::DrawProjectors(const Camera& cam, const Engine& e, int width, int height) {
    (void)e;
    const ProjectorProgram& pr = progs_.projector;
    for (const Projector* p : projectors_) {
        if (!p->material || !p->material->shadowTex || !InMaskOf(cam, *p)) continue;
        auto it = targets_.find(p->material->shadowTex->uid);
        // Front returns -1 as well when no picture was drawn, so one test covers a missing target
        // and an undrawn one.
        int front = it == targets_.end() ? -1 : it->second.Front(frame_);
        if (front < 0) continue;  // never drawn: nothing to cast
        it->second.lastFrame = frame_;  // still cast while its camera rests
        cast_.BuildProjected(cam, *p, width, height);
        if (cast_.batches().empty()) continue;
        const Rect& sc = cast_.scissor;
        glScissor(ScissorInt(sc.x), ScissorInt(sc.y), ScissorInt(sc.w), ScissorInt(sc.h));
        const auto& inst = cast_.instances();
        glBindBuffer(GL_ARRAY_BUFFER, castVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(RenderInstance)), inst.data(),
                     GL_STREAM_DRAW);
        stats_.bytesUploaded += inst.size() * sizeof(RenderInstance);
        glUseProgram(pr.id);
        glUniformMatrix4fv(pr.view, 1, GL_FALSE, glm::value_ptr(cast_.view));
        glUniformMatrix4fv(pr.proj, 1, GL_FALSE, glm::value_ptr(cast_.projection));
        glUniform1f(pr.bend, cast_.bend);
        glUniformMatrix4fv(pr.projector, 1, GL_FALSE, glm::value_ptr(cast_.projector));
        Uniform(pr.projDir, glm::normalize(cast_.projectorForward));
        glUniform1f(pr.lightness, std::clamp(Shader::GetGlobalVector("_ShadowLightness", Vec4(0.7f)).x, 0.0f, 1.0f));
        // One texel as a fraction of the picture: 1/256 for a width of 256. The size is not zero,
        // since UseTarget refuses such textures and an undrawn one was skipped above.
        glUniform2f(pr.texel, 1.0f / static_cast<float>(it->second.width), 1.0f / static_cast<float>(it->second.height));
        glUniform1i(pr.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it->second.color[front]);
        glEnable(GL_BLEND);
        // The result is the source times what is there: 0.7 over 0.5 gives 0.35, and a source of 1
        // changes nothing. The alpha factors keep the destination's alpha.
        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);  // on the very surface the opaque pass drew
        // Depth test, depth function and culling are still those DrawCamera set for the opaque
        // pass.
        DrawBatches(cast_, castVbo_, false, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// An undrawn picture has stamp 0 and so is taken first; a tie goes to the lower index. Stamps 7
// and 6 give index 1.
int Renderer::TargetEntry::Back() const {
    int oldest = 0;
    for (int i = 1; i < kPictures; ++i)
        if (drawnFrame[i] < drawnFrame[oldest]) oldest = i;
    return oldest;
}

// Prefers the newest picture at least two frames old, then last frame's, then this frame's. In
// frame 10, stamps 10, 9 and 8 give the 8; stamps 10 and 9 give the 9; a lone 10 gives the 10. -1
// means none was drawn.
int Renderer::TargetEntry::Front(uint64_t frame) const {
    auto newestBefore = [this](uint64_t limit) {
        int best = -1;
        for (int i = 0; i < kPictures; ++i)
            if (drawnFrame[i] > 0 && drawnFrame[i] < limit && (best < 0 || drawnFrame[i] > drawnFrame[best])) best = i;
        return best;
    };
    if (int settled = newestBefore(frame - 1); settled >= 0) return settled;
    if (int recent = newestBefore(frame); recent >= 0) return recent;
    for (int i = 0; i < kPictures; ++i)
        if (drawnFrame[i] == frame) return i;
    return -1;
}

// The delete calls ignore zero names, so a target without depth buffers passes too. The reset also
// wipes lastFrame, the stamps and `failed`, which is why UseTarget sets what it needs again after
// calling this.
void Renderer::FreeTarget(TargetEntry& t) {
    glDeleteFramebuffers(kPictures, t.fbo);
    glDeleteTextures(kPictures, t.color);
    glDeleteRenderbuffers(kPictures, t.depth);
    t = TargetEntry{};
}

Renderer::TargetEntry* Renderer::UseTarget(const RenderTexture& rt) {
    if (rt.width <= 0 || rt.height <= 0) return nullptr;
    TargetEntry& t = targets_[rt.uid];
    t.lastFrame = frame_;
    // Remembered, so a texture GL refused is not rebuilt and warned about in each frame; the mark
    // lasts until Evict drops the entry.
    if (t.failed) return nullptr;
    if (t.fbo[0] && t.width == rt.width && t.height == rt.height) return &t;
    if (t.fbo[0]) FreeTarget(t);  // resized: start again
    t.lastFrame = frame_;
    glGenFramebuffers(kPictures, t.fbo);
    glGenTextures(kPictures, t.color);
    if (rt.depthBits > 0) glGenRenderbuffers(kPictures, t.depth);
    bool ok = true;
    for (int i = 0; i < kPictures; ++i) {
        glBindTexture(GL_TEXTURE_2D, t.color[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width, rt.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = rt.clampEdges ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color[i], 0);
        if (rt.depthBits > 0) {
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, rt.depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                  rt.width, rt.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth[i]);
        }
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
    if (!ok) {
        Log::Warning("Render texture '{}' ({} x {}) cannot be drawn into; its camera draws nothing", rt.name, rt.width,
                     rt.height);
        FreeTarget(t);
        t.lastFrame = frame_;
        t.failed = true;
        return nullptr;
    }
    t.width = rt.width;
    t.height = rt.height;
    return &t;
}

void Renderer::Clear(const Camera& cam) {
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:  // the sky fills what the opaque pass leaves
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Vec4& c = cam.backgroundColor;
            glClearColor(c.x, c.y, c.z, c.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already there, so this camera draws over earlier ones, yet nothing of
        // theirs hides its objects.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// `behind`: drawn at the far plane under the depth test, behind what is already there.
void Renderer::DrawSky(bool behind) {
    Mat4 rotOnly = list_.view;
    rotOnly[3] = Vec4(0, 0, 0, 1);  // directions only: the sky is infinitely far
    Mat4 inv = glm::inverse(list_.projection * rotOnly);
    const RenderSettings& rs = RenderSettings::Current();
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        // LEQUAL because the sky lies at the far plane, where its depth equals the cleared value;
        // a strict test would reject it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(progs_.sky.id);
    glUniformMatrix4fv(progs_.sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    Uniform(progs_.sky.top, rs.skyTopColor);
    Uniform(progs_.sky.horizon, rs.skyHorizonColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

// Both lit programs get the camera's values; DrawBatches picks one per batch.
void Renderer::SetLitUniforms(const Engine& e) {
    const RenderSettings& rs = RenderSettings::Current();
    const Light* light = Light::main(e);
    Vec3 dir = light ? glm::normalize(light->direction()) : Vec3(0, -1, 0);
    Vec3 color = light ? light->color * light->intensity : Vec3(0.0f);
    // Uniform values belong to a program, so both need them. `lit` comes last because it is left
    // in use, and litInUse_ below must name the program GL really has bound.
    for (const LitProgram* p : {&progs_.litTextured, &progs_.lit}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(list_.view));
        glUniformMatrix4fv(p->proj, 1, GL_FALSE, glm::value_ptr(list_.projection));
        glUniform1f(p->bend, list_.bend);
        if (p->tex >= 0) glUniform1i(p->tex, 0);
        Uniform(p->lightDir, dir);
        Uniform(p->lightColor, color);
        Uniform(p->ambient, rs.ambientLight);
        Uniform(p->fogColor, rs.fogColor);
        if (rs.fog)
            glUniform2f(p->fog, rs.fogStartDistance, rs.fogEndDistance);
        else
            glUniform2f(p->fog, 0.0f, 0.0f);
    }
    litInUse_ = progs_.lit.id;
}

// `lit`: a lit pass, each batch drawn with the lit program for it (textured or not); else
// the program in use samples its own texture (the projector's picture stays bound).
void Renderer::DrawBatches(const RenderList& list, GLuint instances, bool transparent, bool lit) {
    glActiveTexture(GL_TEXTURE0);
    for (const RenderBatch& b : list.batches()) {
        if (b.transparent != transparent) continue;
        MeshEntry* m = UseMesh(*b.mesh);
        if (!m) continue;
        if (lit) {
            GLuint tex = UseTexture(b.texture);
            const LitProgram& p = tex ? progs_.litTextured : progs_.lit;
            if (p.id != litInUse_) {
                glUseProgram(p.id);
                litInUse_ = p.id;
            }
            // UseTexture returns a cached id without binding it.
            if (tex) glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1f(p.unlit, b.unlit ? 1.0f : 0.0f);
        }
        glBindVertexArray(m->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // GL 3.3 has no instanced draw with a starting instance, so the pointers move instead: a
        // batch with `first` 10 starts 10 instances into the buffer. They are stored in the mesh's
        // vertex array and may still point at another batch or at castVbo_, hence set for each
        // draw.
        const size_t base = static_cast<size_t>(b.first) * sizeof(RenderInstance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                                  reinterpret_cast<void*>(base + c * sizeof(Vec4)));
        glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                              reinterpret_cast<void*>(base + offsetof(RenderInstance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<uint64_t>(m->indexCount / 3) * b.count;
        stats_.instances += b.count;
    }
}

Renderer::MeshEntry* Renderer::UseMesh(const Mesh& mesh) {
    MeshEntry& m = meshes_[mesh.uid()];
    m.lastFrame = frame_;
    if (m.vao && m.version == mesh.version) return m.indexCount > 0 ? &m : nullptr;
    if (!m.vao) MakeMeshArrays(m.vao, m.vbo, m.ibo);
    // Interleave: missing normals, colours or uvs read as up, white and zero.
    const size_t n = mesh.positions.size();
    scratch_.resize(n * kVertexFloats);
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * kVertexFloats];
        Vec3 p = mesh.positions[i];
        Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        Vec4 c = i < mesh.colors.size() ? mesh.colors[i] : Vec4(1.0f);
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
        const float vals[kVertexFloats] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z,
                                           c.x, c.y, c.z, c.w,   uv.x,  uv.y};
        std::copy(vals, vals + kVertexFloats, v);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
    bool valid = true;
    for (uint32_t idx : mesh.indices) valid = valid && idx < n;
    if (!valid) Log::Warning("Mesh '{}' has indices past its {} vertices; not drawn", mesh.name, n);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(valid ? mesh.indices.size() * sizeof(uint32_t) : 0),
                 valid ? mesh.indices.data() : nullptr, GL_STATIC_DRAW);
    m.indexCount = valid ? static_cast<GLsizei>(mesh.indices.size()) : 0;
    stats_.bytesUploaded += scratch_.size() * sizeof(float) + static_cast<uint64_t>(m.indexCount) * sizeof(uint32_t);
    // Stored for a refused mesh too, so its warning comes once per version and not in each frame;
    // the zero index count makes the later calls return null.
    m.version = mesh.version;
    return m.indexCount > 0 ? &m : nullptr;
}

GLuint Renderer::UseTexture(const Texture* t) {
    if (t && t->renderTarget) {
        // This frame's picture when its camera drew one already (cameras with a texture draw
        // before the canvas), else the last one; nothing until it was drawn once.
        auto it = targets_.find(t->renderTarget);
        if (it == targets_.end()) return 0;
        TargetEntry& target = it->second;
        int pick = -1;
        for (int i = 0; i < 2; ++i)
            if (target.drawnFrame[i] > 0 && (pick < 0 || target.drawnFrame[i] > target.drawnFrame[pick])) pick = i;
        return pick < 0 ? 0 : target.color[pick];
    }
    if (!t || t->width <= 0 || t->height <= 0) return 0;
    // Too few bytes for the size, 4 a pixel, would make glTexImage2D read past the vector; such a
    // texture counts as none. A 2 x 2 picture needs 16.
    if (t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) return 0;
    TextureEntry& e = textures_[t->uid];
    e.lastFrame = frame_;
    if (e.id && e.version == t->version) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    stats_.bytesUploaded += static_cast<uint64_t>(t->width) * static_cast<uint64_t>(t->height) * 4;
    GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
    // Neither filter uses mipmaps, as one level alone is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = t->version;
    return e.id;
}

// The GL names are deleted before the entry that holds them is erased. erase returns the next
// entry, so the iterator is stepped by hand only when nothing was removed.
void Renderer::Evict() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
            FreeTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads whichever framebuffer is bound. RGBA is asked for because GLES guarantees that format with
// unsigned bytes.
std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<uint8_t> raw(w * h * 4), out(w * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows start at the bottom; a screen has no see-through pixels, so alpha is dropped.
    for (size_t y = 0; y < h; ++y) {
        // With 3 rows, output row 0 comes from GL row 2 and output row 2 from row 0.
        const uint8_t* src = &raw[(h - 1 - y) * w * 4];
        uint8_t* dst = &out[y * w * 3];
        for (size_t x = 0; x < w; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return out;
}

}  // namespace eng::gl
