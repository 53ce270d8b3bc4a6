// Item icons: boosts, head starts, the five collectable things, coin and gem.
#include <cmath>

#include "src/ui/sprite_art.h"

namespace art {
namespace {

// Paints the item icons on 128 x 128 images, with fixed coordinates and y pointing down. Each
// function works from back to front, so the order of its calls decides what covers what. Shapes
// that serve several icons take colours or a flag, and small lambdas in AddItemSprites bind these
// to a name. The functions keep no state between calls, which lets the atlas builder run them side
// by side. Nothing is drawn when the list is filled; the stored functions run later.
void Coin(Painter& p) {
    Vec2 c(64, 64);
    p.FillCircle(c, 56, Paint::Solid(C("#b86b00")));
    p.FillCircle(c, 51, Paint::Linear({30, 14}, C("#fff08a"), {98, 114}, C("#f0a400")));
    p.Ring(c, 36, 41, Paint::Solid(C("#d98c00")));
    p.FillPolygon(StarPoints(c + Vec2(0, 2), 26, 11), Paint::Linear({64, 38}, C("#ffd23a"), {64, 90}, C("#d98200")));
    Shine(p, {50, 36}, {26, 12});
}

// Builds the stone from layers: the full outline, then the lighter band down to y = 52, then the
// middle facet, with thin lines over the joints.
void Gem(Painter& p) {
    const std::vector<Vec2> outline = {{30, 22}, {98, 22}, {120, 52}, {64, 116}, {8, 52}};
    p.FillPolygon(outline, Paint::Linear({64, 22}, C("#9ee8ff"), {64, 116}, C("#1466d8")));
    p.FillPolygon({{30, 22}, {98, 22}, {120, 52}, {8, 52}}, Paint::Linear({64, 22}, C("#d8f6ff"), {64, 52}, C("#5cc8ff")));
    p.FillPolygon({{44, 52}, {84, 52}, {64, 116}}, Paint::Solid(C("#3a96f0")));
    const Paint line = Paint::Solid(C("#e8faff"));
    // The first element names the pair type, and the type of the whole list is deduced from it;
    // the other elements convert to it.
    for (auto [a, b] : {std::pair<Vec2, Vec2>{{30, 22}, {44, 52}}, {{98, 22}, {84, 52}}, {{64, 22}, {44, 52}}, {{64, 22}, {84, 52}}})
        p.Line(a, b, 2.0f, line);
    Shine(p, {50, 32}, {16, 6}, 0.6f);
}

void Magnet(Painter& p) {
    Vec2 c(64, 60);
    const Paint red = Paint::Linear({20, 0}, C("#ff5a4a"), {108, 0}, C("#c81e1e"));
    // The radius is the middle of the band: 32 with a width of 26 covers 19 to 45 from the centre.
    // That puts its ends at x 19 to 45 and 83 to 109, exactly the columns of the two legs below.
    // Change one and the other must follow.
    p.Arc(c, 32, 26, 0, 180, red);  // the bend of the horseshoe, at the bottom
    // The legs run to y = 62, 2 units past the centre of the bend, so no seam shows. All three
    // parts share one gradient laid across the whole magnet, which keeps their colours matched.
    p.FillRect({19, 22}, {45, 62}, red);
    p.FillRect({83, 22}, {109, 62}, red);
    const Paint steel = Paint::Linear({0, 8}, C("#ffffff"), {0, 30}, C("#9aa6b8"));
    p.FillRoundRect({19, 8}, {45, 30}, 3, steel);
    p.FillRoundRect({83, 8}, {109, 30}, 3, steel);
    Shine(p, {40, 84}, {12, 6}, 0.5f);
}

void DoubleScore(Painter& p, const char* light, const char* dark) {
    // The inner corners lie at 44 and the badge has a radius of 46, so it hides them and the 12
    // tips stand out by 14 units.
    p.FillPolygon(StarPoints({64, 66}, 60, 44, 12, -90), Paint::Solid(C(dark)));
    Badge(p, {64, 66}, 46, light, dark);
    StrokeText(p, "x2", {64, 68}, 48, 9);
}

void DoubleJump(Painter& p) {
    Badge(p, {64, 64}, 56, "#7ce85a", "#1f9a3a");
    const Paint white = Paint::Solid(Vec4(1.0f));
    const Vec4 edge = C("#136b27");
    // Two chevrons, 30 units apart, with peaks at y = 34 and y = 64. The wider dark stroke leaves
    // an edge of 3.5 units on each side of the white one.
    for (float y : {58.0f, 88.0f}) {
        p.Polyline({{36, y}, {64, y - 24}, {92, y}}, 17, Paint::Solid(edge));
        p.Polyline({{36, y}, {64, y - 24}, {92, y}}, 10, white);
    }
}

void SuperGear(Painter& p) {
    Badge(p, {64, 64}, 58, "#7fd0ff", "#2460c8");
    // The streaks come before the plane so that it lies over them. At scale 1.25 the tail plane
    // spans x 39 to 89, so they stay visible on both sides of it.
    for (float x : {30.0f, 98.0f}) p.Line({x, 96}, {x, 116}, 5, Paint::Solid(Vec4(1, 1, 1, 0.7f)));
    Plane(p, {64, 64}, 1.25f, Paint::Solid(C("#ff6a1a")), Paint::Solid(C("#ffd23a")));
}

// Samples the well-known sine and cosine heart curve at 48 points, without repeating the first.
// The curve has y up, so y is negated for the image. At t = 0 it gives (0, 5), the notch; halfway
// round it gives (0, -17), the tip, which for c.y = 62 and s = 3.4 lands at y = 119.8.
std::vector<Vec2> HeartPoints(Vec2 c, float s) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 48; ++i) {
        float t = 6.2831853f * static_cast<float>(i) / 48.0f;
        // The sine is negative on the left half. A whole exponent keeps that sign; a fractional
        // one would give NaN.
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back(c + Vec2(x, -y) * s);
    }
    return pts;
}

void Heart(Painter& p, bool plusOne) {
    p.FillPolygon(HeartPoints({64, 62}, 3.4f), Paint::Linear({64, 14}, C("#ff7a8c"), {64, 116}, C("#d4143a")));
    Shine(p, {44, 40}, {14, 9}, 0.6f);
    // Without the flag the heart carries a white cross and the function ends here. With it, a
    // green "+1" badge sits at the lower right, reaching 122 on both axes.
    if (!plusOne) {
        p.Line({64, 50}, {64, 80}, 10, Paint::Solid(Vec4(1.0f)));
        p.Line({49, 65}, {79, 65}, 10, Paint::Solid(Vec4(1.0f)));
        return;
    }
    Badge(p, {96, 96}, 26, "#7ce85a", "#1f9a3a");
    StrokeText(p, "+1", {96, 97}, 26, 5);
}

void Rocket(Painter& p, bool big) {
    const char* body = big ? "#ffd23a" : "#e8eef8";
    const char* shade = big ? "#e08a00" : "#9aa8c0";
    // Tilted up and to the right: draw in a frame rotated by 45 degrees.
    Vec2 c(58, 66);
    // Turns a point of the upright rocket clockwise by 45 degrees and enlarges it 1.3 times. The
    // nose (0, -44) moves to about (98.4, 25.6), the upper right. Points that bypass this helper,
    // such as the label's, stay upright.
    auto at = [&](float x, float y) {
        float a = glm::radians(45.0f), k = 1.3f;
        return c + k * Vec2(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
    };
    // The length is limited by the image: the big flame's tip at (0, 62) lands at about (1, 123),
    // so a longer one would be cut off.
    float flame = big ? 34.0f : 22.0f;
    p.FillPolygon({at(-10, 28), at(10, 28), at(0, 28 + flame)}, Paint::Solid(C("#ff5a1e")));
    p.FillPolygon({at(-6, 28), at(6, 28), at(0, 22 + flame * 0.8f)}, Paint::Solid(C("#ffe24a")));
    p.FillPolygon({at(-14, 6), at(-26, 30), at(-10, 26)}, Paint::Solid(C("#d42a2a")));
    p.FillPolygon({at(14, 6), at(26, 30), at(10, 26)}, Paint::Solid(C("#d42a2a")));
    // Flames and fins are already down, so the body covers their roots. The ends of its gradient
    // go through the same helper, which makes the shading turn with the rocket.
    p.FillPolygon({at(0, -44), at(14, -20), at(14, 28), at(-14, 28), at(-14, -20)},
                  Paint::Linear(at(-14, 0), C(body), at(14, 0), C(shade)));
    p.FillPolygon({at(0, -44), at(14, -20), at(-14, -20)}, Paint::Solid(C("#d42a2a")));
    p.FillCircle(at(0, -4), 9, Paint::Solid(C("#2a4a7a")));
    p.FillCircle(at(0, -4), 6.5f, Paint::Solid(C("#8fe3ff")));
    // "1K" is about 26.9 units wide and "500" about 41.8. The different centres put their right
    // ends near x = 105 and x = 107.
    StrokeText(p, big ? "1K" : "500", {big ? 92.0f : 86.0f, 104}, 24, 5);
}

void Phone(Painter& p) {
    p.FillRoundRect({34, 10}, {94, 118}, 12, Paint::Solid(C("#2b2f3a")));
    p.FillRoundRect({40, 22}, {88, 98}, 3, Paint::Linear({40, 22}, C("#9ee8ff"), {88, 98}, C("#3a7ad8")));
    p.FillCircle({64, 108}, 5, Paint::Solid(C("#6a7080")));
    p.FillRoundRect({56, 14}, {72, 17}, 1.5f, Paint::Solid(C("#6a7080")));
    p.FillRoundRect({46, 30}, {58, 42}, 3, Paint::Solid(C("#ffd23a")));
    p.FillRoundRect({62, 30}, {74, 42}, 3, Paint::Solid(C("#ff6a6a")));
    p.FillRoundRect({46, 48}, {58, 60}, 3, Paint::Solid(C("#7ce85a")));
    p.FillRoundRect({62, 48}, {74, 60}, 3, Paint::Solid(C("#ffffff")));
}

void Folder(Painter& p) {
    p.FillRoundRect({12, 24}, {56, 44}, 6, Paint::Solid(C("#e0a21e")));
    p.FillRoundRect({12, 34}, {116, 108}, 8, Paint::Solid(C("#e8ac20")));
    p.FillRect({24, 40}, {104, 60}, Paint::Solid(C("#ffffff")));
    // The front flap starts at y = 54 over paper that begins at 40, so 14 units of paper show
    // above it.
    p.FillPolygon({{8, 54}, {120, 54}, {112, 108}, {16, 108}}, VGrad(54, "#ffd65a", 108, "#f0a818"));
    Shine(p, {50, 64}, {30, 5}, 0.5f);
}

void SprayCan(Painter& p) {
    // The gradient runs sideways only, which makes the flat rectangle read as a round can.
    p.FillRoundRect({38, 34}, {90, 118}, 10, Paint::Linear({38, 0}, C("#ff6a5a"), {90, 0}, C("#b81c2c")));
    p.FillRect({38, 58}, {90, 86}, Paint::Solid(C("#ffd23a")));
    p.FillRoundRect({46, 20}, {82, 38}, 5, Paint::Solid(C("#c8d0dc")));
    p.FillRoundRect({56, 8}, {72, 22}, 3, Paint::Solid(C("#ffffff")));
    for (Vec2 d : {Vec2(90, 12), Vec2(102, 6), Vec2(104, 20), Vec2(114, 12), Vec2(96, 26)})
        p.FillCircle(d, 3.5f, Paint::Solid(C("#6ad0ff")));
    Shine(p, {50, 90}, {5, 20}, 0.5f);
}

void MemoryCard(Painter& p) {
    p.FillPolygon({{30, 10}, {80, 10}, {100, 30}, {100, 118}, {30, 118}}, VGrad(10, "#4a8af0", 118, "#1c3f9a"));
    for (int i = 0; i < 5; ++i) {
        // Contacts 7 wide at a step of 11 leave gaps of 4, from x = 38 to x = 89.
        float x = 38.0f + 11.0f * static_cast<float>(i);
        p.FillRoundRect({x, 16}, {x + 7, 38}, 1.5f, Paint::Solid(C("#ffd23a")));
    }
    p.FillRoundRect({38, 62}, {92, 104}, 4, Paint::Solid(C("#ffffff")));
    p.FillRect({44, 72}, {86, 78}, Paint::Solid(C("#1c3f9a")));
    p.FillRect({44, 86}, {74, 92}, Paint::Solid(C("#1c3f9a")));
}

void Map(Painter& p) {
    // Neighbouring panels use the same corner points at x = 46 and x = 82, so the folds close
    // without a gap. Each panel needs its own entry in the fills below.
    const std::vector<std::vector<Vec2>> panels = {
        {{10, 26}, {46, 16}, {46, 104}, {10, 114}}, {{46, 16}, {82, 26}, {82, 114}, {46, 104}},
        {{82, 26}, {118, 16}, {118, 104}, {82, 114}}};
    const char* fills[] = {"#f4e2b0", "#e0cc92", "#f4e2b0"};
    for (size_t i = 0; i < panels.size(); ++i) p.FillPolygon(panels[i], Paint::Solid(C(fills[i])));
    p.FillEllipse({30, 54}, {12, 16}, Paint::Solid(C("#8ed06a")));
    p.FillEllipse({96, 80}, {14, 12}, Paint::Solid(C("#8ed06a")));
    for (int i = 0; i < 6; ++i) {
        // t stops at 5/6, so the last dot is near (89, 59). The route would end near (102, 44),
        // where the cross is drawn instead.
        float t = static_cast<float>(i) / 6.0f;
        Vec2 a(22 + 80 * t, 96 - 56 * t + 10 * std::sin(t * 9));
        p.FillCircle(a, 3, Paint::Solid(C("#d42a2a")));
    }
    p.Line({94, 30}, {108, 44}, 6, Paint::Solid(C("#d42a2a")));
    p.Line({108, 30}, {94, 44}, 6, Paint::Solid(C("#d42a2a")));
}

}  // namespace

// Names go into the atlas exactly as written, including capitals and the space in one of them.
// Entries that leave out the last field get the dark rim by default.
void AddItemSprites(std::vector<SpriteDef>& out) {
    out.push_back({"jinBi1", 128, 128, {}, Coin});
    out.push_back({"baoShi", 128, 128, {}, Gem});
    out.push_back({"xiTieShi", 128, 128, {}, Magnet});
    // The same drawing under a second name is drawn and added again, as a sprite of its own.
    out.push_back({"daoJu_xiTieShi", 128, 128, {}, Magnet});
    out.push_back({"daoJu_cheng er", 128, 128, {}, [](Painter& p) { DoubleScore(p, "#c88aff", "#6a2ab8"); }});
    out.push_back({"daoJu_x2", 128, 128, {}, [](Painter& p) { DoubleScore(p, "#ffb04a", "#d85a10"); }});
    out.push_back({"daoJu_ErDuanTiao", 128, 128, {}, DoubleJump});
    out.push_back({"daoJu_ChaoJiZhuangBei", 128, 128, {}, SuperGear});
    out.push_back({"daoJu_fuHuo", 128, 128, {}, [](Painter& p) { Heart(p, false); }});
    out.push_back({"daoJu_FuHuo-1", 128, 128, {}, [](Painter& p) { Heart(p, true); }});
    out.push_back({"daoJu_500", 128, 128, {}, [](Painter& p) { Rocket(p, false); }});
    out.push_back({"daoJu_1000", 128, 128, {}, [](Painter& p) { Rocket(p, true); }});
    out.push_back({"daoju_shouji", 128, 128, {}, Phone});
    out.push_back({"daoju_WenJianJia", 128, 128, {}, Folder});
    out.push_back({"daoju_PenQiPing", 128, 128, {}, SprayCan});
    out.push_back({"daoju_SD", 128, 128, {}, MemoryCard});
    out.push_back({"daoju_DiTu", 128, 128, {}, Map});
}

}  // namespace art
