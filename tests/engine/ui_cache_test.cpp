// What the UI keeps from frame to frame: a label's quads until what they were made from
// changes, a widget's panel and the alphas above it until the tree changes. A cache that
// missed a change would show stale text, a stale place, a stale colour or the wrong panel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

using namespace eng;

namespace {
// Each test gets a fresh engine with one outlined label under a scaled-by-default root, and drives
// it by changing a property and calling Frame(). Members are built in declaration order and
// destroyed in reverse, so e must stay first: input and ui are constructed from it.
struct LabelFixture : ::testing::Test {
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    UILabel* label = nullptr;
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so label is still
        // null only when nothing will use it.
        if (!ui::LoadFonts()) GTEST_SKIP() << "DejaVu fonts not installed";
        GameObject* root = GameObject::Create("UIRoot");
        root->AddComponent<UICamera>();
        label = GameObject::Create("Text", &root->transform())->AddComponent<UILabel>();
        label->text = "Coins";
        label->fontSize = 40;
        label->effectStyle = UILabelEffect::Outline;
        label->effectColor = Vec4(0, 0, 0, 1);
    }
    // Steps first, so the quads reflect changes made since the last call. Returning by value gives
    // the test a snapshot that later frames cannot alter.
    std::vector<Quad2D> Frame() {
        e.Step();
        return ui.canvas().quads();
    }
};

// Compares floats exactly, since an unchanged label must reproduce identical quads, not merely
// close ones. The size check comes first because the loop indexes b by a's length.
bool SameQuads(const std::vector<Quad2D>& a, const std::vector<Quad2D>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (a[i].pos[k] != b[i].pos[k] || a[i].uv[k] != b[i].uv[k] || a[i].color != b[i].color) return false;
    return true;
}
}  // namespace

TEST_F(LabelFixture, QuadsFollowEveryChangeOfTextPlaceColourAndEffect) {
    std::vector<Quad2D> first = Frame();
    ASSERT_EQ(first.size() % 9, 0u);  // eight outline copies and the text
    // Zero is also divisible by 9, so an empty list would pass the check above; front() and back()
    // below need at least one quad.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(SameQuads(first, Frame())) << "an unchanged label draws the same quads";

    label->transform().SetLocalPosition({50, 0, 0});
    std::vector<Quad2D> moved = Frame();
    ASSERT_EQ(moved.size(), first.size());
    // The outline copies come first in the list and the text last, so back() looks at the text and
    // front() at the outline.
    EXPECT_GT(moved.back().pos[0].x, first.back().pos[0].x) << "a moved label draws where it is";

    label->color = Vec4(1, 0, 0, 1);
    std::vector<Quad2D> red = Frame();
    EXPECT_EQ(red.back().color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(red.front().color, Vec4(0, 0, 0, 1)) << "the outline keeps its own colour";

    label->effectColor = Vec4(0, 0, 1, 1);
    EXPECT_EQ(Frame().front().color, Vec4(0, 0, 1, 1));

    label->effectDistance = Vec2(6, 6);
    std::vector<Quad2D> wider = Frame();
    EXPECT_NE(wider.front().pos[0], red.front().pos[0]) << "the outline moves with its distance";

    label->text = "Coins!!";
    std::vector<Quad2D> longer = Frame();
    EXPECT_GT(longer.size(), wider.size()) << "new text, new glyphs";

    label->effectStyle = UILabelEffect::None;
    // Nine layers shrink to one: 63 quads would become 7.
    EXPECT_EQ(Frame().size(), longer.size() / 9) << "no effect, no copies";

    label->gameObject().transform().parent()->SetLocalScale({2, 2, 1});
    std::vector<Quad2D> bigger = Frame();
    // Widths are compared because scaling the parent may also shift positions. The last quad
    // belongs to the text's final glyph in both snapshots, with or without the outline.
    float wBefore = longer.back().pos[1].x - longer.back().pos[0].x, wAfter = bigger.back().pos[1].x - bigger.back().pos[0].x;
    EXPECT_NEAR(wAfter, 2.0f * wBefore, 1e-3f) << "a parent's scale reaches the cached quads";
}

// Apart from the first and last checks, panel() and finalAlpha() are queried with no Step in
// between, so changes must show at once rather than on the next frame.
TEST(WidgetAbove, PanelAndAlphaFollowTheTreeAndTheLiveAlphas) {
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<UICamera>();
    GameObject* box = GameObject::Create("Box", &root->transform());
    auto* w = GameObject::Create("W", &box->transform())->AddComponent<UIWidget>();
    e.Step();
    EXPECT_EQ(w->panel(), nullptr);
    EXPECT_FLOAT_EQ(w->finalAlpha(), 1.0f);

    auto* fade = box->AddComponent<UIRect>();  // a container's alpha, added later
    fade->alpha = 0.5f;
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.5f);
    fade->alpha = 0.25f;  // read live, not kept
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.25f);
    w->alpha = 0.5f;
    // The widget's own alpha multiplies with the container's: 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.125f);

    GameObject* shelf = GameObject::Create("Shelf", &root->transform());
    auto* panel = shelf->AddComponent<UIPanel>();
    panel->alpha = 0.8f;
    // The shelf is a sibling of the box, not an ancestor of w, so its panel does not count yet.
    EXPECT_EQ(w->panel(), nullptr);
    w->transform().SetParent(&shelf->transform());
    EXPECT_EQ(w->panel(), panel) << "moved under a panel";
    // 0.5 * 0.8 = 0.4; still counting the box's 0.25 would give 0.1.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.4f) << "the old container's alpha no longer applies";

    // This destroys the component, not the shelf, so w keeps its parent and falls back to its own
    // 0.5.
    GameObject::Destroy(panel);
    e.Step();
    EXPECT_EQ(w->panel(), nullptr) << "a removed panel is not kept";
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.5f);
}
