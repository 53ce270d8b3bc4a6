// The current 2D canvas and texture identities.
#include "engine/render/canvas2d.h"

#include <atomic>

namespace eng {
namespace {
Canvas2D* g_canvas = nullptr;
}

uint64_t NextTextureUid() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Canvas2D* Canvas2D::Current() {
    return g_canvas;
}
void Canvas2D::SetCurrent(Canvas2D* c) {
    g_canvas = c;
}

}  // namespace eng
