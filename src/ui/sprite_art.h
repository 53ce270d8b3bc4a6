// The game's sprite atlas, drawn in code at start-up: one icon per sprite name the game's
// windows use, plus the plain interface pieces (panels, buttons, stars, arrows) for layouts.
//
//   auto atlas = BuildSpriteAtlas();      // about 70 sprites in one texture
//   uiSystem.SetAtlas(atlas);
//   DumpAtlasPng("/tmp/atlas.png");       // to look at the art
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/atlas.h"

// Draws every sprite and packs the atlas (cached: later calls return the same atlas).
std::shared_ptr<eng::Atlas> BuildSpriteAtlas();
// Writes the atlas texture as a PNG; false when it cannot be written.
bool DumpAtlasPng(const std::string& path);

// The drawing kit shared by the art files.
namespace art {

using eng::Image;
using eng::Paint;
using eng::Painter;
using eng::Vec2;
using eng::Vec4;

// One sprite to draw: its name, its nine-slice border and the code that draws it.
struct SpriteDef {
    std::string name;
    int width = 128, height = 128;
    Vec4 border{0.0f};
    std::function<void(Painter&)> draw;
    bool outline = true;  // a dark rim so the icon reads on any background
};

// Colour from "#rrggbb" or "#rrggbbaa".
Vec4 C(std::string_view hex);
// A vertical gradient between two colours over [y0, y1].
Paint VGrad(float y0, const char* top, float y1, const char* bottom);
// Points of a star (rotation in degrees; -90 puts a tip at the top).
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int tips = 5, float rotation = -90.0f);
// A regular polygon or a circle approximated by n points.
std::vector<Vec2> CirclePoints(Vec2 c, Vec2 radii, int n, float startDeg = 0.0f);
// Draws digits and the signs "x", "+", "K" as strokes inside a box of the given height, centred
// at `c`: white with a dark edge so they read on any badge.
void StrokeText(Painter& p, std::string_view text, Vec2 c, float height, float stroke,
                const Vec4& fill = Vec4(1.0f), const Vec4& edge = Vec4(0.16f, 0.1f, 0.2f, 1.0f));
// A shine: a soft white ellipse near the top of a shape.
void Shine(Painter& p, Vec2 c, Vec2 radii, float alpha = 0.45f);
// A round badge with a rim.
void Badge(Painter& p, Vec2 c, float r, const char* light, const char* dark);
// A jigsaw piece: a body with a knob on top and right and a socket on the left.
void PuzzlePiece(Painter& p, Vec2 min, Vec2 max, const Paint& fill);

// A plane seen from above, nose up, about 90 x 80 units times `s` around `c`.
void Plane(Painter& p, Vec2 c, float s, const Paint& body, const Paint& wing);

// The definitions of each group of sprites.
void AddItemSprites(std::vector<SpriteDef>& out);       // boosts, head starts, pieces, currency
void AddProgressSprites(std::vector<SpriteDef>& out);   // chests, piece cards, boards, level up
void AddInterfaceSprites(std::vector<SpriteDef>& out);  // buttons, panels, settings, symbols
void AddTutorialSprites(std::vector<SpriteDef>& out);   // the lessons' hand and fire button

}  // namespace art
