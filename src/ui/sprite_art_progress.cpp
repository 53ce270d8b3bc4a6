// Progress icons: the three chests, jigsaw pieces of characters, plane and drone, level up,
// and the ten boards in side view (hoverboards and skateboards).
#include <algorithm>
#include <cmath>

#include "src/ui/sprite_art.h"

namespace art {
namespace {

// Draws the progress icons from a few shared shapes that are recoloured by parameters. A chest
// takes its four colours as one group, a jigsaw icon is a common piece with a sign painted on it,
// and a board picks one of two builds by a flag. AddProgressSprites stores these calls as
// functions that run after it has returned, so they must hold copies of what they need. Colours
// are plain pointers to text, which works because string literals last for the whole run.
struct ChestColours {
    const char* wood;
    const char* woodDark;
    const char* band;
    const char* bandDark;
};

void Chest(Painter& p, const ChestColours& c) {
    // The lid is half an ellipse, 52 to each side of x = 64 and 40 high: y is 18 in the middle and
    // 58 at x = 12 and x = 116. The bands use the same function, so their tops follow the curve.
    auto lidTop = [](float x) {
        float t = (x - 64.0f) / 52.0f;
        // Rounding at the ends can push 1 - t * t just below zero, where the root would be NaN;
        // the clamp gives 0.
        return 58.0f - 40.0f * std::sqrt(std::max(0.0f, 1.0f - t * t));
    };
    std::vector<Vec2> lid;
    // 25 points include both ends, and the polygon closes along the flat base at y = 58.
    for (int i = 0; i <= 24; ++i) {
        float x = 12.0f + 104.0f * static_cast<float>(i) / 24.0f;
        lid.push_back({x, lidTop(x)});
    }
    p.FillPolygon(lid, VGrad(18, c.wood, 58, c.woodDark));
    p.FillRoundRect({12, 58}, {116, 116}, 6, VGrad(58, c.wood, 116, c.woodDark));
    for (float x : {26.0f, 92.0f}) {
        const Paint band = VGrad(20, c.band, 116, c.bandDark);
        // The top is a straight edge between two points of the curve, about y = 30.7 and 24.3 for
        // the left band.
        p.FillPolygon({{x, lidTop(x)}, {x + 10, lidTop(x + 10)}, {x + 10, 116}, {x, 116}}, band);
    }
    // Drawn after the bands and 2 units wider than the chest on each side, so it covers the joint
    // at y = 58.
    p.FillRect({10, 52}, {118, 64}, VGrad(52, c.band, 64, c.bandDark));  // rim between lid and box
    p.FillRoundRect({52, 50}, {76, 80}, 4, VGrad(50, c.band, 80, c.bandDark));  // lock plate
    p.FillCircle({64, 62}, 4, Paint::Solid(C("#2a1a10")));
    p.FillRect({62, 62}, {66, 72}, Paint::Solid(C("#2a1a10")));
    Shine(p, {48, 32}, {26, 7}, 0.35f);
}

void LevelUp(Painter& p) {
    // The halo fades to nothing at radius 60, and the badge of radius 48 hides its middle, leaving
    // a glowing ring.
    p.FillCircle({64, 64}, 60, Paint::Radial({64, 64}, 60, C("#fff6a0c0"), C("#ffd23a00")));
    Badge(p, {64, 64}, 48, "#7ce85a", "#1f9a3a");
    const std::vector<Vec2> arrow = {{64, 26}, {94, 60}, {76, 60}, {76, 96}, {52, 96}, {52, 60}, {34, 60}};
    p.FillPolygon(arrow, Paint::Solid(C("#136b27")));
    std::vector<Vec2> inner;
    // The white arrow is the dark one shrunk to 0.8 about (64, 62), so the dark border grows with
    // the distance from that point: 7.2 units at the tip but 2.4 beside the shaft.
    for (Vec2 v : arrow) inner.push_back(Vec2(64, 62) + (v - Vec2(64, 62)) * 0.8f);
    p.FillPolygon(inner, VGrad(30, "#ffffff", 96, "#e0ffd0"));
}

// Overlapping shapes in one ink merge into a silhouette. `c` is the centre of the head, and the
// shoulders end 42 * s below it.
void Head(Painter& p, Vec2 c, float s, bool woman, const Vec4& ink) {
    const Paint fill = Paint::Solid(ink);
    if (woman) {
        p.FillEllipse(c + Vec2(0, 2) * s, Vec2(17, 19) * s, fill);        // hair
        p.FillEllipse(c + Vec2(18, -6) * s, Vec2(7, 11) * s, fill);      // ponytail
        p.FillEllipse(c + Vec2(0, 30) * s, Vec2(22, 12) * s, fill);      // shoulders
    } else {
        p.FillCircle(c, 15 * s, fill);
        p.FillRoundRect(c + Vec2(-16, -18) * s, c + Vec2(16, -8) * s, 5 * s, fill);  // cap
        p.FillRect(c + Vec2(10, -12) * s, c + Vec2(26, -8) * s, fill);               // peak
        p.FillRoundRect(c + Vec2(-24, 20) * s, c + Vec2(24, 42) * s, 10 * s, fill);
    }
}

void Drone(Painter& p, Vec2 c, const Vec4& ink) {
    const Paint fill = Paint::Solid(ink);
    // Unlike the head, the drone has no scale: it always reaches 35 units sideways and 20 up and
    // down from `c`.
    for (Vec2 d : {Vec2(-22, -16), Vec2(22, -16), Vec2(-22, 16), Vec2(22, 16)}) {
        p.Line(c, c + d, 6, fill);
        p.FillEllipse(c + d, {13, 4}, fill);  // rotors
    }
    p.FillRoundRect(c - Vec2(12, 8), c + Vec2(12, 8), 5, fill);
}

void PieceWith(Painter& p, const char* light, const char* dark, const std::function<void(Painter&)>& sign) {
    PuzzlePiece(p, {18, 30}, {96, 108}, VGrad(20, light, 108, dark));
    Shine(p, {52, 44}, {22, 7}, 0.4f);
    // The sign comes last so that neither the piece nor the shine covers it. It must hold a
    // callable, since calling an empty std::function throws; a plain piece passes a lambda that
    // does nothing.
    sign(p);
}

void Board(Painter& p, bool hover, const char* top, const char* bottom, const char* accent) {
    // 128 x 64, side view: a long deck; hoverboards float on glowing pads, skateboards roll.
    if (hover) {
        // The glow goes down first, so the deck and pads lie over it.
        p.FillEllipse({64, 50}, {52, 8}, Paint::Radial({64, 50}, 52, C("#8ff6ffc0"), C("#3ad0ff00")));
        p.FillRoundRect({10, 22}, {118, 36}, 7, VGrad(22, top, 36, bottom));
        p.FillRoundRect({26, 34}, {46, 42}, 3, Paint::Solid(C("#3a4050")));
        p.FillRoundRect({82, 34}, {102, 42}, 3, Paint::Solid(C("#3a4050")));
        p.FillRoundRect({30, 40}, {42, 44}, 2, Paint::Solid(C("#8ff6ff")));
        p.FillRoundRect({86, 40}, {98, 44}, 2, Paint::Solid(C("#8ff6ff")));
        p.FillRect({30, 27}, {98, 30}, Paint::Solid(C(accent)));
        return;
    }
    // The ends rise 12 units to form the kicked-up nose and tail. With a stroke of 9 the deck
    // reaches down to about y = 34.5, so the trucks starting at 33 join it without a gap.
    p.Polyline({{8, 18}, {18, 30}, {110, 30}, {120, 18}}, 9, VGrad(14, top, 34, bottom));
    p.FillRect({40, 33}, {52, 38}, Paint::Solid(C("#7a8090")));
    p.FillRect({76, 33}, {88, 38}, Paint::Solid(C("#7a8090")));
    // The wheels' tops at y = 37 overlap the trucks, which end at 38.
    for (float x : {38.0f, 90.0f}) {
        p.FillCircle({x, 46}, 9, Paint::Solid(C("#2a2a30")));
        p.FillCircle({x, 46}, 5, Paint::Solid(C(accent)));
    }
    p.FillRect({44, 24}, {84, 27}, Paint::Solid(C(accent)));
}

}  // namespace

void AddProgressSprites(std::vector<SpriteDef>& out) {
    out.push_back({"baoXiang_Yin", 128, 128, {}, [](Painter& p) { Chest(p, {"#c8d4e4", "#7a8aa4", "#f4f8ff", "#9aa8c0"}); }});
    out.push_back({"baoXiang_Jin", 128, 128, {}, [](Painter& p) { Chest(p, {"#c8782a", "#7a3c12", "#ffe27a", "#d89a10"}); }});
    out.push_back({"baoXiang_Hei", 128, 128, {}, [](Painter& p) { Chest(p, {"#4a3a5a", "#1a1224", "#c88aff", "#7a3ad0"}); }});
    out.push_back({"baoXiang_PinTu", 128, 128, {},
                   [](Painter& p) { PieceWith(p, "#c88aff", "#6a2ab8", [](Painter&) {}); }});
    out.push_back({"shengJi", 128, 128, {}, LevelUp});
    // A local variable, so the stored lambdas copy it. The inner ones may refer to that copy
    // because PieceWith calls them before it returns.
    const Vec4 ink(1, 1, 1, 0.92f);
    out.push_back({"suiPian_Nv", 128, 128, {},
                   [ink](Painter& p) { PieceWith(p, "#ff9ad0", "#d03a8a", [&](Painter& q) { Head(q, {57, 62}, 1.0f, true, ink); }); }});
    out.push_back({"suiPian_Nan", 128, 128, {},
                   [ink](Painter& p) { PieceWith(p, "#7ab8ff", "#2456c8", [&](Painter& q) { Head(q, {57, 64}, 1.0f, false, ink); }); }});
    out.push_back({"suiPian_FeiJi", 128, 128, {}, [ink](Painter& p) {
                       PieceWith(p, "#ffb04a", "#d85a10", [&](Painter& q) {
                           // Body and wings share the ink, but Plane still paints the cockpit in
                           // its own blue.
                           Plane(q, {57, 68}, 0.72f, Paint::Solid(ink), Paint::Solid(ink));
                       });
                   }});
    out.push_back({"suiPian_WuRenJi", 128, 128, {},
                   [ink](Painter& p) { PieceWith(p, "#8ee86a", "#2a9a3a", [&](Painter& q) { Drone(q, {57, 69}, ink); }); }});
    struct BoardDef {
        const char* name;
        bool hover;
        const char* top;
        const char* bottom;
        const char* accent;
    };
    // The spelling differs between rows, as in pingHenBan_7 and pingHengBan_9, and each is used as
    // the sprite's name unchanged.
    static const BoardDef boards[] = {
        {"pingHenBan_1", true, "#7ad0ff", "#2a6ad0", "#ffffff"}, {"huaBan_2", false, "#ff9a4a", "#c8501a", "#ffe27a"},
        {"pingHenBan_3", true, "#9affc8", "#1aa86a", "#ffffff"}, {"huaBan_4", false, "#ff5ad0", "#a01a8a", "#8ff6ff"},
        {"pingHengBan_5", true, "#ffe27a", "#e0900a", "#ff5a1e"}, {"huaBan_6", false, "#7a8aff", "#2a2ab0", "#ffd23a"},
        {"pingHenBan_7", true, "#ff8a8a", "#c81e3a", "#ffffff"}, {"huaBan_8", false, "#c8ff5a", "#5a9a10", "#ff5ad0"},
        {"pingHengBan_9", true, "#d8b0ff", "#6a2ab8", "#8ff6ff"}, {"huaBan_10", false, "#fff0a0", "#d8a010", "#d42a2a"},
    };
    // Each lambda copies its row, so it does not depend on the loop variable, which is gone when
    // the board is drawn.
    for (const BoardDef& b : boards)
        out.push_back({b.name, 128, 64, {}, [b](Painter& p) { Board(p, b.hover, b.top, b.bottom, b.accent); }});
}

}  // namespace art
