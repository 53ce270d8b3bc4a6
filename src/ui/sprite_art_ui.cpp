// Interface sprites: stretchable panels, buttons and bars, the settings icons, stars, arrows
// and the other small symbols the windows are built from.
#include <cmath>

#include "src/ui/sprite_art.h"

namespace art {
namespace {

// Draws the interface art in two families. Stretchable pieces are made by Box or a small lambda
// and registered through Sliced, which sets an equal border on the four sides and turns the rim
// off. Symbols are fixed pictures, many of them a white sign on a Badge, and the settings icons
// add a colour change and a red stroke for the off state. AddInterfaceSprites lists the
// stretchable pieces and the settings icons, then calls AddSymbols for the rest. This shared white
// paint is only read, so parallel drawing can use it.
const Paint kWhite = Paint::Solid(Vec4(1.0f));

// A stretchable rounded box: rim colour, face gradient and a soft top shine.
std::function<void(Painter&)> Box(int w, int h, float r, const char* rim, const char* top, const char* bottom,
                                  float shine = 0.3f) {
    // Captures by value because the function runs long after Box has returned. For the colours
    // that copies the pointers, not the text, so callers must pass strings that last, such as
    // literals.
    return [=](Painter& p) {
        float fw = static_cast<float>(w), fh = static_cast<float>(h);
        p.FillRoundRect({0, 0}, {fw, fh}, r, Paint::Solid(C(rim)));
        // The inset of 4 is taken off the radius too, which keeps both corners on one centre and
        // the rim equally thick around them. With r = 24 the face has 20.
        p.FillRoundRect({4, 4}, {fw - 4, fh - 4}, r - 4, VGrad(4, top, fh - 4, bottom));
        // Zero leaves the highlight out. On a 96 x 64 button it covers x 10 to 86 and y 7 to about
        // 27.
        if (shine > 0.0f)
            p.FillRoundRect({10, 7}, {fw - 10, fh * 0.42f}, r * 0.6f, Paint::Solid(Vec4(1, 1, 1, shine)));
    };
}

// The border should be at least the corner radius, so that the curve stays in the corner slices
// and is not stretched: the panels use 28 for a radius of 26, the buttons 26 for 24. Two borders
// must also fit in the width and height.
SpriteDef Sliced(const char* name, int w, int h, float border, std::function<void(Painter&)> draw) {
    return {name, w, h, Vec4(border), std::move(draw), false};
}

void Gear(Painter& p) {
    Vec2 c(64, 64);
    std::vector<Vec2> teeth;
    for (int i = 0; i < 32; ++i) {
        float a = glm::radians(360.0f * static_cast<float>(i) / 32.0f + 5.0f);
        // Points go in pairs, two at 58 and two at 44, so 32 points make 8 teeth with flat tops
        // and flat gaps.
        float r = (i / 2) % 2 == 0 ? 58.0f : 44.0f;
        teeth.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    p.FillPolygon(teeth, Paint::Linear({20, 20}, C("#e8eef8"), {108, 108}, C("#8a98b0")));
    p.FillCircle(c, 34, Paint::Solid(C("#b8c4d8")));
    // The hole is cut after both layers so that it goes through them. Erasing must be off again
    // before the function ends, since the rim is added later with the same painter.
    p.SetErase(true);
    p.FillCircle(c, 16, kWhite);
    p.SetErase(false);
}

void Note(Painter& p) {
    p.FillEllipse({42, 94}, {17, 12}, kWhite);
    p.FillEllipse({90, 82}, {17, 12}, kWhite);
    p.FillRect({52, 28}, {60, 94}, kWhite);
    p.FillRect({100, 16}, {108, 82}, kWhite);
    // The beam rises 12 units from left to right, to match the tops of the two stems at y = 28 and
    // y = 16.
    p.FillPolygon({{52, 28}, {108, 16}, {108, 32}, {52, 44}}, kWhite);
}

void Speaker(Painter& p, bool waves) {
    p.FillRect({14, 46}, {38, 82}, kWhite);
    p.FillPolygon({{36, 46}, {66, 20}, {66, 108}, {36, 82}}, kWhite);
    // The muted icon leaves the waves out; SettingIcon adds the red stroke there.
    if (!waves) return;
    // Both arcs are centred on the cone's open side and span 50 degrees up and down to the right.
    // The outer one reaches 38 + 4 units, to x = 108.
    p.Arc({66, 64}, 20, 8, -50, 50, kWhite);
    p.Arc({66, 64}, 38, 8, -50, 50, kWhite);
}

void Crossed(Painter& p) {
    // The darker, wider stroke leaves a border of 3.5 units on each side, so the red stays
    // readable over a white sign.
    p.Line({24, 24}, {104, 104}, 18, Paint::Solid(C("#6a0a14")));
    p.Line({24, 24}, {104, 104}, 11, Paint::Solid(C("#ff3a3a")));
}

void SettingIcon(Painter& p, const std::function<void(Painter&)>& sign, bool off) {
    Badge(p, {64, 64}, 60, off ? "#9aa4b4" : "#5ab4ff", off ? "#4a5262" : "#1a5ac8");
    // The sign lies between the badge and the stroke: earlier the badge would hide it, later it
    // would cover the stroke.
    sign(p);
    if (off) Crossed(p);
}

void Star(Painter& p, bool full) {
    // A star reaches further up than down: 60 to the top tip but about 48.5 to the lower ones. The
    // centre at y = 68 makes up for it, giving y 8 to 116.5.
    auto pts = StarPoints({64, 68}, 60, 26);
    if (full) {
        p.FillPolygon(pts, VGrad(8, "#fff08a", 120, "#f09000"));
        Shine(p, {54, 46}, {16, 9}, 0.55f);
    } else {
        p.FillPolygon(pts, Paint::Solid(C("#5a6070")));
        // The smaller star has nearly the same proportions, so the lighter one behind it shows as
        // an outline.
        p.FillPolygon(StarPoints({64, 68}, 46, 20), Paint::Solid(C("#3a3e4a")));
    }
}

void Arrow(Painter& p, bool left) {
    Badge(p, {64, 64}, 56, "#ffd23a", "#e07a00");
    // The sign mirrors the x offsets about the centre: the tip is at x = 40 for left and x = 88
    // for right.
    float d = left ? -1.0f : 1.0f;
    p.FillPolygon({{64 + 24 * d, 64}, {64 - 10 * d, 30}, {64 - 10 * d, 98}}, kWhite);
}

void Lock(Painter& p) {
    // The shackle's band covers 18 to 30 from the centre, so its ends meet the posts at x 34 to 46
    // and 82 to 94. The body, drawn later from y = 58, hides the lower ends of the posts.
    p.Arc({64, 52}, 24, 12, 180, 360, Paint::Solid(C("#c8d0dc")));
    p.FillRect({34, 50}, {46, 62}, Paint::Solid(C("#c8d0dc")));
    p.FillRect({82, 50}, {94, 62}, Paint::Solid(C("#c8d0dc")));
    p.FillRoundRect({24, 58}, {104, 118}, 10, VGrad(58, "#ffd23a", 118, "#d08a00"));
    p.FillCircle({64, 82}, 9, Paint::Solid(C("#5a3a10")));
    p.FillRect({60, 84}, {68, 104}, Paint::Solid(C("#5a3a10")));
}

void Building(Painter& p) {
    p.FillRect({28, 14}, {100, 124}, VGrad(14, "#8ab0e0", 124, "#3a5a9a"));
    p.FillRect({52, 2}, {76, 14}, Paint::Solid(C("#5a7ab0")));
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 3; ++col) {
            // Columns start at x = 36, 58 and 80, which leaves 8 units of wall on both sides. The
            // seventh row ends at y = 114, above the wall's foot at 124.
            float x = 36.0f + 22.0f * static_cast<float>(col), y = 22.0f + 14.0f * static_cast<float>(row);
            p.FillRect({x, y}, {x + 12, y + 8}, Paint::Solid(C("#fff6a0")));
        }
}

void Gift(Painter& p) {
    p.FillRoundRect({16, 50}, {112, 120}, 6, VGrad(50, "#ff6a8a", 120, "#c81e4a"));
    // The lid overlaps the box by 6 units and hides its rounded top corners. The ribbon follows,
    // so it crosses both.
    p.FillRoundRect({10, 36}, {118, 56}, 5, VGrad(36, "#ff8aa4", 56, "#e0305a"));
    p.FillRect({56, 36}, {72, 120}, Paint::Solid(C("#ffd23a")));
    p.FillEllipse({48, 28}, {16, 10}, Paint::Solid(C("#ffd23a")));
    p.FillEllipse({80, 28}, {16, 10}, Paint::Solid(C("#ffd23a")));
}

void Infinity(Painter& p) {
    std::vector<Vec2> pts;
    // Samples a lemniscate, the figure-eight curve. t = 0 gives the right end (114, 64), and a
    // quarter turn gives the crossing at the centre. The count includes 64, which returns to the
    // start and closes the loop.
    for (int i = 0; i <= 64; ++i) {
        float t = 6.2831853f * static_cast<float>(i) / 64.0f;
        float d = 1.0f + std::sin(t) * std::sin(t);
        pts.push_back(Vec2(64, 64) + Vec2(50 * std::cos(t) / d, 50 * std::sin(t) * std::cos(t) / d));
    }
    // The stroke adds 8 units all round, so the sign spans about x 6 to 122 and y 38 to 90.
    p.Polyline(pts, 16, VGrad(30, "#8ff6ff", 98, "#2a8ad8"));
}

void Card(Painter& p) {
    p.FillRoundRect({0, 0}, {96, 128}, 12, Paint::Solid(C("#ffffff")));
    p.FillRoundRect({6, 6}, {90, 122}, 8, VGrad(6, "#8a5ae0", 122, "#3a1a8a"));
    p.FillPolygon(StarPoints({48, 64}, 26, 11), Paint::Solid(C("#ffd23a")));
}

// The sizes in an entry must suit the coordinates its function uses, because the image is created
// from them: the building and the card are 96 wide, the red dot is 32 x 32.
void AddSymbols(std::vector<SpriteDef>& out) {
    out.push_back({"star", 128, 128, {}, [](Painter& p) { Star(p, true); }});
    out.push_back({"star_empty", 128, 128, {}, [](Painter& p) { Star(p, false); }});
    out.push_back({"close", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#ff6a5a", "#c81e2a");
                       p.Line({44, 44}, {84, 84}, 14, kWhite);
                       p.Line({84, 44}, {44, 84}, 14, kWhite);
                   }});
    out.push_back({"pause", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#5ab4ff", "#1a5ac8");
                       p.FillRoundRect({44, 38}, {58, 90}, 3, kWhite);
                       p.FillRoundRect({70, 38}, {84, 90}, 3, kWhite);
                   }});
    out.push_back({"play", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#7ce85a", "#1f9a3a");
                       p.FillPolygon({{50, 36}, {92, 64}, {50, 92}}, kWhite);
                   }});
    out.push_back({"home", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#5ab4ff", "#1a5ac8");
                       p.FillPolygon({{64, 30}, {96, 60}, {32, 60}}, kWhite);
                       p.FillRect({40, 58}, {88, 94}, kWhite);
                       p.FillRect({58, 72}, {70, 94}, Paint::Solid(C("#1a5ac8")));
                   }});
    out.push_back({"arrow_left", 128, 128, {}, [](Painter& p) { Arrow(p, true); }});
    out.push_back({"arrow_right", 128, 128, {}, [](Painter& p) { Arrow(p, false); }});
    out.push_back({"check", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#7ce85a", "#1f9a3a");
                       p.Polyline({{38, 66}, {56, 84}, {92, 44}}, 14, kWhite);
                   }});
    out.push_back({"plus", 128, 128, {}, [](Painter& p) {
                       Badge(p, {64, 64}, 56, "#7ce85a", "#1f9a3a");
                       p.Line({64, 38}, {64, 90}, 16, kWhite);
                       p.Line({38, 64}, {90, 64}, 16, kWhite);
                   }});
    out.push_back({"lock", 128, 128, {}, Lock});
    out.push_back({"redDot", 32, 32, {}, [](Painter& p) {
                       p.FillCircle({16, 16}, 13, VGrad(3, "#ff7a6a", 29, "#d41e1e"));
                       Shine(p, {13, 10}, {6, 3}, 0.6f);
                   }});
    out.push_back({"building", 96, 128, {}, Building});
    out.push_back({"gift", 128, 128, {}, Gift});
    out.push_back({"infinity", 128, 128, {}, Infinity});
    out.push_back({"card", 96, 128, {}, Card});
}

}  // namespace

void AddInterfaceSprites(std::vector<SpriteDef>& out) {
    // These plain shapes turn the rim off, so they stay white to their edges.
    out.push_back({"white", 8, 8, {}, [](Painter& p) { p.FillRect({0, 0}, {8, 8}, kWhite); }, false});
    out.push_back({"circle", 64, 64, {}, [](Painter& p) { p.FillCircle({32, 32}, 31, kWhite); }, false});
    out.push_back({"ring", 64, 64, {}, [](Painter& p) { p.Ring({32, 32}, 22, 31, kWhite); }, false});
    // The fade reaches zero at radius 32, the edge of the image, so the glow ends without a
    // visible border.
    out.push_back({"glow", 64, 64, {},
                   [](Painter& p) { p.FillCircle({32, 32}, 32, Paint::Radial({32, 32}, 32, Vec4(1, 1, 1, 1), Vec4(1, 1, 1, 0))); },
                   false});
    // The size is given twice, for the image and for Box, and the two must agree or the box will
    // not fill its image.
    out.push_back(Sliced("panel", 96, 96, 28, Box(96, 96, 26, "#0e1a3a", "#3a5a9a", "#1e2e5a", 0.0f)));
    out.push_back(Sliced("panel_light", 96, 96, 28, Box(96, 96, 26, "#8a6a3a", "#fff6e0", "#f0dcb0", 0.0f)));
    // The last two digits are the opacity: b4 is 180 of 255, about 0.7, so the background shows
    // through.
    out.push_back(Sliced("tips", 64, 64, 24, [](Painter& p) { p.FillRoundRect({0, 0}, {64, 64}, 22, Paint::Solid(C("#000000b4"))); }));
    out.push_back(Sliced("lvSeAnNiu", 96, 64, 26, Box(96, 64, 24, "#136b27", "#8ef06a", "#26a83e")));
    out.push_back(Sliced("huaBanXuanZhongNiu", 96, 64, 26, Box(96, 64, 24, "#9a4a00", "#ffe27a", "#f09000")));
    out.push_back(Sliced("button_blue", 96, 64, 26, Box(96, 64, 24, "#0e3a8a", "#7ac0ff", "#2a6ad8")));
    out.push_back(Sliced("button_red", 96, 64, 26, Box(96, 64, 24, "#7a0a14", "#ff8a7a", "#d42a2a")));
    out.push_back(Sliced("button_grey", 96, 64, 26, Box(96, 64, 24, "#3a404a", "#d0d6e0", "#8a94a4")));
    // Two borders of 11 leave 2 units in the middle of the height of 24.
    out.push_back(Sliced("bar_bg", 48, 24, 11, Box(48, 24, 11, "#0a1020", "#1a2440", "#2a3658", 0.0f)));
    // With no border there are no fixed corners, so the whole picture stretches.
    out.push_back(Sliced("bar_fill", 16, 24, 0, [](Painter& p) {  // square ends: it stretches and fills
        p.FillRect({0, 0}, {16, 24}, VGrad(0, "#d8ff7a", 24, "#3aa018"));
        p.FillRect({0, 3}, {16, 8}, Paint::Solid(Vec4(1, 1, 1, 0.35f)));
    }));
    out.push_back({"sheZhi", 128, 128, {}, Gear});
    out.push_back({"sheZhi_YinYue", 128, 128, {}, [](Painter& p) { SettingIcon(p, Note, false); }});
    out.push_back({"sheZhi_YinYueJinZhi", 128, 128, {}, [](Painter& p) { SettingIcon(p, Note, true); }});
    // Speaker takes a second argument, so a lambda adapts it to the sign's signature; Note fits as
    // it is.
    out.push_back({"sheZhi_LaBa", 128, 128, {}, [](Painter& p) { SettingIcon(p, [](Painter& q) { Speaker(q, true); }, false); }});
    out.push_back({"sheZhi_LaBaJinZhi", 128, 128, {},
                   [](Painter& p) { SettingIcon(p, [](Painter& q) { Speaker(q, false); }, true); }});
    AddSymbols(out);
}

}  // namespace art
