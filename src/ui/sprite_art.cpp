// The drawing kit of the sprite art and the atlas that collects every drawn sprite.
#include "src/ui/sprite_art.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/parallel.h"

namespace art {

// Turns small drawing helpers into one packed texture. The art files append SpriteDef entries to a
// list, and Build runs each entry's draw function on an image of its own, adds the dark rim where
// it is asked for and hands the images to the atlas in list order. The helpers paint straight onto
// the Painter they are given, so a later call covers an earlier one. BuildSpriteAtlas keeps the
// first result, and DumpAtlasPng goes through it.
Vec4 C(std::string_view hex) { return eng::HexColor(hex); }

Paint VGrad(float y0, const char* top, float y1, const char* bottom) {
    return Paint::Linear({0, y0}, C(top), {0, y1}, C(bottom));
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int tips, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < tips * 2; ++i) {
        // Tips and inner corners alternate, so the step is half a tip's share: with 5 tips it is
        // 36 degrees, and even i are tips.
        float a = glm::radians(rotation + 180.0f * static_cast<float>(i) / static_cast<float>(tips));
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

std::vector<Vec2> CirclePoints(Vec2 c, Vec2 radii, int n, float startDeg) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float a = glm::radians(startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(n));
        pts.push_back(c + radii * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

namespace {

// Strokes of each sign in a unit box (x right, y down); each inner list is one polyline.
const std::vector<std::vector<Vec2>>& Strokes(char ch) {
    // Drawing runs in parallel, and a function-local static is set up once even when several
    // threads arrive together. After that the map is only read.
    static const std::map<char, std::vector<std::vector<Vec2>>> glyphs = {
        {'0', {CirclePoints({0.5f, 0.5f}, {0.4f, 0.5f}, 20)}},
        {'1', {{{0.2f, 0.22f}, {0.55f, 0.0f}, {0.55f, 1.0f}}}},
        {'2', {{{0.1f, 0.25f}, {0.3f, 0.03f}, {0.6f, 0.0f}, {0.85f, 0.15f}, {0.85f, 0.4f}, {0.1f, 1.0f}, {0.92f, 1.0f}}}},
        {'5', {{{0.85f, 0.0f}, {0.2f, 0.0f}, {0.15f, 0.45f}, {0.5f, 0.38f}, {0.82f, 0.5f}, {0.9f, 0.72f},
                {0.75f, 0.95f}, {0.45f, 1.0f}, {0.1f, 0.9f}}}},
        {'x', {{{0.1f, 0.3f}, {0.9f, 1.0f}}, {{0.9f, 0.3f}, {0.1f, 1.0f}}}},
        {'+', {{{0.5f, 0.15f}, {0.5f, 0.85f}}, {{0.15f, 0.5f}, {0.85f, 0.5f}}}},
        {'K', {{{0.15f, 0.0f}, {0.15f, 1.0f}}, {{0.85f, 0.0f}, {0.15f, 0.6f}}, {{0.4f, 0.42f}, {0.9f, 1.0f}}}},
    };
    static const std::vector<std::vector<Vec2>> none;
    auto it = glyphs.find(ch);
    // An unknown sign gets the empty list, which is static so that the returned reference stays
    // valid. StrokeGlyphs then leaves a blank of one sign's width.
    return it == glyphs.end() ? none : it->second;
}

void StrokeGlyphs(Painter& p, std::string_view text, Vec2 c, float h, float w, const Paint& paint) {
    // A sign is 0.5 h wide and the next starts 0.62 h further on; the total drops the last gap of
    // 0.12 h. For "x2" at h = 48 that is 59.52 - 5.76 = 53.76, so the text starts 26.88 left of
    // the centre.
    float adv = h * 0.62f, total = adv * static_cast<float>(text.size()) - h * 0.12f;
    Vec2 origin(c.x - total * 0.5f, c.y - h * 0.5f);
    for (size_t i = 0; i < text.size(); ++i) {
        Vec2 o = origin + Vec2(adv * static_cast<float>(i), 0.0f);
        for (const auto& line : Strokes(text[i])) {
            std::vector<Vec2> pts;
            for (Vec2 q : line) pts.push_back(o + Vec2(q.x * h * 0.5f, q.y * h));
            // CirclePoints does not repeat its first point, so the zero would stay open without
            // this.
            if (text[i] == '0') pts.push_back(pts.front());
            p.Polyline(pts, w, paint);
        }
    }
}

}  // namespace

void StrokeText(Painter& p, std::string_view text, Vec2 c, float height, float stroke, const Vec4& fill,
                const Vec4& edge) {
    // The edge of the whole text goes down first, 2.5 units wider on each side. Drawing sign by
    // sign instead would let one sign's edge cover its neighbour's fill.
    StrokeGlyphs(p, text, c, height, stroke + 5.0f, Paint::Solid(edge));
    StrokeGlyphs(p, text, c, height, stroke, Paint::Solid(fill));
}

void Shine(Painter& p, Vec2 c, Vec2 radii, float alpha) {
    p.FillEllipse(c, radii, Paint::Radial(c, std::max(radii.x, radii.y), Vec4(1, 1, 1, alpha), Vec4(1, 1, 1, 0)));
}

void Badge(Painter& p, Vec2 c, float r, const char* light, const char* dark) {
    p.FillCircle(c, r, Paint::Solid(C(dark)));
    // The face is 6 units smaller than the dark disc, which leaves the rim, so r must be above 6.
    p.FillCircle(c, r - 6.0f, Paint::Linear(c - Vec2(0, r), C(light), c + Vec2(0, r), C(dark)));
    Shine(p, c - Vec2(0, r * 0.45f), {r * 0.6f, r * 0.3f}, 0.35f);
}

void PuzzlePiece(Painter& p, Vec2 mn, Vec2 mx, const Paint& fill) {
    Vec2 size = mx - mn;
    // The knobs reach 1.55 k beyond the top and right of the body, and the caller must leave room
    // for them. A 78 x 78 body gives k = 13.26, about 20.6 units.
    float k = std::min(size.x, size.y) * 0.17f;
    p.FillRoundRect(mn, mx, k * 0.5f, fill);
    p.FillCircle({(mn.x + mx.x) * 0.5f, mn.y - k * 0.55f}, k, fill);  // knob on top
    p.FillCircle({mx.x + k * 0.55f, (mn.y + mx.y) * 0.5f}, k, fill);  // knob on the right
    // Erasing cuts through whatever is already there, so the socket comes before any sign on the
    // piece. The mode stays on the painter and must be switched off for later drawing.
    p.SetErase(true);
    p.FillCircle({mn.x + k * 0.45f, (mn.y + mx.y) * 0.5f}, k, Paint::Solid(Vec4(1.0f)));  // socket
    p.SetErase(false);
}

void Plane(Painter& p, Vec2 c, float s, const Paint& body, const Paint& wing) {
    auto at = [&](float x, float y) { return c + Vec2(x, y) * s; };
    p.FillPolygon({at(-44, 4), at(-6, -8), at(6, -8), at(44, 4), at(44, 14), at(6, 10), at(-6, 10), at(-44, 14)}, wing);
    p.FillPolygon({at(-20, 26), at(-4, 20), at(4, 20), at(20, 26), at(20, 33), at(-20, 33)}, wing);  // tail plane
    p.FillRoundRect(at(-8, -30), at(8, 34), 7 * s, body);                                            // fuselage
    p.FillEllipse(at(0, -30), Vec2(8, 10) * s, body);                                               // nose
    p.FillEllipse(at(0, -18), Vec2(4.5f, 7) * s, Paint::Solid(C("#8fe3ff")));                        // cockpit
}

}  // namespace art

namespace {

std::shared_ptr<eng::Atlas> Build() {
    std::vector<art::SpriteDef> defs;
    art::AddItemSprites(defs);
    art::AddProgressSprites(defs);
    art::AddInterfaceSprites(defs);
    art::AddTutorialSprites(defs);
    // Each sprite is drawn on its own image, so they are drawn side by side; they are packed
    // in their listed order, so the atlas is the same whichever finished first.
    std::vector<eng::Image> images(defs.size());
    // Each index writes its own slot of a list sized beforehand, so no lock is needed. Draw
    // functions must not change shared data.
    eng::ParallelFor(defs.size(), [&](size_t i) {
        const art::SpriteDef& d = defs[i];
        eng::Image img(d.width, d.height);
        eng::Painter p(img);
        d.draw(p);
        // The rim comes after the drawing because it follows the finished shape.
        if (d.outline) p.Outline(2.5f, eng::Vec4(0.12f, 0.08f, 0.16f, 0.9f));
        images[i] = std::move(img);
    });
    auto atlas = std::make_shared<eng::Atlas>();
    for (size_t i = 0; i < defs.size(); ++i) atlas->Add(defs[i].name, std::move(images[i]), defs[i].border);
    // A failed packing is logged and the atlas is still returned, so callers get no other sign of
    // it.
    if (!atlas->Build(2048)) eng::Log::Error("Sprite atlas could not be packed");
    return atlas;
}

}  // namespace

std::shared_ptr<eng::Atlas> BuildSpriteAtlas() {
    // The static keeps a reference, so the atlas outlives its users' copies. A failed packing is
    // kept as well and not tried again.
    static std::shared_ptr<eng::Atlas> atlas = Build();
    return atlas;
}

bool DumpAtlasPng(const std::string& path) {
    bool ok = BuildSpriteAtlas()->WritePng(path);
    if (!ok) eng::Log::Error("Could not write the sprite atlas to {}", path);
    return ok;
}
