// Widgets: alpha down the tree, rectangles and pivots, sprites (simple, sliced, filled) and
// textures turned into canvas quads.
#include <algorithm>
#include <cmath>

#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_local.h"

namespace eng {

// Alpha is the product over the rects on an object and its parents; this version walks the tree on
// each call, while UIWidget caches the chain. Enabled widgets register with the UI system, whose
// draw pass calls Fill. There a sprite looks up its atlas entry, takes its pivoted local rectangle
// and cuts it by type, and the pieces reach the canvas through EmitQuad, which applies the
// context's matrix, colour and clip. Local y runs up while uv0 is the image's top-left, so the
// helpers flip v.
float UIRect::finalAlpha() const {
    float a = 1.0f;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* r = dynamic_cast<const UIRect*>(c.get())) a *= r->alpha;
    return a;
}

void UIWidget::OnEnable() {
    if (UISystem* ui = UISystem::Current()) {
        // A fresh number on each enable puts a re-enabled widget above others of equal panel and
        // widget depth.
        order_ = ++ui->nextOrder_;
        ui->widgets_.push_back(this);
    }
}

void UIWidget::OnDisable() {
    if (UISystem* ui = UISystem::Current()) {
        auto& v = ui->widgets_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

Vec4 UIWidget::localRect() const { return ui::PivotRect(pivot, static_cast<float>(width), static_cast<float>(height)); }

void UIWidget::FindAbove() const {
    // The chain and panel are rebuilt only when the tree epoch has moved, so a change among the
    // parents has to move it to be seen here.
    if (aboveEpoch_ == Transform::treeEpoch()) return;
    aboveEpoch_ = Transform::treeEpoch();
    above_.clear();
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* r = dynamic_cast<const UIRect*>(c.get())) above_.push_back(r);
    panel_ = gameObject().GetComponentInParent<UIPanel>();
}

UIPanel* UIWidget::panel() const {
    FindAbove();
    return panel_;
}

float UIWidget::finalAlpha() const {
    FindAbove();
    float a = 1.0f;
    // Only the chain is cached; alphas are read afresh, so a fade shows without a rebuild.
    for (const UIRect* r : above_) a *= r->alpha;
    return a;
}

void UIWidget::ScreenCorners(Vec2 out[4]) const { ui::RectToScreen(transform(), localRect(), out); }

namespace ui {

// Places the rectangle so that the pivot sits at the local origin; the enum must stay in row
// order, three to a row. Value 5 is column 2, row 1, so 100 x 40 gives (-100, -20, 0, 20).
Vec4 PivotRect(UIPivot p, float w, float h) {
    int i = static_cast<int>(p);
    int col = i % 3, row = i / 3;  // col 0 left .. 2 right; row 0 top .. 2 bottom
    float l = col == 0 ? 0.0f : col == 1 ? -w * 0.5f : -w;
    float b = row == 2 ? 0.0f : row == 1 ? -h * 0.5f : -h;
    return {l, b, l + w, b + h};
}

Mat4 ScreenMatrix() {
    if (UISystem* ui = UISystem::Current()) return ui->screenMatrix();
    // With no UI system, one unit is one pixel around a fixed origin.
    Mat4 m(1.0f);
    m[3][0] = 360.0f;
    m[3][1] = 640.0f;
    return m;
}

// Corners come out bottom-left, bottom-right, top-right, top-left, and keep any rotation, so they
// need not form an upright box.
void RectToScreen(const Transform& t, const Vec4& r, Vec2 out[4]) {
    Mat4 m = ScreenMatrix() * t.localToWorldMatrix();
    const Vec2 local[4] = {{r.x, r.y}, {r.z, r.y}, {r.z, r.w}, {r.x, r.w}};
    for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0.0f, 1.0f));
}

void EmitQuad(const UIDrawContext& ctx, const Texture* tex, const Vec2 pos[4], const Vec2 uv[4]) {
    Quad2D q;
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = Vec2(ctx.toScreen * Vec4(pos[i], 0.0f, 1.0f));
        q.uv[i] = uv[i];
    }
    q.color = ctx.color;
    q.texture = tex;
    q.clip = ctx.clip;
    ctx.canvas->Add(q);
}

// Maps local points of `rect` (l, b, r, t) onto the sub-image uv0 (top-left) .. uv1.
Vec2 MapUV(const Vec4& rect, Vec2 uv0, Vec2 uv1, Vec2 p) {
    // A rectangle with no width or height maps to the uv0 side instead of dividing by zero.
    float fx = rect.z > rect.x ? (p.x - rect.x) / (rect.z - rect.x) : 0.0f;
    float fy = rect.w > rect.y ? (rect.w - p.y) / (rect.w - rect.y) : 0.0f;
    return {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
}

void EmitRect(const UIDrawContext& ctx, const Texture* tex, const Vec4& r, Vec2 uv0, Vec2 uv1) {
    const Vec2 pos[4] = {{r.x, r.y}, {r.z, r.y}, {r.z, r.w}, {r.x, r.w}};
    // The two bottom corners take uv1.y because v grows downwards in the image.
    const Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    EmitQuad(ctx, tex, pos, uv);
}

}  // namespace ui

// ---- sprites ----

const AtlasSprite* UISprite::sprite() const {
    UISystem* ui = UISystem::Current();
    const Atlas* atlas = ui ? ui->atlas() : nullptr;
    if (!atlas) return nullptr;
    // The name is searched again only when it or the atlas changes; whatever Find gave is kept
    // until then.
    if (atlas != cachedAtlas_ || spriteName != cachedName_) {
        cachedAtlas_ = atlas;
        cachedName_ = spriteName;
        cached_ = atlas->Find(spriteName);
    }
    return cached_;
}

void UISprite::MakePixelPerfect() {
    if (const AtlasSprite* s = sprite()) {
        width = s->width;
        height = s->height;
    }
}

namespace {

void FillSliced(const UIDrawContext& ctx, const Texture* tex, const AtlasSprite& s, const Vec4& r) {
    // Borders keep their size in local units; a widget smaller than both borders squeezes them.
    Vec4 b = s.border;
    float w = r.z - r.x, h = r.w - r.y;
    // Shrinks both borders by one factor when they don't fit: 20 + 20 in a width of 30 gives 0.75,
    // so each is 15 wide and the middle column vanishes.
    float sx = b.x + b.z > w && b.x + b.z > 0 ? w / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > h && b.y + b.w > 0 ? h / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x * sx, r.z - b.z * sx, r.z};
    const float ys[4] = {r.y, r.y + b.y * sy, r.w - b.w * sy, r.w};
    // Image span per sprite pixel. The cuts below use the unsqueezed borders, so a squeezed border
    // still shows its whole strip of the image.
    float du = (s.uv1.x - s.uv0.x) / static_cast<float>(std::max(1, s.width));
    float dv = (s.uv1.y - s.uv0.y) / static_cast<float>(std::max(1, s.height));
    const float us[4] = {s.uv0.x, s.uv0.x + b.x * du, s.uv1.x - b.z * du, s.uv1.x};
    const float vs[4] = {s.uv1.y, s.uv1.y - b.y * dv, s.uv0.y + b.w * dv, s.uv0.y};  // bottom up
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area, as happens with a zero border or a squeezed-out middle.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            ui::EmitRect(ctx, tex, {xs[i], ys[j], xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]});
        }
}

void FillBar(const UIDrawContext& ctx, const Texture* tex, const AtlasSprite& s, Vec4 r, bool horizontal,
             bool invert, float amount) {
    Vec4 full = r;
    if (horizontal) {
        float cut = (r.z - r.x) * amount;
        // The bar stays attached to the left or bottom edge, or with invert to the right or top
        // edge.
        if (invert) r.x = r.z - cut; else r.z = r.x + cut;
    } else {
        float cut = (r.w - r.y) * amount;
        if (invert) r.y = r.w - cut; else r.w = r.y + cut;
    }
    // Mapped against the full rectangle, so the image is cut off and not squashed: an amount of
    // 0.25 shows a quarter of it.
    Vec2 uv0 = ui::MapUV(full, s.uv0, s.uv1, {r.x, r.w}), uv1 = ui::MapUV(full, s.uv0, s.uv1, {r.z, r.y});
    ui::EmitRect(ctx, tex, r, uv0, uv1);
}

// Point where the ray from the centre at `deg` (clockwise from twelve o'clock) leaves the rect.
Vec2 EdgePoint(Vec2 c, float hw, float hh, float deg) {
    float a = glm::radians(deg);
    // Sine for x and cosine for y make 0 degrees point up and 90 point right.
    Vec2 d(std::sin(a), std::cos(a));
    // A ray parallel to a side never meets it, so the huge distance lets the other side win. With
    // hw 50 and hh 20, 90 degrees leaves at 50, the middle of the right edge.
    float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

void FillRadial(const UIDrawContext& ctx, const Texture* tex, const AtlasSprite& s, const Vec4& r, bool invert,
                float amount) {
    Vec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    float hw = (r.z - r.x) * 0.5f, hh = (r.w - r.y) * 0.5f;
    // Angle from twelve o'clock to the top-right corner: 45 degrees for a square, more for a wide
    // rectangle.
    float phi = glm::degrees(std::atan2(hw, hh));
    // Inverted, the sweep ends at twelve and grows anticlockwise: an amount of 0.25 covers 270 to
    // 360.
    float a0 = invert ? 360.0f * (1.0f - amount) : 0.0f, a1 = invert ? 360.0f : 360.0f * amount;
    const Vec2 corners[4] = {{r.z, r.w}, {r.z, r.y}, {r.x, r.y}, {r.x, r.w}};
    for (int k = 0; k < 4; ++k) {
        // Cuts the sweep to this quarter turn. An amount of 0.4 ends at 144, giving pieces 0 to 90
        // and 90 to 144 and nothing for the last two quarters.
        float q0 = 90.0f * static_cast<float>(k), s0 = std::max(a0, q0), e0 = std::min(a1, q0 + 90.0f);
        if (e0 - s0 <= 1e-4f) continue;
        // Corners mirror from one quarter to the next, so odd quarters measure from their far
        // side: the bottom-right one lies at 180 - phi.
        float cornerDeg = q0 + (k % 2 == 0 ? phi : 90.0f - phi);
        Vec2 ps = EdgePoint(c, hw, hh, s0), pe = EdgePoint(c, hw, hh, e0);
        // If the piece doesn't pass its corner, this point doubles the start and the quad becomes
        // a triangle.
        Vec2 mid = s0 < cornerDeg && cornerDeg < e0 ? corners[k] : ps;
        const Vec2 pos[4] = {c, pe, mid, ps};  // anticlockwise on screen, like every quad
        Vec2 uv[4];
        for (int i = 0; i < 4; ++i) uv[i] = ui::MapUV(r, s.uv0, s.uv1, pos[i]);
        ui::EmitQuad(ctx, tex, pos, uv);
    }
}

}  // namespace

void UISprite::Fill(const UIDrawContext& ctx) {
    const AtlasSprite* s = sprite();
    if (!s || !ctx.atlas) return;
    const Texture* tex = &ctx.atlas->texture();
    Vec4 r = localRect();
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (type) {
        case UISpriteType::Simple: ui::EmitRect(ctx, tex, r, s->uv0, s->uv1); break;
        case UISpriteType::Sliced: FillSliced(ctx, tex, *s, r); break;
        case UISpriteType::Filled:
            // Only the filled type reads the amount; simple and sliced sprites draw whole whatever
            // it is.
            if (amount <= 0.0f) return;
            if (fillDirection == UIFillDirection::Radial360)
                FillRadial(ctx, tex, *s, r, invert, amount);
            else
                FillBar(ctx, tex, *s, r, fillDirection == UIFillDirection::Horizontal, invert, amount);
            break;
    }
}

void UITexture::Fill(const UIDrawContext& ctx) {
    // uvRect holds two corners, top-left then bottom-right, not a corner and a size.
    ui::EmitRect(ctx, mainTexture, localRect(), {uvRect.x, uvRect.y}, {uvRect.z, uvRect.w});
}

}  // namespace eng
