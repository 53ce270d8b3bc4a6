// Sprite atlas: named RGBA images packed into one texture with their UV rectangles, and a
// small software painter (anti-aliased circles, rounded rectangles, polygons, lines, rings,
// gradients) for drawing the images in code at start-up.
//
//   eng::Image img(128, 128);
//   eng::Painter p(img);
//   p.FillCircle({64, 64}, 50, eng::Paint::Linear({64, 14}, gold, {64, 114}, orange));
//   atlas.Add("jinBi1", std::move(img));
//   atlas.Build();                       // packs; Find("jinBi1") now has its uv
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/canvas2d.h"

namespace eng {

// Straight-alpha RGBA image, rows from the top.
struct Image {
    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// Colour source of a shape: solid, or a linear or radial gradient (image coordinates).
struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    Vec4 c0{1.0f}, c1{1.0f};
    Vec2 p0{0.0f}, p1{0.0f};
    float radius = 1.0f;
    static Paint Solid(const Vec4& c) { return {Kind::Solid, c, c, {}, {}, 1.0f}; }
    static Paint Linear(Vec2 from, Vec4 c0, Vec2 to, Vec4 c1) { return {Kind::Linear, c0, c1, from, to, 1.0f}; }
    static Paint Radial(Vec2 centre, float r, Vec4 inner, Vec4 outer) { return {Kind::Radial, inner, outer, centre, {}, r}; }
    Vec4 At(Vec2 p) const;
};

// Colour from "#rrggbb" / "#rrggbbaa" (alpha 1 when absent); white for malformed text.
Vec4 HexColor(std::string_view hex);

// Draws anti-aliased shapes into an image with source-over blending (or erasing).
class Painter {
public:
    explicit Painter(Image& img) : img_(img) {}
    void FillCircle(Vec2 c, float r, const Paint& p);
    void FillEllipse(Vec2 c, Vec2 radii, const Paint& p);
    void FillRoundRect(Vec2 min, Vec2 max, float radius, const Paint& p);
    void FillRect(Vec2 min, Vec2 max, const Paint& p) { FillRoundRect(min, max, 0.0f, p); }
    // Any simple or self-touching polygon (even-odd fill).
    void FillPolygon(const std::vector<Vec2>& pts, const Paint& p);
    // A line with round caps.
    void Line(Vec2 a, Vec2 b, float width, const Paint& p);
    // A polyline with round joins.
    void Polyline(const std::vector<Vec2>& pts, float width, const Paint& p);
    // A ring between two radii, or an arc of it from angle a0 to a1 (degrees, 0 = right,
    // clockwise on screen since y runs down).
    void Ring(Vec2 c, float r0, float r1, const Paint& p);
    void Arc(Vec2 c, float radius, float width, float a0, float a1, const Paint& p);
    // Shapes drawn while erasing cut holes instead of painting.
    void SetErase(bool on) { erase_ = on; }
    // Darkens everything drawn so far towards its edge by `width` pixels of `color`: an
    // outline around the alpha shape.
    void Outline(float width, const Vec4& color);
    Image& image() { return img_; }

private:
    template <class Dist>
    void Shade(Vec2 min, Vec2 max, const Paint& p, Dist dist);
    void Blend(int x, int y, Vec4 c, float cover);
    Image& img_;
    bool erase_ = false;
};

// One packed entry: where it sits in the texture, and its nine-slice borders in pixels.
struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    Vec4 border{0.0f};  // left, bottom, right, top
    Vec2 uv0{0.0f}, uv1{0.0f};  // top-left and bottom-right of the image in the texture
};

class Atlas {
public:
    // Adds (or replaces) a named image; `border` marks the nine-slice edges.
    void Add(const std::string& name, Image img, Vec4 border = Vec4(0.0f));
    // Packs every image into one texture; false (logged) when they do not fit maxSize.
    bool Build(int maxSize = 2048);
    // The entry by name, or null.
    const AtlasSprite* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> names() const;
    const Texture& texture() const { return texture_; }
    // Writes the packed texture as a PNG; false when it cannot be written.
    bool WritePng(const std::string& path) const;

private:
    struct Pending {
        Image img;
        Vec4 border;
    };
    std::map<std::string, Pending, std::less<>> pending_;
    std::map<std::string, AtlasSprite, std::less<>> sprites_;
    Texture texture_;
};

}  // namespace eng
