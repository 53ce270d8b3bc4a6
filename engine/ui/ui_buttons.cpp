// The buttons a player can see, for tools that press them by name (scripted input, dumps).
#include <algorithm>

#include "engine/ui/ui.h"

namespace eng {
namespace {

// Takes the extremes over all four corners, so a rotated or mirrored box still gives a width and
// height of zero or more.
Rect CornerBounds(const Vec2 c[4]) {
    Vec2 mn = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    Vec2 mx = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Pairs a button with its sort keys; VisibleButtons drops the keys once the list is in order.
struct Ranked {
    UISystem::VisibleButton b;
    int panelDepth, depth;
    uint64_t order;
};

}  // namespace

UIEventTarget* UISystem::TargetUnder(const Vec2& p) const {
    if (cameras_.empty()) return nullptr;
    // CameraMask needs somewhere to put the click threshold; the value is not used here.
    float thr = 0.0f;
    return Raycast(p, CameraMask(&thr));
}

void UISystem::VisibleButtons(std::vector<VisibleButton>& out) const {
    out.clear();
    if (drawStamp_ == 0) return;
    std::vector<Ranked> found;
    for (UIEventTarget* t : targets_) {
        auto* b = dynamic_cast<UIButton*>(t);
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        UIWidget* own = b->widget();
        // The widget that decides whether the button was drawn: its own, else the tween target,
        // else one found below it.
        UIWidget* shown = own ? own : b->tweenTarget.get();
        if (!shown) shown = b->gameObject().GetComponentInChildren<UIWidget>();
        if (!shown || shown->drawnStamp_ != drawStamp_) continue;
        Vec2 c[4];
        b->ScreenCorners(c);
        Rect r = CornerBounds(c);
        const UIPanel* p = own ? own->panel() : b->gameObject().GetComponentInParent<UIPanel>();
        Rect clip = p ? p->ScreenClip() : Rect{};
        // A clip of zero size means no clipping. A button from x 90 to 110 under a clip ending at
        // x 100 is cut to 90 to 100.
        if (clip.w > 0.0f || clip.h > 0.0f) {
            float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
            float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
            if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) continue;  // clipped away
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        // Without a widget of its own the button ranks at depth 0, and by the order in which its
        // target was enabled.
        found.push_back({{b, r, b->isEnabled}, p ? p->depth : 0, own ? own->depth : 0, own ? own->order_ : t->order_});
    }
    // The order a touch sees them in, reversed: the last one is on top.
    std::sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
    for (const Ranked& r : found) out.push_back(r.b);
}

bool UISystem::LocateButton(const std::string& name, Vec2& centre, std::string& why) const {
    why.clear();
    std::vector<VisibleButton> all;
    VisibleButtons(all);
    // Walks from the top down, so among buttons sharing a name the topmost is taken.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->button->gameObject().name() != name) continue;
        // The rect is already cut by the clip, so its middle lies in the part that shows.
        centre = Vec2(it->rect.x + it->rect.w * 0.5f, it->rect.y + it->rect.h * 0.5f);
        // Found: a tap goes there. What it will meet is reported, as a finger would meet it.
        UIEventTarget* top = TargetUnder(centre);
        // A non-empty reason can go with a true result: the button is there, but a tap may not
        // work. Being disabled is reported ahead of being covered.
        if (!it->enabled) why = "the button is disabled";
        else if (!top) why = "no UI camera takes touches";
        else if (top != it->button) why = "it is covered by \"" + top->gameObject().name() + "\"";
        return true;
    }
    // Reached when no visible button matched; centre is left as the caller set it.
    bool exists = std::any_of(targets_.begin(), targets_.end(), [&](const UIEventTarget* t) {
        return t->gameObject().name() == name && dynamic_cast<const UIButton*>(t);
    });
    why = exists ? "the button is not on screen (not drawn, transparent or clipped away)"
                 : "no active button has that name";
    return false;
}

}  // namespace eng
