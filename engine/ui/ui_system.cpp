// The UI system: screen mapping, widget and target registries, draw order and hit testing.
#include <algorithm>

#include "engine/core/instances.h"
#include "engine/input/input.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"

namespace eng {
namespace {

// Each frame AfterLate refreshes the screen mapping before Draw rebuilds the canvas, so a new
// window size counts in the same frame. Draw has Collect lay out, cull and sort the registered
// widgets, then fills them in that order between the letterbox bars and the full-screen cover.
// Raycast ranks targets by the same kind of keys (panel depth, widget depth, order), so touches
// follow the draw order. The conversions between UI units and pixels all rest on area_ and scale_,
// which UpdateScreen sets.
bool Intersects(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// A turned widget gets its upright bounding box, so culling may keep one that only comes near the
// clip but won't drop one that reaches into it.
Rect BoundsOf(const Vec2 c[4]) {
    Vec2 mn = c[0], mx = c[0];
    for (int i = 1; i < 4; ++i) {
        mn = glm::min(mn, c[i]);
        mx = glm::max(mx, c[i]);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool InClip(const UIPanel* p, const Vec2& pt) { return !p || p->IsVisible(pt); }
}  // namespace

UISystem::UISystem(Engine& e) : engine_(e) {
    widgets_.reserve(512);
    targets_.reserve(128);
    items_.reserve(512);
    drawList_.reserve(512);
    engine_.AddSystem(this);
    Instances<UISystem>::Add(this);
    // Measured here so the conversions have a real scale_ before the first frame.
    UpdateScreen();
    Canvas2D::SetCurrent(&canvas_);
}

UISystem::~UISystem() {
    engine_.RemoveSystem(this);
    // Leaves the list before Current() is asked below, so the canvas can't be handed back to the
    // system being destroyed.
    Instances<UISystem>::Remove(this);
    if (Canvas2D::Current() == &canvas_) {
        UISystem* next = Instances<UISystem>::Current();
        Canvas2D::SetCurrent(next ? &next->canvas_ : nullptr);
    }
}

UISystem* UISystem::Current() { return Instances<UISystem>::Current(); }

void UISystem::SetAtlas(std::shared_ptr<Atlas> atlas) {
    atlas_ = std::move(atlas);
    // Dropped, or the next atlas() call would replace the atlas just set.
    pendingAtlas_ = nullptr;
}

void UISystem::SetAtlas(std::function<std::shared_ptr<Atlas>()> pending) {
    atlas_ = nullptr;
    pendingAtlas_ = std::move(pending);
}

// Runs a pending loader on the first call and then forgets it, so it isn't called again even if it
// gave null.
const Atlas* UISystem::atlas() const {
    if (pendingAtlas_) {
        atlas_ = pendingAtlas_();
        pendingAtlas_ = nullptr;
    }
    return atlas_.get();
}

void UISystem::UpdateScreen() {
    // At least one pixel each way, so scale_ can't become zero and ScreenToUI can divide by it.
    int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
    bool changed = screenW_ != 0 && (w != screenW_ || h != screenH_);
    screenW_ = w;
    screenH_ = h;
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Caps the width and centres it: on a 2000 x 1000 screen with maxAspect 1.5 the area is 1500
    // wide and starts at x 250. With manualHeight 500 the scale is 2, so UI point (10, 0) lands at
    // x 1020.
    float areaW = std::min(fw, fh * maxAspect);
    area_ = {(fw - areaW) * 0.5f, 0.0f, areaW, fh};
    scale_ = fh / static_cast<float>(std::max(1, manualHeight));
    // Called after area_ and scale_ are set, so a handler already reads the new mapping. The first
    // measurement doesn't count as a resize.
    if (changed && UICamera::onScreenResize) UICamera::onScreenResize();
}

Vec2 UISystem::UIToScreen(const Vec2& p) const {
    return Vec2(area_.x + area_.w * 0.5f, area_.y + area_.h * 0.5f) + p * scale_;
}

Vec2 UISystem::ScreenToUI(const Vec2& p) const {
    return (p - Vec2(area_.x + area_.w * 0.5f, area_.y + area_.h * 0.5f)) / scale_;
}

// The same mapping as UIToScreen in matrix form; change both together or drawing and point
// conversion drift apart.
Mat4 UISystem::screenMatrix() const {
    Mat4 m(1.0f);
    m[0][0] = scale_;
    m[1][1] = scale_;
    m[3][0] = area_.x + area_.w * 0.5f;
    m[3][1] = area_.y + area_.h * 0.5f;
    return m;
}

void UISystem::Collect() {
    items_.clear();
    for (UIWidget* w : widgets_) {
        // Layout comes before the tests below, because they read its results and a widget skipped
        // this frame still keeps its layout current.
        w->UpdateLayout();
        if (w->finalAlpha() <= 0.001f) continue;
        const UIPanel* p = w->panel();
        Rect clip = p ? p->ScreenClip() : Rect{};
        // An all-zero rect stands for no clipping.
        if (clip.w > 0.0f || clip.h > 0.0f) {
            Vec2 c[4];
            w->ScreenCorners(c);
            if (!Intersects(BoundsOf(c), clip)) continue;
        }
        w->drawnStamp_ = drawStamp_;
        items_.push_back({p ? p->depth : 0, w->depth, w->order_, w, clip});
    }
    // std::sort isn't stable, so the order number settles equal depths and keeps overlapping
    // widgets from swapping between frames.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
    drawList_.clear();
    for (const Item& it : items_) drawList_.push_back(it.widget);
}

void UISystem::Draw() {
    canvas_.Clear();
    if (drawLetterbox && area_.x > 0.0f) {
        float fh = static_cast<float>(screenH_), right = area_.x + area_.w;
        for (Rect r : {Rect{0, 0, area_.x, fh}, Rect{right, 0, static_cast<float>(screenW_) - right, fh}}) {
            Quad2D q;
            q.pos[0] = {r.x, r.y};
            q.pos[1] = {r.x + r.w, r.y};
            q.pos[2] = {r.x + r.w, r.y + r.h};
            q.pos[3] = {r.x, r.y + r.h};
            q.color = Vec4(0, 0, 0, 1);
            canvas_.Add(q);
        }
    }
    // Raised before Collect, so the widgets it stamps carry this frame's number and culled ones
    // keep an older one.
    ++drawStamp_;
    Collect();
    const Mat4 screen = screenMatrix();
    UIDrawContext ctx;
    ctx.canvas = &canvas_;
    ctx.atlas = atlas();
    ctx.pixelScale = scale_;
    for (const Item& it : items_) {
        UIWidget* w = it.widget;
        ctx.toScreen = screen * w->transform().localToWorldMatrix();
        ctx.color = w->color * w->tint;
        // finalAlpha fades only the w component; the colour channels are not multiplied by it.
        ctx.color.w = w->color.w * w->tint.w * w->finalAlpha();
        ctx.clip = it.clip;
        w->Fill(ctx);
    }
    // Added last and sized to the whole screen, so it lies over the widgets and the letterbox bars
    // alike.
    if (screenCover > 0.0f) {
        float fw = static_cast<float>(screenW_), fh = static_cast<float>(screenH_);
        Quad2D q;
        q.pos[0] = {0.0f, 0.0f};
        q.pos[1] = {fw, 0.0f};
        q.pos[2] = {fw, fh};
        q.pos[3] = {0.0f, fh};
        q.color = Vec4(0.0f, 0.0f, 0.0f, std::min(screenCover, 1.0f));
        canvas_.Add(q);
    }
}

void UISystem::AfterLate() {
    UpdateScreen();
    Draw();
}

UIEventTarget* UISystem::Raycast(const Vec2& pt, uint32_t mask) const {
    UIEventTarget* best = nullptr;
    int bestPanel = 0, bestDepth = 0;
    uint64_t bestOrder = 0;
    for (UIEventTarget* t : targets_) {
        int layer = t->gameObject().layer();
        // Layers outside 0 to 31 have no mask bit and skip the filter; shifting by them would be
        // undefined.
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
        if (!t->HitTest(pt)) continue;
        UIWidget* w = t->widget();
        // A target without a widget takes the nearest panel above it and competes at depth 0.
        const UIPanel* p = w ? w->panel() : t->gameObject().GetComponentInParent<UIPanel>();
        if (!InClip(p, pt)) continue;
        int pd = p ? p->depth : 0, d = w ? w->depth : 0;
        uint64_t o = w ? w->order_ : t->order_;
        bool above = !best || pd > bestPanel || (pd == bestPanel && (d > bestDepth || (d == bestDepth && o > bestOrder)));
        if (above) {
            best = t;
            bestPanel = pd;
            bestDepth = d;
            bestOrder = o;
        }
    }
    return best;
}

}  // namespace eng
