// The OpenGL renderer's 2D part: the canvas quads over the 3D view, alpha-blended, clipped,
// with consecutive quads of one texture and clip drawn in one call.
#include <algorithm>
#include <cmath>

#include "engine/platform/gl_renderer.h"

namespace eng::gl {
namespace {
// Compares exactly: at worst, a tiny difference between two clips costs one more draw call.
bool SameClip(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Eight floats per corner, in the order and size that Renderer::Init describes to GL for
// canvasVao_; change both together.
void PushVertex(std::vector<float>& v, const Quad2D& q, int i) {
    const float vals[8] = {q.pos[i].x, q.pos[i].y, q.uv[i].x, q.uv[i].y,
                           q.color.x,  q.color.y,  q.color.z, q.color.w};
    v.insert(v.end(), vals, vals + 8);
}
}  // namespace

void Renderer::DrawCanvas(int width, int height) {
    const Canvas2D* canvas = Canvas2D::Current();
    if (!canvas || canvas->quads().empty()) return;
    const auto& quads = canvas->quads();
    canvasVerts_.clear();
    // Six corners a quad, two triangles without an index buffer; the factor 6 in the runs below
    // counts on it.
    for (const Quad2D& q : quads)
        for (int i : {0, 1, 2, 0, 2, 3}) PushVertex(canvasVerts_, q, i);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvasVerts_.size() * sizeof(float)),
                 canvasVerts_.data(), GL_STREAM_DRAW);
    stats_.bytesUploaded += canvasVerts_.size() * sizeof(float);
    glUseProgram(progs_.canvas.id);
    glUniform2f(progs_.canvas.screen, static_cast<float>(std::max(1, width)),
                static_cast<float>(std::max(1, height)));
    glUniform1i(progs_.canvas.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    size_t runStart = 0;
    // Runs one step past the last quad so that the final run is flushed too. Textures A, A, B
    // under one clip give two calls: vertices 0 to 11, then 12 to 17.
    for (size_t i = 1; i <= quads.size(); ++i) {
        const Quad2D& first = quads[runStart];
        if (i < quads.size() && quads[i].texture == first.texture && SameClip(quads[i].clip, first.clip))
            continue;
        FlushCanvasRun(runStart * 6, (i - runStart) * 6, first.texture, first.clip);
        runStart = i;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::FlushCanvasRun(size_t firstVertex, size_t vertexCount, const Texture* tex, const Rect& clip) {
    // A width of zero or less means no clip at all, while a positive width with no height hides
    // the run.
    if (clip.w > 0.0f) {
        if (clip.h <= 0.0f) return;  // clipped to nothing
        // Rounds outwards, so a pixel the clip touches in part stays visible: x 10.4 and w 5 give
        // pixels 10 to 15, as x1 is ceil(15.4) = 16.
        auto x0 = static_cast<GLint>(std::floor(std::max(0.0f, clip.x)));
        auto y0 = static_cast<GLint>(std::floor(std::max(0.0f, clip.y)));
        auto x1 = static_cast<GLint>(std::ceil(std::min(static_cast<float>(screenW_), clip.x + clip.w)));
        auto y1 = static_cast<GLint>(std::ceil(std::min(static_cast<float>(screenH_), clip.y + clip.h)));
        if (x1 <= x0 || y1 <= y0) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    GLuint id = UseTexture(tex);
    glBindTexture(GL_TEXTURE_2D, id ? id : whiteTexture_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(firstVertex), static_cast<GLsizei>(vertexCount));
    ++stats_.drawCalls;
    stats_.triangles += vertexCount / 3;
}

}  // namespace eng::gl
