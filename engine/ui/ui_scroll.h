// A scroll view: drags the content of a clipped UIPanel with the finger, glides on after a
// fling, and springs back when pulled past an end. Works on the real clock, so lists scroll
// while the game clock stands still (menus over a paused run).
//
//   GameObject* list = ...;                          // has a UIPanel with clipping on
//   auto* sv = list->AddComponent<eng::UIScrollView>();
//   sv->movement = eng::UIScrollMovement::Vertical;
//   // items are children of `list`; buttons among them still click on a tap
//   sv->SetDragAmount(0.0f, 1.0f);                   // show the bottom end
//   sv->ScrollTo(item->transform().localPosition(), 0.3f);
//
// Scrolling moves the panel's object one way and its clipOffset the other, so the clip stays
// where it is on screen and the content slides under it. The view offset (the clipOffset) is
// kept between the ends worked out from the content's bounds: every widget below the panel.
// A finger that presses on an item (or on a gap between items, inside the clip) and travels
// more than the UI camera's touchClickThreshold takes the list: the button under it lets go
// (OnPress false, no click) and the content follows the finger from there on.
#pragma once

#include "engine/ui/ui.h"

namespace eng {

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted };

class UIScrollView : public Component {
public:
    UIScrollMovement movement = UIScrollMovement::Vertical;
    bool momentum = true;             // glide on after a fling
    bool restrictWithinPanel = true;  // spring back to the ends; off: the content can be left anywhere
    float dragOutsideFactor = 0.3f;   // share of the finger's travel the content follows past an end
    float momentumDamping = 4.0f;     // per second: the glide speed falls to 1/e in 1/damping seconds
    float springStrength = 13.0f;     // per second: how fast the content returns to an end
    float maxSpeed = 6000.0f;         // panel units per second a fling starts at, at most

    EventList<> onDragStarted;
    EventList<> onDragFinished;
    EventList<> onStoppedMoving;  // the glide, spring or ScrollTo came to rest

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The panel on this object (null: the scroll view does nothing).
    UIPanel* panel() const;
    // The content's extent (left, bottom, right, top) in the panel's own units; recomputed
    // after InvalidateBounds or when the content was built or changed size.
    Vec4 contentBounds();
    void InvalidateBounds() { boundsValid_ = false; }
    // The view offset's range on each axis, from the content bounds and the clip: min x, min y,
    // max x, max y. Content smaller than the clip keeps its top-left corner in view.
    Vec4 offsetRange();

    // Where the view stands, 0 to 1 on each axis: x 0 shows the left end and 1 the right end;
    // y 0 the top end and 1 the bottom end.
    Vec2 dragAmount();
    // Moves the view there at once (clamped to 0..1); axes the view does not move are kept.
    void SetDragAmount(float x, float y);
    // Moves the content by `delta` panel units (positive y: the content goes up) at once.
    void MoveRelative(const Vec2& delta);
    // Brings a point of the content (panel units) to the middle of the clip, within the ends,
    // over `duration` real seconds (0: at once).
    void ScrollTo(const Vec2& point, float duration = 0.0f);
    // The same for an object below the panel.
    void CenterOn(const Transform& t, float duration = 0.0f);
    // Ends a glide, spring or ScrollTo where the content now is.
    void StopMoving();
    // Brings an offset that lies past an end back inside: at once, or with the spring.
    void RestrictWithinBounds(bool instant);

    Vec2 viewOffset() const;
    Vec2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    // Dragged, gliding, springing or running a ScrollTo.
    bool isMoving() const { return dragging_ || gliding_ || springing_ || tweening_; }

    // Touch routing: the UI system hands a finger's drag to the scroll view with these.
    void BeginDrag();
    void Drag(const Vec2& screenDelta);  // screen pixels, y up
    void EndDrag();

private:
    void SetOffset(Vec2 o);
    Vec2 Clamp(Vec2 o);
    bool Outside(const Vec2& o);
    Vec2 Movable() const;  // 1 on the axes the view moves, 0 on the other
    void Stopped();
    double Now() const;

    struct Sample {
        double time;
        float dt;
        Vec2 delta;  // offset change
    };
    Sample samples_[8]{};
    int sampleCount_ = 0, sampleNext_ = 0;
    Vec2 velocity_{0.0f};
    Vec4 bounds_{0.0f};
    bool boundsValid_ = false;
    bool dragging_ = false, gliding_ = false, springing_ = false, tweening_ = false;
    Vec2 tweenFrom_{0.0f}, tweenTo_{0.0f};
    double tweenStart_ = 0.0;
    float tweenDuration_ = 0.0f;
};

}  // namespace eng
