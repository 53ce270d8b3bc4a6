// The UI toolkit headless: hit testing, clicks, tweens on both clocks, panels, draw order,
// fills, labels, the screen mapping and JSON layouts.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// Two opaque white 8 x 8 sprites with 2-pixel borders, already built. The sliced sprite test
// depends on those borders.
std::shared_ptr<Atlas> SmallAtlas() {
    auto a = std::make_shared<Atlas>();
    for (const char* n : {"white", "ring"}) {
        // A new image each round, because Add takes the previous one by move.
        Image img(8, 8);
        Painter(img).FillRect({0, 0}, {8, 8}, Paint::Solid(Vec4(1.0f)));
        a->Add(n, std::move(img), Vec4(2.0f));
    }
    a->Build();
    return a;
}

// A 720 x 1280 screen: reference point (0, 0) is pixel (360, 640).
struct UIFixture : ::testing::Test {
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    GameObject* root = nullptr;
    void SetUp() override {
        ui.SetAtlas(SmallAtlas());
        root = GameObject::Create("UIRoot");
        root->AddComponent<UICamera>();
    }
    // Without a parent the sprite goes under the root. The position is local to the parent, so it
    // equals the reference point as long as the parent stays at the origin.
    UISprite* Sprite(const char* name, Vec2 pos, int w, int h, int depth, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : &root->transform());
        go->transform().SetLocalPosition(Vec3(pos, 0));
        auto* s = go->AddComponent<UISprite>();
        s->spriteName = "white";
        s->width = w, s->height = h, s->depth = depth;
        return s;
    }
    // The button is 100 x 100 around pos: at x 40 it covers -10 to 90. The hit points in the tests
    // are chosen from these spans.
    UIButton* Button(const char* name, Vec2 pos, int depth, Transform* parent = nullptr) {
        return Sprite(name, pos, 100, 100, depth, parent)->gameObject().AddComponent<UIButton>();
    }
    UIPanel* Panel(const char* name, int depth) {
        auto* go = GameObject::Create(name, &root->transform());
        auto* p = go->AddComponent<UIPanel>();
        p->depth = depth;
        return p;
    }
    // Takes screen pixels with y running up, not reference units, and runs one frame per event.
    void Touch(K kind, float x, float y) {
        input.Push({kind, 0, x, y, 0});
        e.Step();
    }
    // Raycast wants pixels, so the reference point is converted first. The parameter hides the
    // member of the same name, hence this->. Returns null on a miss, so a caller that reads name()
    // relies on a hit.
    GameObject* HitAt(Vec2 ui) {
        UIEventTarget* t = this->ui.Raycast(this->ui.UIToScreen(ui));
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace

// An atlas still being made elsewhere is waited for when a sprite first needs it, once, and
// the frame then draws with it.
TEST_F(UIFixture, APendingAtlasIsAskedForOnceWhenASpriteFirstNeedsIt) {
    int asked = 0;
    // Handing over a function builds nothing yet; the counter shows when it is run.
    ui.SetAtlas([&asked] {
        ++asked;
        return SmallAtlas();
    });
    UISprite* s = Sprite("Pending", {0, 0}, 50, 50, 1);
    EXPECT_EQ(asked, 0);
    // Asking for the sprite's image is the first real need for the atlas, and it runs the function
    // on the spot, before any frame.
    ASSERT_NE(s->sprite(), nullptr);
    EXPECT_EQ(asked, 1);
    e.Step();
    EXPECT_EQ(asked, 1);
    ASSERT_NE(Canvas2D::Current(), nullptr);
    EXPECT_FALSE(Canvas2D::Current()->quads().empty());
    // The empty pointer is given its type to select the overload that takes an atlas, not the one
    // that takes a function.
    ui.SetAtlas(std::shared_ptr<Atlas>());  // a given atlas replaces the pending one
    EXPECT_EQ(ui.atlas(), nullptr);
    EXPECT_EQ(asked, 1);
}

TEST_F(UIFixture, HitTestPicksPanelDepthThenWidgetDepth) {
    UIPanel* low = Panel("Low", 1);
    UIPanel* high = Panel("High", 5);
    // Depth 50 here against depth 1 in the other panel: if widget depth were compared across
    // panels, this button would win.
    Button("DeepInLowPanel", {0, 0}, 50, &low->transform());
    Button("ShallowInHighPanel", {0, 0}, 1, &high->transform());
    Button("Sibling", {40, 0}, 2, &high->transform());
    // Depth 99 in the higher panel would beat everything, so this shows that inactive objects are
    // left out.
    Button("Hidden", {0, 0}, 99, &high->transform())->gameObject().SetActive(false);
    e.Step();
    // At x -30 Sibling, which starts at -10, is out of reach. The choice is between depth 1 in
    // panel 5 and depth 50 in panel 1, and the panel decides.
    EXPECT_EQ(HitAt({-30, 0})->name(), "ShallowInHighPanel");
    EXPECT_EQ(HitAt({20, 0})->name(), "Sibling");  // same panel: higher widget depth wins
    // ShallowInHighPanel ends at x 50, so Sibling is alone here.
    EXPECT_EQ(HitAt({80, 0})->name(), "Sibling");
    high->gameObject().SetActive(false);
    // Switching the panel's object off takes its buttons out of the hit test, which uncovers the
    // lower panel.
    EXPECT_EQ(HitAt({0, 0})->name(), "DeepInLowPanel");
    EXPECT_EQ(HitAt({200, 0}), nullptr);
    // Sprites without a button or target are not hit.
    Sprite("Cover", {0, 0}, 400, 400, 100);
    // Cover lies over the button with a greater widget depth and still lets the touch through.
    EXPECT_EQ(HitAt({0, 0})->name(), "DeepInLowPanel");
}

TEST_F(UIFixture, ClickNeedsReleaseOnTheSameTargetWithinTheThreshold) {
    UIButton* a = Button("A", {0, 0}, 1);
    UIButton* b = Button("B", {150, 0}, 1);
    int clicksA = 0, clicksB = 0;
    std::vector<bool> pressA;
    a->onClick.push_back([&] { ++clicksA; });
    a->onPress.push_back([&](bool p) { pressA.push_back(p); });
    b->onClick.push_back([&] { ++clicksB; });
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down at the first, moves, up at the last (pixels)
        int clicksA, clicksB;
    };
    // The wobble strays about 18 pixels, from (15, 10), and keeps its click. Once the finger has
    // been 260 pixels away the click is lost for good, even if it returns to the start.
    const std::vector<Case> cases = {
        {"tap", {{360, 640}, {360, 640}}, 1, 0},
        {"small wobble", {{360, 640}, {375, 650}, {365, 640}}, 1, 0},
        {"drag off and release outside", {{360, 640}, {360, 900}, {360, 900}}, 0, 0},
        {"drag away and back", {{360, 640}, {360, 900}, {360, 640}}, 0, 0},
        {"press A release on B", {{360, 640}, {510, 640}, {510, 640}}, 0, 0},
    };
    for (const Case& c : cases) {
        clicksA = clicksB = 0;
        pressA.clear();
        Touch(K::Down, c.path.front().x, c.path.front().y);
        // Holds from the frame in which the finger goes down on a button.
        EXPECT_TRUE(UICamera::IsPointerOverUI()) << c.what;
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Touch(K::Move, c.path[i].x, c.path[i].y);
        Touch(K::Up, c.path.back().x, c.path.back().y);
        // The frame of the lift still counts as touched. This one lets the touch end, so that the
        // pointer check at the foot of the loop can be false.
        e.Step();
        EXPECT_EQ(clicksA, c.clicksA) << c.what;
        EXPECT_EQ(clicksB, c.clicksB) << c.what;
        // A long drag cancels the click but not the release, so code that reacts to a press can
        // rely on hearing of its end.
        EXPECT_EQ(pressA, (std::vector<bool>{true, false})) << c.what;  // press and release always pair
        EXPECT_FALSE(UICamera::IsPointerOverUI()) << c.what;
    }
}

TEST_F(UIFixture, ClickMessagesAndDisabledButtons) {
    UIButton* under = Button("Under", {0, 0}, 1);
    UIButton* top = Button("Top", {0, 0}, 2);
    int messages = 0, underClicks = 0, topClicks = 0;
    // The click goes out both as a message and through the onClick list, so the two counters must
    // agree.
    top->OnMessage("OnClick", [&] { ++messages; });
    top->onClick.push_back([&] { ++topClicks; });
    under->onClick.push_back([&] { ++underClicks; });
    Touch(K::Down, 360, 640);
    EXPECT_EQ(UICamera::hoveredObject(), &top->gameObject());
    // The tint changes in the same frame as the press, and the lift below restores it just as
    // promptly.
    EXPECT_NE(top->widget()->tint, Vec4(1.0f));  // pressed tint
    Touch(K::Up, 360, 640);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(top->widget()->tint, Vec4(1.0f));
    // A disabled button hands on nothing and still shields what is under it.
    top->isEnabled = false;
    Touch(K::Down, 360, 640);
    Touch(K::Up, 360, 640);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // The touch that was just made leaves neither the pressed tint nor the normal one behind.
    EXPECT_EQ(top->widget()->tint, top->disabledColor);
    // A tap that begins and ends within one frame still clicks.
    top->isEnabled = true;
    // Pushed directly because Touch would run a frame between the two events.
    input.Push({K::Down, 0, 360, 640, 0});
    input.Push({K::Up, 0, 360, 640, 0});
    e.Step();  // began
    e.Step();  // ended: the input system holds the release over to the next frame
    EXPECT_EQ(topClicks, 2);
}

TEST_F(UIFixture, TweensRunOnTheGameClockOrTheRealClock) {
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        // The x position after half a second of real time, on a tween that goes from 0 to 100 in
        // one second. 0 marks a tween whose clock stands still.
        float expectedAfterHalf;
    };
    for (const Case& c : {Case{false, 1.0f, 50.0f}, Case{false, 0.0f, 0.0f}, Case{true, 0.0f, 50.0f}}) {
        auto* go = GameObject::Create("Moving", &root->transform());
        auto* tw = go->AddComponent<TweenPosition>();
        tw->from = Vec3(0.0f);
        tw->to = Vec3(100, 0, 0);
        tw->duration = 1.0f;
        tw->ignoreTimeScale = c.ignoreTimeScale;
        int finished = 0;
        tw->onFinished.push_back([&] { ++finished; });
        Time::SetTimeScale(c.timeScale);
        e.Step();  // the first frame fixes the start
        // A frame is 1/60 s, so 30 of them make 0.5 s and x 50. One frame moves about 1.7 units,
        // so the tolerance of 0.5 notices a single frame too many or too few.
        for (int i = 0; i < 30; ++i) e.Step();
        EXPECT_NEAR(go->transform().localPosition().x, c.expectedAfterHalf, 0.5f) << c.ignoreTimeScale << c.timeScale;
        // 70 frames in all, about 1.17 s, are enough to pass the one-second end.
        for (int i = 0; i < 40; ++i) e.Step();
        EXPECT_EQ(finished, c.expectedAfterHalf > 0 ? 1 : 0);
        // A tween disables itself when it finishes; one on a stopped clock stays enabled and
        // waiting.
        EXPECT_EQ(tw->enabled(), finished == 0);
        // The time scale is global, so it is put back before the next case or test runs.
        Time::SetTimeScale(1.0f);
        GameObject::Destroy(go);
        e.Step();
    }
}

TEST_F(UIFixture, TweenPlayReverseResetDelayAndMessages) {
    auto* go = GameObject::Create("Fade", &root->transform());
    auto* tw = go->AddComponent<TweenAlpha>();
    tw->from = 0.0f;
    tw->to = 1.0f;
    tw->duration = 0.5f;
    tw->delay = 0.25f;
    tw->SetEnabled(false);
    // Applies the start value without playing: the alpha becomes 0 while the tween is still
    // disabled.
    tw->ResetToBeginning();
    UIRect* rect = go->GetComponent<UIRect>();  // a container widget was added for the alpha
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->alpha, 0.0f);
    // The tween can be driven by message name, without a pointer to the component.
    go->SendMessage("PlayForward");
    for (int i = 0; i < 15; ++i) e.Step();  // inside the delay
    EXPECT_FLOAT_EQ(rect->alpha, 0.0f);
    // 50 frames in all. The tween needs 46: one to fix the start, 15 for the delay and 30 for the
    // half second of fading.
    for (int i = 0; i < 35; ++i) e.Step();
    EXPECT_FLOAT_EQ(rect->alpha, 1.0f);
    EXPECT_FALSE(tw->enabled());
    tw->PlayReverse();
    // 16 frames are the starting one and the 0.25 s delay. The other 15 are half of the 0.5 s
    // duration, so the alpha is about 0.5 on its way down.
    for (int i = 0; i < 16 + 15; ++i) e.Step();  // delay again, then half way back
    EXPECT_NEAR(rect->alpha, 0.5f, 0.05f);
    go->SendMessage("ResetToBeginning");
    EXPECT_FLOAT_EQ(rect->alpha, 1.0f);  // the beginning of a reverse play is the end value

    auto* pulse = GameObject::Create("Pulse", &root->transform())->AddComponent<TweenScale>();
    pulse->to = Vec3(2.0f);
    pulse->duration = 0.5f;
    pulse->style = UITweenStyle::PingPong;
    for (int i = 0; i < 1 + 45; ++i) e.Step();  // 0.75 s: up to 2 and half way down
    EXPECT_NEAR(pulse->transform().localScale().x, 1.5f, 0.05f);
    // A ping-pong tween has no end, so unlike the fade it does not disable itself after its
    // duration.
    EXPECT_TRUE(pulse->enabled());
}

TEST_F(UIFixture, PanelClipHidesAndBlocksWhatIsOutside) {
    UIPanel* list = Panel("List", 3);
    list->clipping = true;
    // Centre x and y, then width and height: the clip covers -100 to 100 both ways. Edge, from y
    // 70 to 170, is partly inside; Outside, from 250 to 350, is not.
    list->clipRegion = Vec4(0, 0, 200, 200);
    UIButton* inside = Button("Inside", {0, 0}, 1, &list->transform());
    UIButton* outside = Button("Outside", {0, 300}, 1, &list->transform());
    Button("Edge", {0, 120}, 1, &list->transform());
    e.Step();
    // Looks through the list left by the last frame, so a change to the layout needs a Step before
    // it shows up here.
    auto drawn = [&](const char* n) {
        for (UIWidget* w : ui.drawn())
            if (w->gameObject().name() == n) return true;
        return false;
    };
    EXPECT_TRUE(drawn("Inside"));
    EXPECT_TRUE(drawn("Edge"));  // partly inside: drawn, the renderer clips it
    EXPECT_FALSE(drawn("Outside"));
    EXPECT_EQ(HitAt({0, 300}), nullptr);
    // The point lies within Edge's own 70 to 170 but above the clip's top at 100, so what cannot
    // be seen cannot be touched.
    EXPECT_EQ(HitAt({0, 150}), nullptr);  // the edge button's part outside the clip
    EXPECT_EQ(HitAt({0, 0}), &inside->gameObject());
    // The clip travels with each quad, and w is its height.
    for (const Quad2D& q : ui.canvas().quads()) EXPECT_FLOAT_EQ(q.clip.w, 200.0f);
    // Scrolling: the panel moves down by 300 and its offset up by 300, so the clip stays put.
    list->transform().SetLocalPosition({0, -300, 0});
    // The clip's centre is at -300 + 300 = 0, as before. Outside moves from y 300 to 0 and into
    // view, while Inside moves to -300.
    list->clipOffset = Vec2(0, 300);
    e.Step();
    EXPECT_TRUE(drawn("Outside"));
    EXPECT_FALSE(drawn("Inside"));
    EXPECT_EQ(HitAt({0, 0}), &outside->gameObject());
}

TEST_F(UIFixture, DrawOrderAlphaAndFills) {
    UIPanel* front = Panel("Front", 2);
    UIPanel* back = Panel("Back", 1);
    // Created first and with the lowest widget depth, yet expected last: the depth of its panel
    // comes before both.
    Sprite("F", {0, 0}, 10, 10, 0, &front->transform());
    Sprite("B2", {0, 0}, 10, 10, 7, &back->transform());
    UISprite* b1 = Sprite("B1", {0, 0}, 10, 10, 3, &back->transform());
    back->alpha = 0.5f;
    b1->alpha = 0.5f;
    e.Step();
    std::vector<std::string> order;
    for (UIWidget* w : ui.drawn()) order.push_back(w->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "B2", "F"}));
    // The panel's alpha multiplies the widget's: 0.5 * 0.5 = 0.25. Quad 0 belongs to B1, the first
    // one drawn.
    EXPECT_FLOAT_EQ(ui.canvas().quads()[0].color.w, 0.25f);

    struct Case {
        UIFillDirection dir;
        float amount;
        size_t quads;
        Rect bounds;  // of all corners, screen pixels
    };
    // The full bar covers pixels 310 to 410 across and 590 to 690 up. Half horizontally keeps the
    // left 50, a quarter vertically keeps the bottom 25. The radial fill uses one quad per
    // quarter, so 0.75 gives three whose bounds are the full square.
    const std::vector<Case> cases = {
        {UIFillDirection::Horizontal, 0.5f, 1, {310, 590, 50, 100}},
        {UIFillDirection::Vertical, 0.25f, 1, {310, 590, 100, 25}},
        {UIFillDirection::Radial360, 0.25f, 1, {360, 640, 50, 50}},  // the top-right quarter
        {UIFillDirection::Radial360, 0.75f, 3, {310, 590, 100, 100}},
        {UIFillDirection::Radial360, 0.0f, 0, {}},
    };
    // With both panels off, the quads counted below are the bar's alone.
    front->gameObject().SetActive(false);
    back->gameObject().SetActive(false);
    UISprite* bar = Sprite("Bar", {0, 0}, 100, 100, 0);
    bar->type = UISpriteType::Filled;
    for (const Case& c : cases) {
        bar->fillDirection = c.dir;
        bar->fillAmount = c.amount;
        e.Step();
        const auto& qs = ui.canvas().quads();
        ASSERT_EQ(qs.size(), c.quads) << c.amount;
        // An empty fill has no corners, and the bounds would keep their starting values.
        if (qs.empty()) continue;
        Vec2 mn(1e9f), mx(-1e9f);
        for (const Quad2D& q : qs)
            for (const Vec2& p : q.pos) mn = glm::min(mn, p), mx = glm::max(mx, p);
        EXPECT_NEAR(mn.x, c.bounds.x, 0.01f);
        EXPECT_NEAR(mn.y, c.bounds.y, 0.01f);
        EXPECT_NEAR(mx.x - mn.x, c.bounds.w, 0.01f);
        EXPECT_NEAR(mx.y - mn.y, c.bounds.h, 0.01f);
    }
    // The fill amount is still 0 from the last case, and a sliced sprite takes no notice of it.
    bar->type = UISpriteType::Sliced;  // nine parts around the 2-pixel borders
    e.Step();
    EXPECT_EQ(ui.canvas().quads().size(), 9u);
}

TEST_F(UIFixture, ScreenMappingLetterboxAndResizeCallback) {
    int calls = 0;
    UICamera::onScreenResize = [&] { ++calls; };
    e.Step();
    // The first frame with the starting size is no resize.
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(ui.pixelScale(), 1.0f);
    struct Case {
        // Scale is pixels per reference unit. The area is the strip of the window that the UI
        // occupies, in pixels.
        float w, h, scale, areaX, areaW;
    };
    // In all three cases the scale is the height over 1280. The wide window gives 720 / 1280 =
    // 0.5625 and a strip of 540, with (1280 - 540) / 2 = 370 pixels free on either side.
    for (const Case& c : {Case{1080, 2340, 2340.0f / 1280, 0, 1080}, Case{1280, 720, 720.0f / 1280, 370, 540},
                          Case{540, 960, 0.75f, 0, 540}}) {
        input.Push({K::Screen, 0, c.w, c.h, 160});
        e.Step();
        EXPECT_FLOAT_EQ(ui.pixelScale(), c.scale);
        EXPECT_FLOAT_EQ(ui.area().x, c.areaX);
        EXPECT_FLOAT_EQ(ui.area().w, c.areaW);
        // The reference origin stays at the centre of the window even with bars: 370 + 540 / 2 =
        // 640, half of 1280.
        Vec2 centre = ui.UIToScreen({0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w * 0.5f);
        EXPECT_NEAR(ui.ScreenToUI(ui.UIToScreen({123, -45})).x, 123.0f, 1e-3f);
    }
    // One call for each of the three sizes.
    EXPECT_EQ(calls, 3);
    // The callback is static and refers to a local counter, so it must be cleared before this test
    // returns.
    UICamera::onScreenResize = nullptr;
}

TEST_F(UIFixture, LabelsMeasureWrapAndAlign) {
    // Without the fonts there is nothing to measure, so the test is skipped instead of failing.
    if (!ui::LoadFonts()) GTEST_SKIP() << "DejaVu fonts not installed";
    auto* l = GameObject::Create("Text", &root->transform())->AddComponent<UILabel>();
    l->text = "Hello";
    l->fontSize = 40;
    // Asking for the size lays the text out at once; no frame is needed after a change.
    Vec2 one = l->printedSize();
    EXPECT_GT(one.x, 60.0f);
    EXPECT_FLOAT_EQ(one.y, 40.0f);
    // In the default mode measuring also writes the widget's width, rounded up so that the text
    // fits.
    EXPECT_EQ(l->width, static_cast<int>(std::ceil(one.x)));  // resize freely
    l->text = "Hello\nHello";
    EXPECT_EQ(l->lineCount(), 2);
    // The width is that of the widest line, so repeating the word leaves it unchanged.
    EXPECT_FLOAT_EQ(l->printedSize().x, one.x);
    l->text = "one two three four five six";
    l->overflow = UIOverflow::ResizeHeight;
    l->width = 200;
    EXPECT_GE(l->lineCount(), 3);
    EXPECT_LE(l->printedSize().x, 200.0f);
    // The width is now fixed at 200 and the height follows: 40 units a line, so three lines make
    // 120.
    EXPECT_EQ(l->height, l->lineCount() * 40);
    l->overflow = UIOverflow::ShrinkContent;
    l->height = 20;
    // A single line at size 40 is already twice the height allowed, so this can hold only if the
    // text is printed smaller.
    EXPECT_LE(l->printedSize().y, 20.0f);
    // The last byte never occurs in valid UTF-8; layout and drawing have to get past it.
    l->text = "caf\xC3\xA9 \xE2\x98\x85 \xFF";  // Latin-1, a symbol and a broken byte
    EXPECT_EQ(l->lineCount(), 1);
    e.Step();
    EXPECT_FALSE(ui.canvas().quads().empty());
}

TEST_F(UIFixture, WrappedLinesIgnoreSpacesAtTheirEnds) {
    if (!ui::LoadFonts()) GTEST_SKIP() << "DejaVu fonts not installed";
    auto* plain = GameObject::Create("Plain", &root->transform())->AddComponent<UILabel>();
    auto* padded = GameObject::Create("Padded", &root->transform())->AddComponent<UILabel>();
    // Both labels get the same settings, so any difference in the results comes from the spaces.
    for (UILabel* l : {plain, padded}) {
        l->overflow = UIOverflow::ResizeHeight;
        l->width = 400;
        l->fontSize = 32;
    }
    plain->text = "Would you like to";
    padded->text = "       Would you like to          ";
    EXPECT_EQ(padded->lineCount(), 1);
    // Centred, the padded line sits where the plain one does.
    EXPECT_FLOAT_EQ(padded->printedSize().x, plain->printedSize().x);
    // A run of spaces at a break belongs to neither line.
    plain->text = "rate us 5 stars on the";
    // Kept in a variable because the same label measures the other line next.
    float second = plain->printedSize().x;
    plain->text = "Would you like to";
    padded->text = "       Would you like to           rate us 5 stars on the";
    EXPECT_EQ(padded->lineCount(), 2);
    // The wider of the two lines, each measured without padding. Spaces counted at the break or at
    // either end would make this larger.
    EXPECT_FLOAT_EQ(padded->printedSize().x, std::max(second, plain->printedSize().x));
}

TEST_F(UIFixture, LayoutsBuildTreesAndReportBadInput) {
    const char* json = R"({"name": "View", "panel": {"depth": 20}, "children": [
        {"name": "Bg", "sprite": {"name": "white", "width": 300, "height": 200, "type": "sliced"}},
        {"name": "Title", "pos": [0, 80], "label": {"text": "Hi", "size": 30, "align": "left"}},
        {"name": "Play", "pos": [0, -50], "sprite": {"name": "white", "width": 120, "height": 60, "depth": 2},
         "button": {}, "tweens": [{"type": "scale", "to": [1.1, 1.1, 1], "duration": 0.4, "style": "pingpong"}]},
        {"name": "Hidden", "active": false, "widget": {"width": 5}, "children": [{"name": "Deep"}]}
    ]})";
    // The last argument names the source in error messages, as the broken layout below shows.
    GameObject* v = ui::BuildLayout(json, &root->transform(), "test");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetComponent<UIPanel>()->depth, 20);
    EXPECT_EQ(v->transform().Find("Bg")->gameObject().GetComponent<UISprite>()->type, UISpriteType::Sliced);
    EXPECT_EQ(v->transform().Find("Title")->gameObject().GetComponent<UILabel>()->alignment, UIAlignment::Left);
    GameObject& play = v->transform().Find("Play")->gameObject();
    EXPECT_NE(play.GetComponent<UIButton>(), nullptr);
    EXPECT_EQ(play.GetComponent<TweenScale>()->style, UITweenStyle::PingPong);
    EXPECT_FALSE(v->transform().Find("Hidden")->gameObject().activeSelf());
    // The path leads through an inactive parent, so the lookup does not depend on objects being
    // active.
    EXPECT_NE(v->transform().Find("Hidden/Deep"), nullptr);
    e.Step();
    // Play covers y -80 to -20. Bg lies under the same point but has no button, so it is no
    // candidate.
    EXPECT_EQ(HitAt({0, -50}), &play);

    // The capture starts after the good layout, so it holds what the bad ones log.
    LogCapture cap;
    // Text that cannot be parsed gives no object at all, unlike the single bad fields in the next
    // layout.
    EXPECT_EQ(ui::BuildLayout("{ not json", nullptr, "broken.json"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "broken.json"));
    GameObject* odd = ui::BuildLayout(R"({"name": "Odd", "sprite": {"width": "wide"}, "components": ["Nope"]})",
                                      nullptr, "odd.json");
    ASSERT_NE(odd, nullptr);  // bad fields are logged and skipped
    // The rejected width leaves the sprite at its default of 100.
    EXPECT_EQ(odd->GetComponent<UISprite>()->width, 100);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"width\" should be a number"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "unknown component \"Nope\""));

    bool added = false;
    // A registered name runs its function on the object being built, where an unregistered one
    // would log an error.
    ui::RegisterComponent("Marker", [&](GameObject&) { added = true; });
    ui::BuildLayout(R"({"components": ["Marker"]})", nullptr, "m");
    EXPECT_TRUE(added);
    ui::RegisterLayoutLoader();
    // A path without a layout gives null and an error that names the path.
    EXPECT_EQ(Resources::Load("UI/NoSuchLayout"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI/NoSuchLayout"));
}

TEST_F(UIFixture, ScreenCoverIsDrawnLastOverTheWholeWindowBarsIncluded) {
    // The great depth shows that the cover is drawn last whatever the widgets' depths are.
    Sprite("Top", {0, 0}, 100, 100, 1000);
    for (float w : {720.0f, 1280.0f}) {  // portrait, then a wide window with bars beside the strip
        input.Push({K::Screen, 0, w, 720, 160});
        ui.screenCover = 0.5f;
        e.Step();
        const Quad2D& q = ui.canvas().quads().back();
        EXPECT_FLOAT_EQ(q.color.w, 0.5f);
        EXPECT_FLOAT_EQ(q.color.x, 0.0f);
        EXPECT_FLOAT_EQ(q.pos[0].x, 0.0f);
        EXPECT_FLOAT_EQ(q.pos[0].y, 0.0f);
        // Corners 0 and 2 are opposite, so the quad runs from (0, 0) to (w, 720). In the wide
        // window that is all 1280 pixels, not just the 540 of the UI strip.
        EXPECT_FLOAT_EQ(q.pos[2].x, w);
        EXPECT_FLOAT_EQ(q.pos[2].y, 720.0f);
    }
    size_t withCover = ui.canvas().quads().size();
    ui.screenCover = 0.0f;
    e.Step();
    // The cover is exactly one quad, and at 0 it is left out, not drawn transparent.
    EXPECT_EQ(ui.canvas().quads().size(), withCover - 1);
}
