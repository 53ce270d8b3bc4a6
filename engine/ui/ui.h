// The UI widget toolkit: widgets on game objects (sprites from the atlas, labels, textures),
// buttons, panels with depth and clipping, tweens, the UI camera that routes touches, and the
// UI system that lays the 720 x 1280 reference space over the window and draws every frame.
//
//   eng::UISystem ui(engine);                        // after the InputSystem, before any widget
//   ui.SetAtlas(atlas);                              // the sprite atlas (engine/ui/atlas.h)
//   GameObject* root = GameObject::Create("UIRoot");
//   root->AddComponent<eng::UICamera>();             // touches reach buttons only with a camera
//   auto* bg = GameObject::Create("Bg", &root->transform())->AddComponent<eng::UISprite>();
//   bg->spriteName = "panel"; bg->type = eng::UISpriteType::Sliced; bg->width = 600; bg->height = 400;
//   auto* go = GameObject::Create("Play", &root->transform());
//   go->AddComponent<eng::UISprite>()->spriteName = "lvSeAnNiu";
//   go->AddComponent<eng::UIButton>()->onClick.push_back([] { ... });
//   eng::ui::LoadLayout("ui/Demo.json", &root->transform());   // or Resources::Load("UI/Demo")
//
// Coordinates: a widget's position is its object's transform; one unit is one reference pixel,
// (0, 0) is the centre of the screen, y up. The reference height of 1280 fills the window's
// height; a window wider than 3:4 shows the reference space in a centred portrait strip.
// Draw order: panel depth first, then widget depth, then creation order. Touches hit the top
// event target (UIButton or UIEventTarget) under the finger, in the same order reversed.
//
// More in their own headers: scroll views (ui_scroll.h), parts of a layout found by name
// (ui_find.h), 3D objects picked under a touch (ui_pick.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event_list.h"
#include "engine/render/canvas2d.h"

namespace eng {

class Atlas;
struct AtlasSprite;
class UIButton;
class UIPanel;
class UIScrollView;
class UISystem;
namespace ui {
class BakedFont;
}

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// What a widget needs to add its quads to the canvas.
struct UIDrawContext {
    Canvas2D* canvas = nullptr;
    Mat4 toScreen{1.0f};  // widget-local units to screen pixels
    Vec4 color{1.0f};     // final colour: colour x tint, alpha x every parent's alpha
    Rect clip;            // w == 0: none
    const Atlas* atlas = nullptr;
    float pixelScale = 1.0f;
};

// Anything in the UI tree with an alpha that multiplies down to the widgets below it.
class UIRect : public Component {
public:
    float alpha = 1.0f;
    // This object's alpha times every UIRect above it.
    float finalAlpha() const;
};

// A rectangle of the UI: size, pivot, colour and depth. Draws nothing by itself (a container
// whose alpha applies to its children); labels, sprites and textures derive from it.
class UIWidget : public UIRect {
public:
    int depth = 0;
    int width = 100;
    int height = 100;
    UIPivot pivot = UIPivot::Center;
    Vec4 color{1.0f};
    Vec4 tint{1.0f};  // set by a button (pressed, disabled); multiplies the colour

    void OnEnable() override;
    void OnDisable() override;
    // The rectangle in local units: (left, bottom, right, top) around the pivot.
    Vec4 localRect() const;
    // The panel that draws this widget (nearest above, or null).
    UIPanel* panel() const;
    // finalAlpha() from the UIRects above, found once and again only when the tree changed.
    float finalAlpha() const;
    // The screen rectangle's corners (bottom-left, bottom-right, top-right, top-left).
    void ScreenCorners(Vec2 out[4]) const;
    // Adds this widget's quads; called by the UI system, in draw order.
    virtual void Fill(const UIDrawContext& ctx) {}
    // Prepares size before drawing (labels measure their text).
    virtual void UpdateLayout() {}
    // Sets width and height to the sprite's (or text's) natural size.
    virtual void MakePixelPerfect() {}
    uint64_t order() const { return order_; }

private:
    friend class UISystem;
    void FindAbove() const;
    uint64_t order_ = 0;
    uint64_t drawnStamp_ = 0;  // the UI system's draw count when it was last drawn
    mutable std::vector<const UIRect*> above_;  // this and every UIRect above, nearest first
    mutable UIPanel* panel_ = nullptr;
    mutable uint64_t aboveEpoch_ = 0;
};

enum class UISpriteType { Simple, Sliced, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial360 };

// An atlas sprite by name, stretched to width x height; sliced keeps the borders, filled
// shows only `fillAmount` of it (a bar, or a clockwise pie from twelve o'clock).
class UISprite : public UIWidget {
public:
    std::string spriteName;
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Radial360;
    float fillAmount = 1.0f;
    bool invert = false;  // horizontal: fill from the right; radial: anticlockwise

    void Fill(const UIDrawContext& ctx) override;
    void MakePixelPerfect() override;
    // The atlas entry for spriteName, or null (an unknown name draws nothing).
    const AtlasSprite* sprite() const;

private:
    mutable const AtlasSprite* cached_ = nullptr;
    mutable std::string cachedName_;
    mutable const Atlas* cachedAtlas_ = nullptr;
};

// A whole texture (or a part of it) on a rectangle; null texture draws plain colour.
class UITexture : public UIWidget {
public:
    const Texture* mainTexture = nullptr;
    Vec4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1 (v from the top)
    void Fill(const UIDrawContext& ctx) override;
};

enum class UIAlignment { Left, Center, Right };
enum class UIOverflow { ResizeFreely, ShrinkContent, ResizeHeight };
enum class UILabelEffect { None, Shadow, Outline };
enum class UIFontStyle { Normal, Bold };

// Text in DejaVu Sans. ResizeFreely sizes the widget to the text; ResizeHeight wraps at
// `width`; ShrinkContent scales the text down to fit width x height. "\n" breaks lines.
class UILabel : public UIWidget {
public:
    std::string text;  // UTF-8; Latin-1 and common symbols are drawn, others show as "?"
    int fontSize = 32;
    UIFontStyle fontStyle = UIFontStyle::Bold;
    UIAlignment alignment = UIAlignment::Center;
    UIOverflow overflow = UIOverflow::ResizeFreely;
    UILabelEffect effectStyle = UILabelEffect::None;
    Vec4 effectColor{0, 0, 0, 1};
    Vec2 effectDistance{2, 2};
    int spacingY = 0;

    void UpdateLayout() override;
    void Fill(const UIDrawContext& ctx) override;
    void MakePixelPerfect() override { UpdateLayout(); }
    // Size of the laid-out text in local units.
    Vec2 printedSize();
    // Number of laid-out lines.
    int lineCount();

    struct Glyph {
        Vec4 rect;  // local x0, y0, x1, y1 relative to the text block's top-left
        Vec4 uv;    // u0, v0, u1, v1
    };

private:
    void Relayout();
    void Emit(const UIDrawContext& ctx, const Vec4& rect, float top);
    // What the last Fill's quads were made from: text that did not move, change or recolour
    // is handed out again as it was (outlined text is nine copies of every glyph).
    struct FillKey {
        Mat4 toScreen{0.0f};
        Vec4 color{-1.0f}, rect{0.0f}, effectColor{0.0f}, clip{0.0f};
        Vec2 effectDistance{0.0f};
        float top = 0.0f, scale = 0.0f;
        uint64_t layout = 0;
        UILabelEffect effect = UILabelEffect::None;
        const Texture* texture = nullptr;
        bool operator==(const FillKey&) const = default;
    };
    FillKey filled_;
    Canvas2D quads_;
    uint64_t layoutVersion_ = 0;  // counts relayouts
    std::vector<Glyph> glyphs_;
    std::string layoutText_;
    int layoutSize_ = -1, layoutWidth_ = -1, layoutHeight_ = -1, layoutSpacing_ = 0;
    UIFontStyle layoutStyle_ = UIFontStyle::Normal;
    UIAlignment layoutAlign_ = UIAlignment::Center;
    UIOverflow layoutOverflow_ = UIOverflow::ResizeFreely;
    Vec2 printed_{0.0f};
    float textScale_ = 1.0f;
    int lines_ = 0;
    const ui::BakedFont* font_ = nullptr;
};

// A draw group: its depth orders it against other panels; with clipping, only what lies in
// `clipRegion` (centre x, y and size w, h in the panel's local units, moved by clipOffset)
// is drawn or touched. Scrolling moves the panel one way and the offset the other.
class UIPanel : public UIRect {
public:
    int depth = 0;
    bool clipping = false;
    Vec4 clipRegion{0, 0, 100, 100};
    Vec2 clipOffset{0.0f};

    // The clip in screen pixels, intersected with the panels above; w == 0 when unclipped.
    Rect ScreenClip() const;
    // True when the screen point is inside every clip that applies to this panel.
    bool IsVisible(const Vec2& screenPoint) const;
};

// Makes an object receive touches: press, release, click and drag, as callbacks and as the
// messages "OnPress" (bool), "OnRelease", "OnClick", "OnDragStart", "OnDrag" (Vec2) and
// "OnDragEnd" sent to its object. The touch area is the widget on the same object, or `size`
// around `center` when set (or with no widget). Handlers are added with Add (which returns an
// id that Remove takes) or push_back.
// A drag starts once the finger has travelled more than the camera's touchDragThreshold from
// the press; onDrag then gets each movement in screen pixels (y up) until the finger lifts.
class UIEventTarget : public Component {
public:
    Vec2 size{0.0f};
    Vec2 center{0.0f};
    EventList<bool> onPress;
    EventList<> onRelease;
    EventList<> onClick;
    EventList<> onDragStart;
    EventList<Vec2> onDrag;  // movement since the last drag event, screen pixels
    EventList<> onDragEnd;

    void OnEnable() override;
    void OnDisable() override;
    // Adds one to the object when it has none.
    static UIEventTarget* Get(GameObject& go);
    // Whether events are handed on (a disabled button still blocks the touch).
    virtual bool acceptsEvents() const { return true; }
    // Deliver one event: the callbacks, then the message to the object.
    virtual void HandlePress(bool pressed);
    virtual void HandleRelease();
    virtual void HandleClick();
    virtual void HandleDragStart();
    virtual void HandleDrag(const Vec2& delta);
    virtual void HandleDragEnd();
    // The touch area's corners in screen pixels.
    void ScreenCorners(Vec2 out[4]) const;
    bool HitTest(const Vec2& screenPoint) const;
    // The widget on the same object, or null.
    UIWidget* widget() const;

private:
    friend class UISystem;
    uint64_t order_ = 0;
};

// A clickable widget: tints its target while pressed (unless tintOnPress is off) or disabled.
// A disabled button still catches the touch (nothing behind it is pressed) but hands on no
// events.
class UIButton : public UIEventTarget {
public:
    bool isEnabled = true;
    bool tintOnPress = true;  // off: a press leaves the colour alone (buttons with their own effect)
    Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    Ref<UIWidget> tweenTarget;  // default: the widget on this object, else the first below

    bool acceptsEvents() const override { return isEnabled; }
    void HandlePress(bool down) override;
    void LateUpdate() override { ApplyTint(); }
    void OnDisable() override;
    bool isPressed() const { return isPressed_; }
    // Writes the state's tint into the target widget (done every frame as well).
    void ApplyTint();

private:
    UIWidget* Target();
    bool isPressed_ = false;
    bool searched_ = false;
};

// The press effect of polished buttons: while the button on the same object (or `button`) is
// pressed, the target shrinks to `pressed` times its scale, easing there and back over
// `duration` real seconds, so it works over a stopped game clock. The scale it restores is the
// one the target had when the press began: do not put a scale tween on the same object.
class UIButtonScale : public Component {
public:
    Vec3 pressed{0.92f, 0.92f, 1.0f};
    float duration = 0.08f;
    Ref<GameObject> tweenTarget;  // default: this object
    Ref<UIButton> button;        // default: the button on this object

    void OnEnable() override;
    void OnDisable() override;  // back to the resting scale at once
    void LateUpdate() override;
    // 0 at rest, 1 fully pressed.
    float amount() const { return amount_; }

private:
    Transform* Target();
    Vec3 rest_{1.0f};
    float amount_ = 0.0f;
};

// Routes touches to event targets. Put one on the UI root; disable it to ignore touches.
// Each finger presses the target under it; releasing on the same target without having
// travelled more than touchClickThreshold is a click. With several cameras the touches are
// handled once per frame, against the targets on the layers of all enabled cameras.
class UICamera : public Component {
public:
    float touchClickThreshold = 30.0f;         // reference units
    float touchDragThreshold = 10.0f;          // reference units a finger travels before a drag starts
    uint32_t eventReceiverMask = 0xffffffffu;  // bit n: objects on layer n receive events

    int executionOrder() const override { return -10000; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The event target's object under the first touch this frame, or null.
    static GameObject* hoveredObject();
    // True when the first touch is over an event target, or a held touch began on one.
    static bool IsPointerOverUI();
    // The one callback told when the screen size changes (the last one set wins).
    static std::function<void()> onScreenResize;
};

enum class UITweenStyle { Once, Loop, PingPong };
enum class UITweenMethod { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

// Base of the tweens: runs while enabled, from its start value to its end value over
// `duration` seconds after `delay`, on the game clock or (ignoreTimeScale) the real clock.
// Answers the messages "PlayForward", "PlayReverse" and "ResetToBeginning".
class UITweener : public Component {
public:
    float duration = 1.0f;
    float delay = 0.0f;
    UITweenStyle style = UITweenStyle::Once;
    UITweenMethod method = UITweenMethod::Linear;
    std::function<float(float)> animationCurve;  // optional shape applied after `method`
    bool ignoreTimeScale = false;
    EventList<> onFinished;  // each time a Once tween reaches its end (on the tween's own clock)

    void Awake() override;
    void OnDisable() override { started_ = false; }  // a later play waits out the delay again
    void Update() override;
    // Plays towards the end (enables the tween).
    void PlayForward() { Play(true); }
    // Plays back towards the start.
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Back to the start of the current direction; the delay applies again.
    void ResetToBeginning();
    // Applies the value at `factor` (0 start, 1 end).
    void Sample(float factor, bool isFinished);
    float tweenFactor() const { return factor_; }
    int direction() const { return amountPerDelta_ < 0 ? -1 : 1; }

protected:
    virtual void OnUpdate(float value, bool isFinished) = 0;

private:
    float factor_ = 0.0f;
    float amountPerDelta_ = 1.0f;
    double startTime_ = 0.0;
    bool started_ = false;
};

// Moves the object's local position.
class TweenPosition : public UITweener {
public:
    Vec3 from{0.0f}, to{0.0f};
    Vec3 value() const;
    // Adds (or reuses) a tween on `go` from its position to `pos` and plays it.
    static TweenPosition* Begin(GameObject& go, float duration, const Vec3& pos);

protected:
    void OnUpdate(float v, bool isFinished) override;
};

// Scales the object.
class TweenScale : public UITweener {
public:
    Vec3 from{1.0f}, to{1.0f};
    Vec3 value() const;
    static TweenScale* Begin(GameObject& go, float duration, const Vec3& scale);

protected:
    void OnUpdate(float v, bool isFinished) override;
};

// Fades the UIRect on the object (a widget or panel; a container widget is added if none).
class TweenAlpha : public UITweener {
public:
    float from = 1.0f, to = 1.0f;
    float value() const;
    static TweenAlpha* Begin(GameObject& go, float duration, float alpha);

protected:
    void OnUpdate(float v, bool isFinished) override;

private:
    UIRect* Target();
    Ref<UIRect> target_;
};

// The UI service: reference space, widget registry, hit testing and the per-frame draw into
// its Canvas2D (which it makes current for the renderer). One per engine.
class UISystem final : public System {
public:
    explicit UISystem(Engine& e);
    ~UISystem() override;
    static UISystem* Current();

    int manualWidth = 720;
    int manualHeight = 1280;
    float maxAspect = 0.75f;     // wider windows letterbox the UI into a centred strip
    bool drawLetterbox = false;  // fill the side bars black (menus over no 3D view)
    // Opacity of the black cover drawn over the whole window, bars included, above every
    // widget (the screen fade); 0 draws nothing.
    float screenCover = 0.0f;

    void SetAtlas(std::shared_ptr<Atlas> atlas);
    // An atlas still being made elsewhere: `pending` is asked for it the first time a sprite
    // needs it, so a scene can be built meanwhile.
    void SetAtlas(std::function<std::shared_ptr<Atlas>()> pending);
    const Atlas* atlas() const;

    // Screen pixels per reference unit, and the area the reference space covers.
    float pixelScale() const { return scale_; }
    Rect area() const { return area_; }
    // Reference units (centre origin) to screen pixels and back.
    Vec2 UIToScreen(const Vec2& p) const;
    Vec2 ScreenToUI(const Vec2& p) const;
    Mat4 screenMatrix() const;

    // Re-reads the screen size; calls UICamera::onScreenResize when it changed.
    void UpdateScreen();
    // Lays out and draws every visible widget into the canvas (AfterLate does this).
    void Draw();
    void AfterLate() override;

    // The top event target under a screen point (layers in `mask`), or null.
    UIEventTarget* Raycast(const Vec2& screenPoint, uint32_t mask = 0xffffffffu) const;
    // The target a finger at that point would press: the top one on the layers the enabled
    // UI cameras deliver to (null with no camera enabled).
    UIEventTarget* TargetUnder(const Vec2& screenPoint) const;

    // A button as the player sees it after the last draw.
    struct VisibleButton {
        UIButton* button = nullptr;
        Rect rect;  // screen pixels (origin bottom-left, y up): the touch area within its clips
        bool enabled = true;
    };
    // Every button on an active object whose widget was drawn by the last Draw and whose touch
    // area is not clipped away, bottom first (the order touches see them reversed; the last
    // is the top-most). A button without a widget of its own counts when the widget it tints
    // was drawn.
    void VisibleButtons(std::vector<VisibleButton>& out) const;
    // The top-most visible button of that object name; false (and `why` says why) when there
    // is none. `centre` is the middle of its visible rectangle, where a tap lands.
    bool LocateButton(const std::string& name, Vec2& centre, std::string& why) const;

    const Canvas2D& canvas() const { return canvas_; }
    // Widgets drawn last frame, bottom first.
    const std::vector<UIWidget*>& drawn() const { return drawList_; }

    // Handles this frame's touches (the first enabled UICamera calls it once per frame).
    void ProcessTouches();
    GameObject* hovered() const { return hovered_.get(); }
    // True while a finger holds a target down or drags a scroll view.
    bool anyPressed() const;

private:
    friend class UIWidget;
    friend class UIEventTarget;
    friend class UICamera;
    friend class UIScrollView;
    struct Item {
        int panelDepth;
        int depth;
        uint64_t order;
        UIWidget* widget;
        Rect clip;
    };
    struct Finger {
        int id = -1;
        Ref<UIEventTarget> pressed;
        Ref<UIScrollView> scroll;  // the scroll view this finger may drag
        Vec2 start{0.0f};
        Vec2 last{0.0f};
        float travelled = 0.0f;
        bool down = false;       // the target was told of the press and not yet of its end
        bool dragging = false;   // the target has had OnDragStart
        bool scrolling = false;  // the scroll view took the finger: no click any more
    };
    Finger* FindFinger(int id, bool create);
    void Press(Finger& f, const Vec2& pos);
    void Move(Finger& f, const Vec2& pos, float clickThreshold, float dragThreshold);
    void Release(Finger& f, const Vec2& pos, bool canceled);
    UIScrollView* ScrollViewAt(const Vec2& pos, uint32_t mask) const;
    void ReleaseAll();
    uint32_t CameraMask(float* threshold, float* dragThreshold = nullptr) const;
    void Collect();
    Engine& engine_;
    mutable std::shared_ptr<Atlas> atlas_;
    mutable std::function<std::shared_ptr<Atlas>()> pendingAtlas_;
    Canvas2D canvas_;
    std::vector<UIWidget*> widgets_;
    std::vector<UIEventTarget*> targets_;
    std::vector<UICamera*> cameras_;
    std::vector<UIScrollView*> scrollViews_;
    std::vector<Item> items_;
    std::vector<UIWidget*> drawList_;
    Finger fingers_[10];
    Ref<GameObject> hovered_;
    uint64_t touchFrame_ = UINT64_MAX;
    uint64_t nextOrder_ = 0;
    uint64_t drawStamp_ = 0;  // counts Draw calls
    int screenW_ = 0, screenH_ = 0;
    float scale_ = 1.0f;
    Rect area_;
};

namespace ui {
// Builds the widget tree of a JSON layout under the content folder ("ui/Demo.json") below
// `parent`; returns its root, or null (error logged) when the file is missing or malformed.
GameObject* LoadLayout(const std::string& path, Transform* parent = nullptr);
// Builds a layout from JSON text; `source` names it in error lines.
GameObject* BuildLayout(const std::string& jsonText, Transform* parent, const std::string& source);
// Lets layouts add a component by name ("components": ["GameWinView"]).
void RegisterComponent(const std::string& name, std::function<void(GameObject&)> add);
// Makes Resources::Load("UI/Name") read "ui/Name.json" when no template is registered.
void RegisterLayoutLoader();
// Bakes the fonts now (otherwise on first use); false when the font files are missing.
bool LoadFonts();
// The screen corners of a local rectangle (left, bottom, right, top) of an object.
void RectToScreen(const Transform& t, const Vec4& rect, Vec2 out[4]);
}  // namespace ui

}  // namespace eng
