// The toolkit's touch work headless: removable handlers, drags, scroll views, press effects,
// parts by name, visible buttons by name, scripted presses and tweens on the real clock.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_scroll.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

std::shared_ptr<Atlas> WhiteAtlas() {
    auto a = std::make_shared<Atlas>();
    Image img(8, 8);
    Painter(img).FillRect({0, 0}, {8, 8}, Paint::Solid(Vec4(1.0f)));
    a->Add("white", std::move(img), Vec4(2.0f));
    a->Build();
    return a;
}

// A 720 x 1280 screen: reference point (0, 0) is pixel (360, 640), one unit one pixel.
struct TouchFixture : ::testing::Test {
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    GameObject* root = nullptr;
    void SetUp() override {
        ui.SetAtlas(WhiteAtlas());
        root = GameObject::Create("UIRoot");
        root->AddComponent<UICamera>();
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }
    UISprite* Sprite(const char* name, Vec2 pos, int w, int h, int depth, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : &root->transform());
        go->transform().SetLocalPosition(Vec3(pos, 0));
        auto* s = go->AddComponent<UISprite>();
        s->spriteName = "white";
        s->width = w, s->height = h, s->depth = depth;
        return s;
    }
    UIButton* Button(const char* name, Vec2 pos, int depth = 1, Transform* parent = nullptr, int w = 100, int h = 100) {
        return Sprite(name, pos, w, h, depth, parent)->gameObject().AddComponent<UIButton>();
    }
    // Pixel position of a reference point.
    Vec2 Px(Vec2 ref) const { return ui.UIToScreen(ref); }
    void Down(Vec2 px) { Send(K::Down, px); }
    void MoveTo(Vec2 px) { Send(K::Move, px); }
    void Up(Vec2 px) { Send(K::Up, px); }
    void Send(K kind, Vec2 px) {
        input.Push({kind, 0, px.x, px.y, 0});
        e.Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step();
    }
};

}  // namespace

// ---- handlers ----

TEST(EventList, HandlersComeAndGoByIdAlsoWhileTheListRuns) {
    EventList<int> list;
    std::vector<std::string> calls;
    EventId a = list.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    EventId b{};
    EventId late{};
    b = list.Add([&](int v) {
        calls.push_back("b" + std::to_string(v));
        list.Remove(b);  // removes itself
        if (!late) late = list.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    EventId c = list.Add([&](int v) {
        calls.push_back("c" + std::to_string(v));
    });
    list.push_back([&](int v) {
        calls.push_back("d" + std::to_string(v));
        list.Remove(c);  // already called in this run: gone from the next
    });
    EXPECT_FALSE(list.Add(nullptr));  // nothing to call: not added
    list.Invoke(1);
    // The handler added during the run waits for the next run.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "d1"}));
    calls.clear();
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "d2", "late2"}));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));  // a second removal finds nothing
    EXPECT_FALSE(list.Remove(b));
    EXPECT_FALSE(list.Contains(a));
    EXPECT_TRUE(list.Contains(late));
    // A handler removed later in the same run, before its turn, is not called.
    EventList<> order;
    std::vector<int> seen;
    EventId second{};
    order.Add([&] {
        seen.push_back(1);
        order.Remove(second);
    });
    second = order.Add([&] { seen.push_back(2); });
    order.Invoke();
    order.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    order.Clear();
    EXPECT_TRUE(order.empty());
}

TEST_F(TouchFixture, ClickHandlersCanBeRemovedAndTheOldSpellingStillWorks) {
    UIButton* b = Button("B", {0, 0});
    int kept = 0, removed = 0;
    b->onClick.push_back([&] { ++kept; });
    EventId id = b->onClick.Add([&] { ++removed; });
    Down(Px({0, 0}));
    Up(Px({0, 0}));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(b->onClick.Remove(id));
    Down(Px({0, 0}));
    Up(Px({0, 0}));
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(removed, 1);
}

// ---- drags ----

TEST_F(TouchFixture, DragEventsStartPastTheThresholdAndCarryTheMovement) {
    UIButton* b = Button("Spin", {0, 0}, 1, nullptr, 300, 300);
    std::vector<std::string> events;
    Vec2 byCallback(0.0f), byMessage(0.0f);
    b->onDragStart.push_back([&] { events.push_back("start"); });
    b->onDrag.push_back([&](Vec2 d) { byCallback += d; });
    b->onDragEnd.push_back([&] { events.push_back("end"); });
    b->onClick.push_back([&] { events.push_back("click"); });
    b->OnMessage("OnDrag", [&](const Value& v) { byMessage += v.AsVec2(); });
    b->OnMessage("OnDragStart", [&] { events.push_back("msg-start"); });
    b->OnMessage("OnDragEnd", [&] { events.push_back("msg-end"); });
    // Inside the drag threshold (10 units) nothing drags and the tap still clicks.
    Down(Px({0, 0}));
    MoveTo(Px({6, 0}));
    Up(Px({6, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_EQ(byCallback, Vec2(0.0f));
    events.clear();
    // Past it: start, the movements from then on, the end, and no click past 30 units.
    Down(Px({0, 0}));
    MoveTo(Px({5, 0}));
    MoveTo(Px({20, 0}));   // crosses the threshold: the drag starts with this movement
    MoveTo(Px({60, -10}));
    Up(Px({60, -10}));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "msg-start", "end", "msg-end"}));
    EXPECT_EQ(byCallback, Vec2(55.0f, -10.0f));  // from (5, 0) on, in pixels, y up
    EXPECT_EQ(byMessage, byCallback);
    // A disabled target hands on no drag.
    events.clear();
    b->isEnabled = false;
    Down(Px({0, 0}));
    MoveTo(Px({80, 0}));
    Up(Px({80, 0}));
    EXPECT_TRUE(events.empty());
}

// ---- scroll views ----

namespace {

// A vertical list: a 200 x 200 clip at the centre over ten 100-unit rows (1000 units of
// content, the first row at the top of the clip). Row i is the button "Row<i>".
struct ScrollFixture : TouchFixture {
    UIPanel* panel = nullptr;
    UIScrollView* sv = nullptr;
    std::vector<UIButton*> rows;
    void SetUp() override {
        TouchFixture::SetUp();
        auto* go = GameObject::Create("List", &root->transform());
        panel = go->AddComponent<UIPanel>();
        panel->depth = 2;
        panel->clipping = true;
        panel->clipRegion = Vec4(0, 0, 200, 200);
        sv = go->AddComponent<UIScrollView>();
        for (int i = 0; i < 10; ++i) {
            std::string n = "Row" + std::to_string(i);
            rows.push_back(Button(n.c_str(), {0, 50.0f - 100.0f * static_cast<float>(i)}, 1, &go->transform(), 180, 100));
        }
        e.Step();
    }
    float offset() const { return panel->clipOffset.y; }
    // Press at a reference point and move by `dy` units in `steps` equal moves.
    void Pull(Vec2 from, float dy, int steps) {
        Down(Px(from));
        for (int i = 1; i <= steps; ++i) MoveTo(Px(from + Vec2(0, dy * static_cast<float>(i) / static_cast<float>(steps))));
    }
};

}  // namespace

TEST_F(ScrollFixture, TheContentFollowsTheFingerAndTheButtonUnderItLetsGo) {
    std::vector<bool> presses;
    int clicks = 0;
    rows[0]->onPress.push_back([&](bool p) { presses.push_back(p); });
    rows[0]->onClick.push_back([&] { ++clicks; });
    EXPECT_FLOAT_EQ(sv->offsetRange().y, -800.0f);
    EXPECT_FLOAT_EQ(sv->offsetRange().w, 0.0f);
    Down(Px({0, 50}));
    EXPECT_TRUE(rows[0]->isPressed());
    MoveTo(Px({0, 90}));  // past the click threshold: the list takes the finger
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rows[0]->isPressed());
    EXPECT_FLOAT_EQ(offset(), 0.0f);  // no jump when it takes over
    EXPECT_TRUE(UICamera::IsPointerOverUI());
    MoveTo(Px({0, 190}));
    EXPECT_FLOAT_EQ(offset(), -100.0f);
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 100.0f);  // the panel moves the other way
    Steps(10);  // the finger rests, so lifting flings nothing
    Up(Px({0, 190}));
    Steps(30);
    EXPECT_FLOAT_EQ(offset(), -100.0f);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses.size(), 2u);  // no second release
    // The row now under the clip's top is clicked by a plain tap.
    int rowClicks = 0;
    rows[1]->onClick.push_back([&] { ++rowClicks; });
    Down(Px({0, 50}));
    Up(Px({0, 50}));
    EXPECT_EQ(rowClicks, 1);
    EXPECT_FLOAT_EQ(offset(), -100.0f);
}

TEST_F(ScrollFixture, PastAnEndTheContentLagsAndSpringsBack) {
    struct Case {
        const char* what;
        float startAmount;  // 0 top, 1 bottom
        float pull;         // finger travel after the list took it, units (+ up)
        float end;          // the offset it springs back to
    };
    for (const Case& c : {Case{"top pulled down", 0.0f, -100.0f, 0.0f}, Case{"bottom pulled up", 1.0f, 100.0f, -800.0f}}) {
        sv->SetDragAmount(0.0f, c.startAmount);
        ASSERT_FLOAT_EQ(offset(), c.end) << c.what;
        Vec2 from(0, 0);
        Down(Px(from));
        MoveTo(Px(from + Vec2(0, c.pull > 0 ? 40.0f : -40.0f)));  // takes the list
        MoveTo(Px(from + Vec2(0, (c.pull > 0 ? 40.0f : -40.0f) + c.pull)));
        EXPECT_NEAR(offset(), c.end - c.pull * sv->dragOutsideFactor, 1e-3f) << c.what;
        // Pulling back the same way returns the content exactly under the finger.
        MoveTo(Px(from + Vec2(0, c.pull > 0 ? 40.0f : -40.0f)));
        EXPECT_NEAR(offset(), c.end, 1e-3f) << c.what;
        MoveTo(Px(from + Vec2(0, (c.pull > 0 ? 40.0f : -40.0f) + c.pull)));
        Steps(10);
        Up(Px(from + Vec2(0, (c.pull > 0 ? 40.0f : -40.0f) + c.pull)));
        EXPECT_TRUE(sv->isMoving()) << c.what;
        Steps(30);  // half a second
        EXPECT_FLOAT_EQ(offset(), c.end) << c.what;
        EXPECT_FALSE(sv->isMoving()) << c.what;
    }
}

TEST_F(ScrollFixture, AFlingGlidesOnSlowsAndStopsInsideOnTheRealClock) {
    int stopped = 0;
    sv->onStoppedMoving.push_back([&] { ++stopped; });
    sv->SetDragAmount(0.0f, 0.3f);
    Time::SetTimeScale(0.0f);  // a menu over a paused run: the list still glides
    float start = offset();
    Pull({0, 0}, 120.0f, 4);  // 30 units a frame upwards
    float atRelease = offset();
    Up(Px({0, 120}));
    EXPECT_LT(sv->velocity().y, -1000.0f);  // the content goes up: the offset falls
    Steps(1);
    EXPECT_LT(offset(), atRelease);
    float prev = offset(), prevStep = 1e9f;
    for (int i = 0; i < 40; ++i) {
        e.Step();
        float step = prev - offset();
        EXPECT_LE(step, prevStep + 1e-3f);  // slows down
        prevStep = step;
        prev = offset();
    }
    Steps(120);
    EXPECT_FALSE(sv->isMoving());
    EXPECT_EQ(stopped, 1);
    EXPECT_LT(offset(), atRelease - 100.0f);  // glided well past where the finger left it
    EXPECT_GE(offset(), -800.0f);
    EXPECT_LT(atRelease, start);
    // A fling towards the end runs past it, then springs back to it.
    sv->SetDragAmount(0.0f, 0.9f);
    Pull({0, 0}, 160.0f, 4);
    Up(Px({0, 160}));
    bool wentPast = false;
    for (int i = 0; i < 120; ++i) {
        e.Step();
        wentPast = wentPast || offset() < -800.0f;
    }
    EXPECT_TRUE(wentPast);
    EXPECT_FLOAT_EQ(offset(), -800.0f);
}

TEST_F(ScrollFixture, AmountsScrollToAndGapsBetweenItems) {
    sv->SetDragAmount(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(offset(), -800.0f);
    EXPECT_FLOAT_EQ(sv->dragAmount().y, 1.0f);
    sv->SetDragAmount(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(offset(), -200.0f);
    EXPECT_FLOAT_EQ(sv->dragAmount().y, 0.25f);
    sv->SetDragAmount(0.0f, 7.0f);  // clamped
    EXPECT_FLOAT_EQ(offset(), -800.0f);
    // Row 5 (centred at y -450) to the middle of the clip, over 0.3 s of real time.
    sv->ScrollTo(Vec2(0, -450), 0.3f);
    Steps(5);
    EXPECT_GT(offset(), -800.0f);
    EXPECT_LT(offset(), -450.0f);
    Steps(20);
    EXPECT_FLOAT_EQ(offset(), -450.0f);
    EXPECT_FLOAT_EQ(rows[5]->transform().position().y, 0.0f);  // under the clip's centre
    sv->CenterOn(rows[9]->transform());  // past the end: stops at the end
    EXPECT_FLOAT_EQ(offset(), -800.0f);
    // A press on the gap between two rows (no button there) still drags the list.
    sv->SetDragAmount(0.0f, 0.0f);
    Pull({0, 0}, 140.0f, 7);  // y 0 is between row 0 and row 1
    EXPECT_NEAR(offset(), -100.0f, 1e-3f);
    Up(Px({0, 140}));
    // Outside the clip nothing drags.
    sv->SetDragAmount(0.0f, 0.0f);
    Pull({0, 300}, 140.0f, 7);
    Up(Px({0, 440}));
    EXPECT_FLOAT_EQ(offset(), 0.0f);
    // Content shorter than the clip stays at the top.
    for (size_t i = 1; i < rows.size(); ++i) rows[i]->gameObject().SetActive(false);
    sv->InvalidateBounds();
    EXPECT_FLOAT_EQ(sv->offsetRange().y, 0.0f);
    EXPECT_FLOAT_EQ(sv->offsetRange().w, 0.0f);
}

TEST_F(TouchFixture, AHorizontalListMovesOnlySideways) {
    auto* go = GameObject::Create("Boards", &root->transform());
    auto* p = go->AddComponent<UIPanel>();
    p->clipping = true;
    p->clipRegion = Vec4(0, 0, 300, 120);
    auto* sv = go->AddComponent<UIScrollView>();
    sv->movement = UIScrollMovement::Horizontal;
    for (int i = 0; i < 6; ++i)
        Button(("Board" + std::to_string(i)).c_str(), {-100.0f + 100.0f * static_cast<float>(i), 0}, 1, &go->transform(), 100, 90);
    e.Step();
    EXPECT_FLOAT_EQ(sv->offsetRange().x, 0.0f);
    EXPECT_FLOAT_EQ(sv->offsetRange().z, 300.0f);
    Down(Px({0, 0}));
    MoveTo(Px({-40, 0}));
    MoveTo(Px({-140, -60}));  // leftwards and down: only the sideways part counts
    EXPECT_FLOAT_EQ(p->clipOffset.x, 100.0f);
    EXPECT_FLOAT_EQ(p->clipOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, -100.0f);
    Steps(10);
    Up(Px({-140, -60}));
    sv->SetDragAmount(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(p->clipOffset.x, 300.0f);
    EXPECT_FLOAT_EQ(sv->dragAmount().x, 1.0f);
}

// ---- press effects ----

TEST_F(TouchFixture, PressTintCanBeSwitchedOffAndThePressScaleRunsOnRealTime) {
    UIButton* plain = Button("Plain", {-200, 0});
    UIButton* quiet = Button("Quiet", {200, 0});
    quiet->tintOnPress = false;
    auto* effect = quiet->gameObject().AddComponent<UIButtonScale>();
    quiet->gameObject().transform().SetLocalScale(Vec3(2.0f));
    Time::SetTimeScale(0.0f);
    e.Step();
    Down(Px({-200, 0}));
    EXPECT_EQ(plain->widget()->tint, plain->pressed);
    Up(Px({-200, 0}));
    Down(Px({200, 0}));
    Steps(10);
    EXPECT_EQ(quiet->widget()->tint, Vec4(1.0f));  // pressed, not tinted
    EXPECT_FLOAT_EQ(effect->amount(), 1.0f);
    EXPECT_NEAR(quiet->transform().localScale().x, 2.0f * 0.92f, 1e-4f);
    EXPECT_FLOAT_EQ(quiet->transform().localScale().z, 2.0f);
    Up(Px({200, 0}));
    Steps(10);
    EXPECT_FLOAT_EQ(quiet->transform().localScale().x, 2.0f);  // back to the scale it had
    quiet->isEnabled = false;
    e.Step();
    EXPECT_EQ(quiet->widget()->tint, quiet->disabledColor);  // the disabled grey stays
    // Switched off, the effect leaves the scale alone.
    quiet->isEnabled = true;
    effect->SetEnabled(false);
    Down(Px({200, 0}));
    Steps(5);
    EXPECT_FLOAT_EQ(quiet->transform().localScale().x, 2.0f);
    Up(Px({200, 0}));
}

// ---- parts by name ----

TEST_F(TouchFixture, PartsAreFoundByNameOrPathAndMissingOnesAreNamed) {
    const char* json = R"({"name": "SettingView", "children": [
        {"name": "TopBar", "children": [{"name": "closeBt", "sprite": {"name": "white"}, "button": {}}]},
        {"name": "Body", "children": [
            {"name": "Deep", "children": [{"name": "title", "label": {"text": "Settings"}}]},
            {"name": "closeBt", "widget": {}},
            {"name": "Off", "active": false, "children": [{"name": "hint", "label": {"text": "x"}}]}]}
    ]})";
    GameObject* view = ui::BuildLayout(json, &root->transform(), "test");
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* path;
        const char* parent;  // name of the found object's parent; null: not found
    };
    for (const Case& c : {Case{"title", "Deep"}, Case{"closeBt", "TopBar"},  // nearest first
                          Case{"Body/closeBt", "Body"}, Case{"TopBar/closeBt", "TopBar"},
                          Case{"hint", "Off"},  // inside an inactive part
                          Case{"Body/title", "Deep"}, Case{"TopBar/title", nullptr}, Case{"nothing", nullptr},
                          Case{"Body//title", nullptr}, Case{"/title", nullptr}, Case{"", nullptr},
                          Case{"SettingView", nullptr}}) {
        GameObject* go = ui::FindPartObject(view, c.path);
        if (!c.parent) {
            EXPECT_EQ(go, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(go, nullptr) << c.path;
        EXPECT_EQ(go->transform().parent()->gameObject().name(), c.parent) << c.path;
    }
    EXPECT_NE(ui::FindPart<UIButton>(view, "closeBt"), nullptr);
    EXPECT_EQ(ui::FindPart<UIButton>(view, "Body/closeBt"), nullptr);  // a widget, no button
    EXPECT_EQ(ui::FindPart<UILabel>(nullptr, "title"), nullptr);

    LogCapture cap;
    ui::PartFinder parts(view);
    EXPECT_NE(parts.Get<UILabel>("title"), nullptr);
    EXPECT_NE(parts.Get<GameObject>("Body"), nullptr);
    EXPECT_EQ(parts.missing(), 0);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_EQ(parts.Get<UIButton>("playBt"), nullptr);
    EXPECT_EQ(parts.Get<UILabel>("TopBar/closeBt"), nullptr);
    EXPECT_EQ(parts.Optional<UIButton>("soundBt"), nullptr);  // silent
    EXPECT_EQ(parts.missing(), 2);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI part \"playBt\" not found in \"SettingView\""));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI part \"TopBar/closeBt\" in \"SettingView\" has no UILabel"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    ui::PartFinder named(view, "SettingWin");
    named.Get<UISprite>("gone");
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI part \"gone\" not found in \"SettingWin\""));
    EXPECT_NE(ui::RequirePart<UILabel>(view, "Deep/title"), nullptr);
    EXPECT_EQ(ui::RequirePart<UILabel>(view, "subtitle", "InfoWin"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI part \"subtitle\" not found in \"InfoWin\""));
}

// ---- buttons by name ----

TEST_F(TouchFixture, VisibleButtonsAreTheOnesOnScreenTopMostLast) {
    auto* go = GameObject::Create("Clip", &root->transform());
    auto* clip = go->AddComponent<UIPanel>();
    clip->depth = 1;
    clip->clipping = true;
    clip->clipRegion = Vec4(0, 0, 200, 200);
    Button("Inside", {0, 0}, 1, &go->transform());
    Button("HalfOut", {0, 130}, 1, &go->transform());  // 50 of its 100 units inside the clip
    Button("ClippedAway", {0, 400}, 1, &go->transform());
    Button("Hidden", {200, 0})->gameObject().SetActive(false);
    Button("Clear", {200, 200})->widget()->alpha = 0.0f;
    Button("Grey", {-200, 0})->isEnabled = false;
    auto* top = GameObject::Create("Top", &root->transform());
    top->AddComponent<UIPanel>()->depth = 5;
    Button("Same", {-200, -300}, 1);
    Button("Same", {-150, -300}, 1, &top->transform());
    // A button whose widget sits on a child: it counts when that widget is drawn.
    auto* bare = GameObject::Create("Bare", &root->transform());
    bare->transform().SetLocalPosition({200, -300, 0});
    auto* b = bare->AddComponent<UIButton>();
    b->size = Vec2(80, 40);
    Sprite("BareArt", {0, 0}, 80, 40, 0, &bare->transform());
    e.Step();
    std::vector<UISystem::VisibleButton> v;
    ui.VisibleButtons(v);
    std::vector<std::string> names;
    for (auto& x : v) names.push_back(x.button->gameObject().name());
    // Panel depth, then widget depth (a button without a widget of its own counts as depth 0).
    EXPECT_EQ(names, (std::vector<std::string>{"Bare", "Grey", "Same", "Inside", "HalfOut", "Same"}));
    auto find = [&](const char* n) {
        for (auto& x : v)
            if (x.button->gameObject().name() == n) return x;
        return UISystem::VisibleButton{};
    };
    EXPECT_FALSE(find("Grey").enabled);
    Rect half = find("HalfOut").rect;  // cut by the clip: y 80..100 of 80..180
    EXPECT_FLOAT_EQ(half.x, 310.0f);
    EXPECT_FLOAT_EQ(half.y, 640.0f + 80.0f);
    EXPECT_FLOAT_EQ(half.w, 100.0f);
    EXPECT_FLOAT_EQ(half.h, 20.0f);

    struct Case {
        const char* name;
        bool found;
        Vec2 centre;      // pixels, when found
        const char* why;  // a fragment of the reason or warning; "" none
    };
    for (const Case& c : {Case{"Inside", true, {360, 640}, ""}, Case{"HalfOut", true, {360, 730}, ""},
                          Case{"Same", true, {210, 340}, ""},  // the one in the higher panel
                          Case{"Grey", true, {160, 640}, "disabled"},
                          Case{"ClippedAway", false, {}, "not on screen"}, Case{"Clear", false, {}, "not on screen"},
                          Case{"Hidden", false, {}, "no active button"}, Case{"Nope", false, {}, "no active button"}}) {
        Vec2 at(0.0f);
        std::string why;
        EXPECT_EQ(ui.LocateButton(c.name, at, why), c.found) << c.name;
        if (c.found) {
            EXPECT_FLOAT_EQ(at.x, c.centre.x) << c.name;
            EXPECT_FLOAT_EQ(at.y, c.centre.y) << c.name;
        }
        if (*c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        } else {
            EXPECT_EQ(why, "") << c.name;
        }
    }
    // Covered: found, with a warning naming what a tap would meet.
    Button("Cover", {0, 0}, 9, &top->transform(), 50, 50);
    e.Step();
    Vec2 at;
    std::string why;
    EXPECT_TRUE(ui.LocateButton("Inside", at, why));
    EXPECT_NE(why.find("covered by \"Cover\""), std::string::npos) << why;
}

TEST_F(TouchFixture, AScriptedPressClicksTheNamedButton) {
    int left = 0, right = 0, other = 0;
    Button("Play", {-150, 0})->onClick.push_back([&] { ++left; });
    auto* hi = GameObject::Create("Pop", &root->transform());
    hi->AddComponent<UIPanel>()->depth = 3;
    Button("Play", {150, 0}, 1, &hi->transform())->onClick.push_back([&] { ++right; });
    Button("Other", {0, -300})->onClick.push_back([&] { ++other; });
    Button("Hidden", {0, 300})->gameObject().SetActive(false);
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.Parse("3 press Play\n6 press   Nope   \n8 press Hidden\n10 press Other\n", err)) << err;
    ASSERT_EQ(s.events().size(), 4u);
    EXPECT_EQ(s.events()[1].button, "Nope");
    EXPECT_EQ(s.lastFrame(), 11u);
    s.SetButtonLocator([this](const std::string& n, Vec2& at, std::string& why) { return ui.LocateButton(n, at, why); });
    s.Attach(input, e);
    LogCapture cap;
    std::vector<uint64_t> touchFrames;
    for (int i = 0; i < 14; ++i) {
        e.Step();
        if (Input::touchCount()) touchFrames.push_back(e.time().frameCount);
    }
    EXPECT_EQ(right, 1);  // the top-most of the two
    EXPECT_EQ(left, 0);
    EXPECT_EQ(other, 1);
    // Down at 3, up at 4; nothing at 6 and 8; down at 10, up at 11.
    EXPECT_EQ(touchFrames, (std::vector<uint64_t>{3, 4, 10, 11}));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "cannot press \"Nope\" at frame 6: no active button has that name"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "cannot press \"Hidden\" at frame 8"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    // Without anything to look buttons up in, a press is an error too.
    InputScript bare;
    ASSERT_TRUE(bare.Parse("1 press Play\n", err));
    bare.Attach(input, e);
    e.Step();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "cannot press \"Play\""));
    EXPECT_FALSE(bare.Parse("1 press\n", err));
    EXPECT_NE(err.find("press needs a button name"), std::string::npos) << err;
    ASSERT_TRUE(bare.Parse("1 press Big Play Button # with a comment\n", err));
    EXPECT_EQ(bare.events()[0].button, "Big Play Button");
}

// ---- the real clock ----

TEST_F(TouchFixture, RealClockTweensAndCallsRunWhileTheGameClockStands) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        bool finishes;  // within 1.5 s of real time
    };
    for (const Case& c : {Case{0.0f, true, true}, Case{0.0001f, true, true}, Case{0.0f, false, false},
                          Case{1.0f, false, true}}) {
        auto* go = GameObject::Create("Banner", &root->transform());
        auto* tw = go->AddComponent<TweenPosition>();
        tw->to = Vec3(0, 100, 0);
        tw->duration = 0.5f;
        tw->delay = 0.5f;
        tw->ignoreTimeScale = c.ignoreTimeScale;
        int finished = 0;
        tw->onFinished.push_back([&] { ++finished; });
        Time::SetTimeScale(c.timeScale);
        Steps(1 + 45);  // 0.75 s: past the delay, half way
        EXPECT_NEAR(go->transform().localPosition().y, c.finishes ? 50.0f : 0.0f, 1.0f) << c.timeScale;
        Steps(45);
        EXPECT_EQ(finished, c.finishes ? 1 : 0) << c.timeScale << " " << c.ignoreTimeScale;
        Time::SetTimeScale(1.0f);
        GameObject::Destroy(go);
        e.Step();
    }
    // Delayed calls: the real-time one comes at a stopped clock, the game-time one waits.
    auto* host = GameObject::Create("Host")->AddComponent<UIWidget>();
    std::vector<std::string> calls;
    Time::SetTimeScale(0.0f);
    host->InvokeRealtime("real", 0.5f, [&] { calls.push_back("real"); });
    host->Invoke("game", 0.5f, [&] { calls.push_back("game"); });
    host->InvokeRealtime("cancelled", 0.2f, [&] { calls.push_back("cancelled"); });
    EXPECT_TRUE(host->IsInvoking("real"));
    host->CancelInvoke("cancelled");
    Steps(29);
    EXPECT_TRUE(calls.empty());
    Steps(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
    Steps(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    Steps(31);
    EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TouchFixture, LayoutsAddScrollViewsAndPressEffects) {
    const char* json = R"({"name": "Shop", "children": [
        {"name": "List", "panel": {"clip": [0, 0, 200, 200]}, "scroll": {"movement": "horizontal", "momentum": false},
         "children": [{"name": "Buy", "sprite": {"name": "white"}, "button": {"tint": false, "pressScale": [0.9, 0.9]}}]},
        {"name": "Odd", "scroll": {"movement": "sideways"}}
    ]})";
    LogCapture cap;
    GameObject* v = ui::BuildLayout(json, &root->transform(), "shop.json");
    ASSERT_NE(v, nullptr);
    auto* sv = ui::FindPart<UIScrollView>(v, "List");
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv->movement, UIScrollMovement::Horizontal);
    EXPECT_FALSE(sv->momentum);
    EXPECT_TRUE(sv->restrictWithinPanel);
    auto* buy = ui::FindPart<UIButton>(v, "Buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->tintOnPress);
    auto* effect = ui::FindPart<UIButtonScale>(v, "Buy");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->pressed, Vec3(0.9f, 0.9f, 1.0f));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "shop.json: \"scroll\" needs a \"panel\""));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"movement\" should be a known word"));
}
