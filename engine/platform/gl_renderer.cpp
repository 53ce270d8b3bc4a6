// The OpenGL renderer's 3D part: buffers, mesh and texture caches, cameras, sky and batches.
#include "engine/platform/gl_renderer.h"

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

GLint ScissorInt(float v) {
    return static_cast<GLint>(v + 0.5f);
}
}  // namespace

Renderer::~Renderer() {
    Shutdown();
}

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
    GLint kb[4] = {0, 0, 0, 0};
    if (nvx) glGetIntegerv(0x9048, kb);  // GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX
    else if (ati) glGetIntegerv(0x87FB, kb);  // VBO_FREE_MEMORY_ATI: free, not total
    while (glGetError() != GL_NO_ERROR) {
    }
    return kb[0] > 0 ? kb[0] / 1024 : -1;
}

bool Renderer::Init(std::string& error) {
    if (!BuildPrograms(lit_, sky_, canvas_, error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "OpenGL refused the renderer's buffers";
    return ready_;
}

void Renderer::Shutdown() {
    if (!ready_) return;
    for (auto& [uid, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [uid, t] : textures_) glDeleteTextures(1, &t.id);
    meshes_.clear();
    textures_.clear();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteTextures(1, &whiteTexture_);
    DeletePrograms(lit_, sky_, canvas_);
    ready_ = false;
}

// A frame: clear, each camera lowest depth first, then the canvas over everything.
void Renderer::DrawFrame(const Engine& e, int width, int height) {
    drawCalls_ = 0;
    ++frame_;
    screenW_ = width;
    screenH_ = height;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera::AllCameras(e, cameras_);
    for (Camera* cam : cameras_) DrawCamera(*cam, e, width, height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    DrawCanvas(width, height);
    if (frame_ % 60 == 0) Evict();
}

void Renderer::DrawCamera(const Camera& cam, const Engine& e, int width, int height) {
    list_.Build(cam, width, height);
    const Rect& vp = list_.viewport;
    if (vp.w < 1.0f || vp.h < 1.0f) return;
    glViewport(ScissorInt(vp.x), ScissorInt(vp.y), ScissorInt(vp.w), ScissorInt(vp.h));
    glScissor(ScissorInt(vp.x), ScissorInt(vp.y), ScissorInt(vp.w), ScissorInt(vp.h));
    glEnable(GL_SCISSOR_TEST);
    Clear(cam);
    if (list_.batches().empty()) return;
    const auto& inst = list_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(RenderInstance)), inst.data(),
                 GL_STREAM_DRAW);
    glUseProgram(lit_.id);
    SetLitUniforms(e);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the world is left-handed: outward faces turn clockwise on screen
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBatches(false);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::Clear(const Camera& cam) {
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky();
            break;
        case CameraClearFlags::SolidColor: {
            const Vec4& c = cam.backgroundColor;
            glClearColor(c.x, c.y, c.z, c.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

void Renderer::DrawSky() {
    Mat4 rotOnly = list_.view;
    rotOnly[3] = Vec4(0, 0, 0, 1);  // directions only: the sky is infinitely far
    Mat4 inv = glm::inverse(list_.projection * rotOnly);
    const RenderSettings& rs = RenderSettings::Current();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    Uniform(sky_.top, rs.skyTopColor);
    Uniform(sky_.horizon, rs.skyHorizonColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

void Renderer::SetLitUniforms(const Engine& e) {
    const RenderSettings& rs = RenderSettings::Current();
    glUniformMatrix4fv(lit_.view, 1, GL_FALSE, glm::value_ptr(list_.view));
    glUniformMatrix4fv(lit_.proj, 1, GL_FALSE, glm::value_ptr(list_.projection));
    glUniform1f(lit_.bend, list_.bend);
    glUniform1i(lit_.tex, 0);
    const Light* light = Light::main(e);
    Vec3 dir = light ? glm::normalize(light->direction()) : Vec3(0, -1, 0);
    Vec3 color = light ? light->color * light->intensity : Vec3(0.0f);
    Uniform(lit_.lightDir, dir);
    Uniform(lit_.lightColor, color);
    Uniform(lit_.ambient, rs.ambientLight);
    Uniform(lit_.fogColor, rs.fogColor);
    if (rs.fog)
        glUniform2f(lit_.fog, rs.fogStartDistance, rs.fogEndDistance);
    else
        glUniform2f(lit_.fog, 0.0f, 0.0f);
}

void Renderer::DrawBatches(bool transparent) {
    glActiveTexture(GL_TEXTURE0);
    for (const RenderBatch& b : list_.batches()) {
        if (b.transparent != transparent) continue;
        MeshEntry* m = UseMesh(*b.mesh);
        if (!m) continue;
        GLuint tex = UseTexture(b.texture);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
        glUniform1f(lit_.useTex, tex ? 1.0f : 0.0f);
        glUniform1f(lit_.unlit, b.unlit ? 1.0f : 0.0f);
        glBindVertexArray(m->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t base = static_cast<size_t>(b.first) * sizeof(RenderInstance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                                  reinterpret_cast<void*>(base + c * sizeof(Vec4)));
        glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance),
                              reinterpret_cast<void*>(base + offsetof(RenderInstance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
}

Renderer::MeshEntry* Renderer::UseMesh(const Mesh& mesh) {
    MeshEntry& m = meshes_[mesh.uid()];
    m.lastFrame = frame_;
    if (m.vao && m.version == mesh.version) return m.indexCount > 0 ? &m : nullptr;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        const GLsizei stride = kVertexFloats * sizeof(float);
        const GLint sizes[4] = {3, 3, 4, 2};
        size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
            offset += static_cast<size_t>(sizes[a]) * sizeof(float);
        }
        for (GLuint a = kModel0; a <= kInstanceColor; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    }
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
    m.version = mesh.version;
    return m.indexCount > 0 ? &m : nullptr;
}

GLuint Renderer::UseTexture(const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0) return 0;
    if (t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) return 0;
    TextureEntry& e = textures_[t->uid];
    e.lastFrame = frame_;
    if (e.id && e.version == t->version) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = t->version;
    return e.id;
}

void Renderer::Evict() {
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

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height)), out(raw.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < height; ++y)  // GL's rows start at the bottom
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &out[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // a screen has no see-through pixels
    return out;
}

}  // namespace eng::gl
