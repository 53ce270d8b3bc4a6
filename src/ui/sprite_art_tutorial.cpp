// Lesson sprites: the pointing hand that shows a swipe or a tap, and the drone's fire button.
#include "src/ui/sprite_art.h"

namespace art {

namespace {

// A hand with the index finger up, the fingertip at the top centre (where the touch is).
void Hand(Painter& p) {
    Paint skin = VGrad(8, "#fffaf0", 124, "#f2d2b0");
    p.FillRoundRect({52, 6}, {76, 74}, 12, skin);      // index finger
    p.FillRoundRect({34, 56}, {104, 122}, 20, skin);   // palm and folded fingers
    p.FillEllipse({30, 82}, {14, 22}, skin);           // thumb
    Paint crease = Paint::Solid(C("#d8a888"));
    p.Line({78, 66}, {78, 80}, 3, crease);
    p.Line({92, 68}, {92, 80}, 3, crease);
    p.FillRoundRect({56, 10}, {72, 24}, 6, Paint::Solid(C("#ffffff")));  // nail
}

void Crosshair(Painter& p) {
    Badge(p, {64, 64}, 58, "#ff7a5a", "#c0202a");
    Paint w = Paint::Solid(Vec4(1.0f));
    p.Ring({64, 64}, 24, 31, w);
    p.Line({64, 18}, {64, 44}, 7, w);
    p.Line({64, 84}, {64, 110}, 7, w);
    p.Line({18, 64}, {44, 64}, 7, w);
    p.Line({84, 64}, {110, 64}, 7, w);
    p.FillCircle({64, 64}, 6, w);
}

}  // namespace

void AddTutorialSprites(std::vector<SpriteDef>& out) {
    out.push_back({"hand", 128, 128, {}, Hand});
    out.push_back({"crosshair", 128, 128, {}, Crosshair});
}

}  // namespace art
