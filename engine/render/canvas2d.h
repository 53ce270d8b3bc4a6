// The 2D draw list the UI toolkit fills each frame and the renderer draws over the 3D view:
// textured, tinted quads in screen pixels (origin bottom-left, y up), clipped to a rectangle,
// in the order they were added (later quads on top).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A number no other texture has had in this process (the renderer's cache key).
uint64_t NextTextureUid();

// An RGBA8 image in memory. The renderer uploads it on first use and whenever `version`
// changes, so code may draw into `pixels` and bump the version.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
    uint32_t version = 1;
    bool linearFilter = true;
    // Identifies the texture to the renderer even if another one later takes its address.
    // A copy shares it: give a copy whose pixels change its own (NextTextureUid()).
    uint64_t uid = NextTextureUid();
    // Set: no pixels of its own; shows the picture a camera draws into the RenderTexture with
    // this uid (the latest drawn), e.g. a 3D preview inside a UI panel.
    uint64_t renderTarget = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, origin bottom-left
    bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

struct Quad2D {
    Vec2 pos[4];  // corners: bottom-left, bottom-right, top-right, top-left
    Vec2 uv[4];   // texture coordinates (0,0 top-left of the image)
    Vec4 color{1.0f};
    const Texture* texture = nullptr;  // null: plain colour
    Rect clip;                         // w == 0: no clipping
};

class Canvas2D {
public:
    void Clear() { quads_.clear(); }
    void Add(const Quad2D& q) { quads_.push_back(q); }
    const std::vector<Quad2D>& quads() const { return quads_; }
    // The canvas the renderer draws this frame (set by the UI system; null when no UI).
    static Canvas2D* Current();
    static void SetCurrent(Canvas2D* c);

private:
    std::vector<Quad2D> quads_;
};

}  // namespace eng
