// Drawing patterns top-down into a PNG.
#include "src/track/pattern_draw.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <random>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {
// Paints a stretch of track, seen from above, into an RGB byte buffer, and picks the segments of a
// level to paint. Canvas clips and writes pixels, Layout turns a world x and z into a pixel in one
// of several side-by-side columns, and DrawItem chooses a shape from an item's name and volumes.
// DrawTrack sizes the canvas from the segments, then paints road, ruler, segments with their items
// and the legend in that order, so later layers cover earlier ones. Segments from LevelSegments
// point into the pattern library, which therefore has to outlive them.
struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBack{34, 36, 40}, kRoad{62, 64, 70}, kLaneLine{110, 112, 118}, kText{230, 230, 230},
    kRuler{150, 150, 150}, kJumpOver{245, 150, 40}, kRoll{80, 190, 255}, kWall{220, 60, 55}, kCar{170, 100, 230},
    kMissile{255, 70, 200}, kDog{175, 120, 70}, kCoin{255, 220, 40}, kArc{255, 245, 150}, kBoost{70, 215, 90},
    kRamp{40, 200, 180}, kTarget{250, 250, 250}, kRoof{150, 150, 160}, kSegment{200, 200, 90};

// Both scales are pixels per world unit, and sideways is stretched more: a lane 1.8 wide takes
// about 61 pixels, 1.8 along the track about 7.
constexpr float kPxPerZ = 4.0f;
constexpr float kPxPerX = 34.0f;
constexpr float kHalfRoad = 3.0f;
constexpr int kRulerW = 46, kColGap = 18, kHeader = 40, kFooter = 16, kLegendW = 360;

// Rows run top to bottom with three bytes per pixel and no padding, the layout WritePng relies on.
// Every shape ends in Set, which clips, so shapes may hang over the edge.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h * 3), 0) {
        Fill(0, 0, w, h, kBack);
    }
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        size_t i = static_cast<size_t>((y * w_ + x) * 3);
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
    }
    // The far edges x1 and y1 are left out, so Fill(0, 0, 16, 12) covers 16 by 12 pixels. Corners
    // may come in either order.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, Rgb c) {
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        Fill(x0, y0, x1, y0 + 1, c);
        Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c);
        Fill(x1 - 1, y0, x1, y1, c);
    }
    void Line(float x0, float y0, float x1, float y1, Rgb c, int dash = 0) {
        // Stepping along the longer axis keeps samples less than a pixel apart, so the line has no
        // holes; the added 1 keeps n above zero for a line of no length. With dash 4, steps 0 to 3
        // are painted and 4 to 7 skipped.
        int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i) {
            if (dash > 0 && (i / dash) % 2) continue;
            float t = static_cast<float>(i) / static_cast<float>(n);
            Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    void Disc(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x)
                if ((static_cast<float>(x) - cx) * (static_cast<float>(x) - cx) +
                        (static_cast<float>(y) - cy) * (static_cast<float>(y) - cy) <=
                    r * r)
                    Set(x, y, c);
    }
    void Ring(float cx, float cy, float r, Rgb c) {
        for (int a = 0; a < 64; ++a) {
            float t = static_cast<float>(a) / 64.0f * 6.2831853f;
            Set(static_cast<int>(std::lround(cx + r * std::cos(t))), static_cast<int>(std::lround(cy + r * std::sin(t))), c);
        }
    }
    void Diamond(float cx, float cy, float r, Rgb c) {
        for (int dy = static_cast<int>(-r); dy <= static_cast<int>(r); ++dy) {
            int half = static_cast<int>(r) - std::abs(dy);
            Fill(static_cast<int>(cx) - half, static_cast<int>(cy) + dy, static_cast<int>(cx) + half + 1,
                 static_cast<int>(cy) + dy + 1, c);
        }
    }
    // A triangle pointing up (toward +z): a ramp.
    void Ramp(float cx, float yBottom, float halfW, float h, Rgb c) {
        for (int dy = 0; dy < static_cast<int>(h); ++dy) {
            float half = halfW * (1.0f - static_cast<float>(dy) / h);
            Fill(static_cast<int>(cx - half), static_cast<int>(yBottom) - dy - 1, static_cast<int>(cx + half) + 1,
                 static_cast<int>(yBottom) - dy, c);
        }
    }
    // Text at (x, y) top-left, `scale` pixels per font unit.
    void Text(float x, float y, const std::string& s, Rgb c, int scale = 2) {
        // The font call writes 64 bytes per quad, so this holds 937 quads and longer text is cut.
        // Being static, the buffer is shared between calls, so text has to be drawn from one
        // thread at a time.
        static char buf[60000];
        std::string copy = s;
        int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buf, sizeof buf);
        for (int q = 0; q < quads; ++q) {
            const float* v = reinterpret_cast<const float*>(buf + q * 64);
            // A vertex takes 16 bytes: x, y, z and a colour. Entries 0 and 1 are the top-left
            // corner, 8 and 9 the bottom-right one, two vertices further on.
            float qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];
            Fill(static_cast<int>(x + qx0 * static_cast<float>(scale)), static_cast<int>(y + qy0 * static_cast<float>(scale)),
                 static_cast<int>(x + qx1 * static_cast<float>(scale)), static_cast<int>(y + qy1 * static_cast<float>(scale)), c);
        }
    }
    static int TextWidth(const std::string& s, int scale = 2) {
        std::string copy = s;
        return stb_easy_font_width(copy.data()) * scale;
    }
    // Moves the pixels out, so it has to be the last call on a canvas: the size stays, but Set
    // would then write outside an empty buffer.
    Picture Take() { return Picture{w_, h_, std::move(px_)}; }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Where a world point lands in the picture: columns of `span` units, z upward.
struct Layout {
    float span;
    float z0;
    int columns;
    int colW() const { return kRulerW + static_cast<int>(2 * kHalfRoad * kPxPerX) + kColGap; }
    int colH() const { return static_cast<int>(span * kPxPerZ); }
    // Clamping puts points before the start in the first column and points past the end in the
    // last, where they run on beyond its edge. With z0 -3 and span 300, z 310 gives floor(313 /
    // 300) = 1.
    int Column(float z) const { return std::clamp(static_cast<int>(std::floor((z - z0) / span)), 0, columns - 1); }
    float X(int col, float x) const {
        return static_cast<float>(col * colW() + kRulerW) + (x + kHalfRoad) * kPxPerX;
    }
    // Pixel rows grow downward while z grows upward, hence the subtraction from the column's
    // bottom edge. In the same example z 310 lies 13 units into column 1, so y is 1240 - 13 * 4 =
    // 1188.
    float Y(int col, float z) const {
        return static_cast<float>(kHeader + colH()) - (z - z0 - static_cast<float>(col) * span) * kPxPerZ;
    }
};

enum class Look { JumpOver, Roll, Wall, Car, Missile, Dog, Roof };

// An item can carry several volumes, so the flags are gathered first and ranked afterwards. An
// item with both a jump-over volume and a roll obstacle is therefore shown as a slide-under, and
// Wall is what remains when nothing else matched.
Look LookOf(const ItemDef& s) {
    bool jumpOver = false, roll = false, car = false, missile = false;
    for (const VolumeDef& v : s.volumes) {
        jumpOver |= v.kind == VolumeKind::JumpOver;
        roll |= v.kind == VolumeKind::Obstacle && v.type == ObstacleType::Obstacle_Roll;
        car |= v.kind == VolumeKind::Obstacle && v.type == ObstacleType::Car;
        missile |= v.kind == VolumeKind::Obstacle && v.type == ObstacleType::Missile;
    }
    if (s.mover == MoverKind::Dog) return Look::Dog;
    if (missile) return Look::Missile;
    if (car) return Look::Car;
    if (roll) return Look::Roll;
    if (jumpOver) return Look::JumpOver;
    return Look::Wall;
}

Rgb ColourOf(Look l) {
    switch (l) {
        case Look::JumpOver: return kJumpOver;
        case Look::Roll: return kRoll;
        case Look::Wall: return kWall;
        case Look::Car: return kCar;
        case Look::Missile: return kMissile;
        case Look::Dog: return kDog;
        case Look::Roof: return kRoof;
    }
    return kWall;
}

Rgb Dim(Rgb c) { return {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)}; }

// Goes from special to general: pickups and targets by name, ramps by their trick volume, items
// without an obstacle as a small ring, and the rest as one box per obstacle volume. xf stretches
// the item's position but not the offsets or sizes of its volumes.
void DrawItem(Canvas& cv, const Layout& L, const ItemInfo& it, const ItemDef& def, float baseZ, float xf,
              const DrawOptions& opt) {
    const float x = it.position.x * xf, z = baseZ + it.position.z;
    const int col = L.Column(z);
    const float px = L.X(col, x), py = L.Y(col, z);
    switch (it.name) {
        case ItemName::Coin: cv.Disc(px, py, 3.0f, kCoin); return;
        case ItemName::CoinLine:
            // The slack keeps the last coin when rounding puts d a hair above extend: extend 6
            // gives coins at 0, 1.5, 3, 4.5 and 6. The column is looked up per coin, so a line can
            // continue in the next one.
            for (float d = 0.0f; d <= it.extend + 1e-3f; d += 1.5f) {
                int c = L.Column(z + d);
                cv.Disc(L.X(c, x), L.Y(c, z + d), 2.2f, kCoin);
            }
            return;
        case ItemName::CoinCurve: {
            // The arc grows with speed: at 9 it is 6.66 long and gets 14 coins 0.5 apart. From a
            // length of 9.5 the count stays at 20 and the spacing widens instead, so speed 20
            // gives 14.8 and about 0.78.
            float len = 0.37f * 2.0f * opt.speed;
            int n = std::min(20, static_cast<int>(len / 0.5f) + 1);
            float s = n == 20 ? len / 19.0f : 0.5f;
            for (int k = 0; k < n; ++k) {
                float zz = z + s * static_cast<float>(k);
                // t runs from 0 to 1, so the radius below goes from 1.5 to 3.5 at the middle and
                // back. A lone coin would divide by zero, hence the guard.
                float t = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
                int c = L.Column(zz);
                // Wider where the arc is higher, so the shape reads from above.
                cv.Disc(L.X(c, x), L.Y(c, zz), 1.5f + 2.0f * (4 * t - 4 * t * t), kArc);
            }
            cv.Line(px - 8, py, px + 8, py, kArc);
            return;
        }
        case ItemName::Boost: {
            cv.Diamond(px, py, 7.0f, kBoost);
            static const char* kKinds[] = {"?", "M", "D", "J", "F"};
            int k = std::clamp(static_cast<int>(it.extend), 0, 4);
            cv.Text(px - 3, py - 5, kKinds[k], kBack, 1);
            return;
        }
        case ItemName::Target:
            cv.Ring(px, py, 8.0f, kTarget);
            cv.Ring(px, py, 4.0f, kTarget);
            cv.Line(px - 10, py, px + 10, py, kTarget);
            cv.Line(px, py - 10, px, py + 10, kTarget);
            return;
        default: break;
    }
    bool ramp = false;
    for (const VolumeDef& v : def.volumes) ramp |= v.kind == VolumeKind::Trick;
    if (ramp) {
        cv.Ramp(px, py, 0.8f * kPxPerX, def.length * kPxPerZ + 6, kRamp);
        // Trick01 becomes T1 and the others count on from it, which relies on the trick names
        // following each other in the enum.
        cv.Text(px - 8, py - 16, fmt::format("T{}", static_cast<int>(it.name) - static_cast<int>(ItemName::Trick01) + 1), kBack, 1);
        return;
    }
    bool anyObstacle = false;
    for (const VolumeDef& v : def.volumes) anyObstacle |= v.kind == VolumeKind::Obstacle;
    if (!anyObstacle) {
        cv.Ring(px, py, 4.0f, kText);
        return;
    }
    // Roof props are told by their name range, ahead of their volumes, so a name inserted into the
    // enum between these two is drawn as one too.
    Look look = it.name >= ItemName::TiaoLou_GangGin && it.name <= ItemName::TiaoLou_ShouTuiChe ? Look::Roof : LookOf(def);
    Rgb c = ColourOf(look);
    int e = static_cast<int>(it.extend);
    bool moving = (look == Look::Car || look == Look::Missile) && (e == 1 || e == 2);
    float lead = 0.0f;
    if (moving) lead = look == Look::Car ? (e == 1 ? 20.0f : 30.0f) : (e == 1 ? 30.0f : 40.0f);
    for (const VolumeDef& v : def.volumes) {
        if (v.kind != VolumeKind::Obstacle) continue;
        float x0 = x + v.center.x - v.size.x * 0.5f, x1 = x + v.center.x + v.size.x * 0.5f;
        float z0 = z + v.center.z - v.size.z * 0.5f, z1 = z + v.center.z + v.size.z * 0.5f;
        // Both ends of the box use the column of its near edge. Looking them up separately would
        // put the corners of a box that crosses a column end into different columns.
        int c0 = L.Column(z0);
        // A thin item still gets a few pixels of depth.
        float y0 = L.Y(c0, z0), y1 = std::min(L.Y(c0, z1), y0 - 3.0f);
        cv.Fill(static_cast<int>(L.X(c0, x0)), static_cast<int>(y1), static_cast<int>(L.X(c0, x1)), static_cast<int>(y0), c);
        if (look == Look::Roll)  // slide-unders get a stripe to tell them from low walls
            for (float sx = L.X(c0, x0) + 2; sx < L.X(c0, x1); sx += 6)
                cv.Line(sx, y0, sx, y1, kBack);
        if (moving) {
            // The waiting spot (dashed outline) and the run-up drawn back to the meeting point.
            float wz0 = z0 + lead, wz1 = z1 + lead;
            int cw = L.Column(wz0);
            cv.Frame(static_cast<int>(L.X(cw, x0)), static_cast<int>(L.Y(cw, wz1)), static_cast<int>(L.X(cw, x1)),
                     static_cast<int>(L.Y(cw, wz0)), c);
            // Samples every 0.5 units but paints where the doubled z is a multiple of 3, so dots
            // come 1.5 units apart, as at 10.5, 12 and 13.5.
            for (float zz = z1; zz < wz0; zz += 0.5f) {
                int cc = L.Column(zz);
                if (static_cast<int>(zz * 2) % 3 == 0) cv.Set(static_cast<int>(L.X(cc, x)), static_cast<int>(L.Y(cc, zz)), c);
            }
            // Both strokes rise from a tip one unit beyond the box, which makes an arrowhead
            // pointing down, toward the runner.
            int ca = L.Column(z1 + 2.0f);
            float ax = L.X(ca, x), ay = L.Y(ca, z1 + 1.0f);
            cv.Line(ax, ay, ax - 6, ay - 8, c);
            cv.Line(ax, ay, ax + 6, ay - 8, c);
            cv.Text(L.X(cw, x1) + 2, L.Y(cw, wz1), e == 2 ? "fast" : "slow", c, 1);
        } else if (look == Look::Car || look == Look::Missile) {
            cv.Frame(static_cast<int>(L.X(c0, x0)), static_cast<int>(y1), static_cast<int>(L.X(c0, x1)), static_cast<int>(y0),
                     Dim(c));
        }
    }
    if (look == Look::Dog) {
        // It crosses toward +x once the runner is 0.5 to 2.5 s away.
        cv.Line(px, py, px + 1.0f * kPxPerX, py, kDog);
        cv.Line(px + 1.0f * kPxPerX, py, px + 1.0f * kPxPerX - 6, py - 4, kDog);
        cv.Line(px + 1.0f * kPxPerX, py, px + 1.0f * kPxPerX - 6, py + 4, kDog);
    }
}

// With y0 at 40, the title's 22, twelve entries of 20 and the final 8 put the last line at y 310.
// DrawTrack's minimum height of 330 leaves room for just that, so a further entry needs a larger
// minimum.
void Legend(Canvas& cv, int x0, int y0) {
    struct Entry {
        Rgb c;
        const char* text;
        int shape;  // 0 box, 1 disc, 2 diamond, 3 ramp, 4 ring
    };
    const Entry kEntries[] = {{kJumpOver, "jump over (barrier, fence, box)", 0},
                              {kRoll, "slide under (striped)", 0},
                              {kWall, "wall: change lane", 0},
                              {kCar, "vehicle (dashed = run-up)", 0},
                              {kMissile, "missile", 0},
                              {kDog, "dog, crosses to +x", 0},
                              {kRoof, "roof props", 0},
                              {kCoin, "coin / coin line", 1},
                              {kArc, "coin arc (jump path)", 1},
                              {kBoost, "boost (? = roll, M D J F)", 2},
                              {kRamp, "ramp (trick)", 3},
                              {kTarget, "shooting target", 4}};
    int y = y0;
    cv.Text(static_cast<float>(x0), static_cast<float>(y), "legend", kText);
    y += 22;
    for (const Entry& e : kEntries) {
        float cx = static_cast<float>(x0 + 8), cy = static_cast<float>(y + 6);
        switch (e.shape) {
            case 0: cv.Fill(x0, y, x0 + 16, y + 12, e.c); break;
            case 1: cv.Disc(cx, cy, 4, e.c); break;
            case 2: cv.Diamond(cx, cy, 6, e.c); break;
            case 3: cv.Ramp(cx, cy + 6, 8, 12, e.c); break;
            case 4: cv.Ring(cx, cy, 6, e.c); break;
        }
        cv.Text(static_cast<float>(x0 + 24), static_cast<float>(y), e.text, kText);
        y += 20;
    }
    cv.Text(static_cast<float>(x0), static_cast<float>(y + 8), "runner goes up; z marks every 10", kRuler, 1);
}
}  // namespace

bool Picture::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

Picture DrawTrack(const std::vector<DrawSegment>& segments, const ItemCatalog& cat, const DrawOptions& opt) {
    // The first segment has to be the earliest, since its start becomes the foot of the picture.
    // Without segments both ends are 0 and one bare column is drawn.
    float z0 = segments.empty() ? 0.0f : segments.front().startZ;
    float z1 = z0;
    for (const DrawSegment& s : segments) z1 = std::max(z1, s.startZ + s.length);
    // A track shorter than a column shrinks the column to fit, but not below 20 units, so an empty
    // track does not divide by zero below. columnSpan itself has to be positive.
    const float span = std::min(opt.columnSpan, std::max(z1 - z0, 20.0f));
    // The 1e-4 absorbs rounding: a track of exactly two spans could otherwise come out just above
    // 2 and get a third, empty column. 700 units at span 300 give 3.
    Layout L{span, z0, std::max(1, static_cast<int>(std::ceil((z1 - z0) / span - 1e-4f)))};
    const int w = std::max(L.columns * L.colW() + kLegendW, Canvas::TextWidth(opt.title) + 16),
              h = kHeader + L.colH() + kFooter;
    Canvas cv(w, std::max(h, 330));
    cv.Text(8, 10, opt.title, kText);
    for (int c = 0; c < L.columns; ++c) {
        float cz0 = z0 + static_cast<float>(c) * L.span, cz1 = std::min(z1, cz0 + L.span);
        int top = static_cast<int>(L.Y(c, cz1)), bottom = static_cast<int>(L.Y(c, cz0));
        // The road stops 0.3 short of the field on each side, from -2.7 to 2.7, which is three
        // lanes of 1.8 parted at -0.9 and 0.9.
        cv.Fill(static_cast<int>(L.X(c, -kHalfRoad + 0.3f)), top, static_cast<int>(L.X(c, kHalfRoad - 0.3f)), bottom, kRoad);
        for (float lx : {-0.9f, 0.9f})
            for (int y = top; y < bottom; y += 10) cv.Fill(static_cast<int>(L.X(c, lx)), y, static_cast<int>(L.X(c, lx)) + 1, y + 5, kLaneLine);
        // The column is passed as c and not looked up from z, so a mark right on a column's upper
        // end is drawn there and again at the foot of the next.
        for (float z = std::ceil(cz0 / 10.0f) * 10.0f; z <= cz1; z += 10.0f) {
            int y = static_cast<int>(L.Y(c, z));
            bool major = std::fmod(std::fabs(z), 50.0f) < 0.01f;
            cv.Fill(static_cast<int>(L.X(c, -kHalfRoad)) - (major ? 10 : 5), y, static_cast<int>(L.X(c, -kHalfRoad)), y + 1, kRuler);
            // Adding 0.0f turns negative zero into plain zero: for a track starting at -3,
            // ceil(-0.3) is -0 and would be labelled "-0".
            if (major) cv.Text(static_cast<float>(c * L.colW() + 2), static_cast<float>(y - 5), fmt::format("{:g}", z + 0.0f), kRuler, 1);
        }
    }
    for (const DrawSegment& s : segments) {
        int c = L.Column(s.startZ);
        float y = L.Y(c, s.startZ);
        cv.Line(L.X(c, -kHalfRoad), y, L.X(c, kHalfRoad), y, kSegment, 4);
        cv.Text(L.X(c, -kHalfRoad + 0.35f), y - 10, s.label, kSegment, 1);
        if (!s.pattern) continue;
        for (const ItemInfo& it : s.pattern->itemArray) DrawItem(cv, L, it, cat[it.name], s.startZ, s.xFactor, opt);
    }
    Legend(cv, L.columns * L.colW() + 6, kHeader);
    return cv.Take();
}

// One generator serves both the mode picks and the pattern picks, so the same arguments repeat the
// same track, and changing draws also shifts which patterns are picked. On failure out keeps what
// was added so far, at least the opening stretch.
bool LevelSegments(const PatternLibrary& lib, const LevelInfo& level, unsigned seed, int draws,
                   std::vector<DrawSegment>& out, std::string& error) {
    out.clear();
    std::mt19937 rng(seed);
    float z = -3.0f;
    out.push_back({nullptr, z, 35.0f, 1.0f, "opening (1000)"});
    z += 35.0f;
    std::vector<int> order;
    if (level.modes.empty()) {
        error = "the mode list is empty";
        return false;
    }
    if (level.level >= 1 && level.level <= 5) {
        order = level.modes;
    } else {
        int last = -1;
        for (int i = 0; i < draws; ++i) {
            if (level.modes.size() == 1) {
                order.push_back(level.modes.front());
                continue;
            }
            // Rejected picks are drawn again. The limit ends the search when no id can pass, as
            // with a list of just 110 and 120 at the start; that draw then adds nothing and the
            // order comes out shorter than draws.
            for (int tries = 0; tries < 1000; ++tries) {
                int m = level.modes[std::uniform_int_distribution<size_t>(0, level.modes.size() - 1)(rng)];
                if (m == last || ((m == 110 || m == 120) && last == -1)) continue;
                last = m;
                order.push_back(m);
                break;
            }
        }
    }
    for (int m : order) {
        DrawSegment seg;
        seg.startZ = z;
        seg.label = fmt::format("mode {}", m);
        if (m == 110) {
            seg.length = 56.8f;
            seg.label = "slope (110)";
        } else if (m == 120) {
            seg.length = 124.9f;
            seg.label = "tall building (120)";
        } else {
            auto refs = PatternsOfMode(lib, m);
            if (refs.empty()) {
                error = fmt::format("mode {} names no pattern", m);
                return false;
            }
            const PatternRef& r = refs[std::uniform_int_distribution<size_t>(0, refs.size() - 1)(rng)];
            seg.pattern = &ListOf(lib, r.list)[static_cast<size_t>(r.index)];
            seg.length = m == 100 ? 129.5f : seg.pattern->length;
            // Flight patterns are drawn on the ground lanes they are written in.
            seg.xFactor = 1.0f;
            if (XFactor(r.list) != 1.0f) seg.label += " (sky)";
            if (m == 100) seg.label = fmt::format("bridge {} (100)", r.index + 1);
            if (!seg.pattern->name.empty()) seg.label += " " + seg.pattern->name;
        }
        // Segments join without a gap: the opening runs from -3 to 32, so the first mode starts at
        // 32.
        z += seg.length;
        out.push_back(seg);
    }
    return true;
}
