// Screen figures and the adaptors on phone, tall phone, tablet and wide desktop screens; the
// resize callback that refits without compounding and never outlives the adaptors.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "src/ui/device_util.h"
#include "src/ui/screen_adaptor.h"

using eng::Vec3;

namespace {

// The figures, the root's factor and the resize callback are statics, so TearDown puts them back
// after Shutdown, when no adaptor is left to change them; a value left over would reach the next
// test.
struct ScreenFixture : ::testing::Test {
    eng::Engine e;
    eng::InputSystem input{e};
    eng::UISystem ui{e};
    void SetUp() override { DeviceUtil::Reset(); }
    void TearDown() override {
        e.Shutdown();
        DeviceUtil::Reset();
        ScreenAdaptorRoot::adjustScaleRadio = 1.0f;
        eng::UICamera::onScreenResize = nullptr;
    }
    // One step is enough for a new size to take full effect: tests read refitted transforms right
    // after this call.
    void Screen(int w, int h) {
        input.SetScreen(w, h, 160.0f);
        e.Step();  // the UI system sees the size (and calls the resize callback when it changed)
    }
    // The adaptor fits itself in Start, on the next Step, so a test can still set its fields after
    // this returns.
    template <class T>
    T* Adaptor(const Vec3& pos = Vec3(100.0f, 50.0f, 0.0f), const Vec3& scale = Vec3(1.0f)) {
        eng::GameObject* go = eng::GameObject::Create("Fit");
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalScale(scale);
        return go->AddComponent<T>();
    }
};

// Expected figures for one screen. The standard width to height is 720/1280 = 0.5625, and adjustX
// is the screen's own ratio over it: 1080/2340 = 0.4615 gives 0.82051, 1536/2048 = 0.75 gives
// 1.33333. The wide window stops at the tablet's figure. equal is adjustX held to at most 1, and
// barScale is 0.9375 times adjustX, as in 0.9375 * 0.82051 = 0.76923.
struct Case {
    int w, h;
    bool standard;
    float adjustX;   // DeviceUtil.adjustScaleX
    float equal;     // ScreenAdaptorEqualRatio's factor
    float barScale;  // SetUIScale's factor
};
// 9:16 phone, 9:19.5 phone, 3:4 tablet, and a wide desktop window seen through the UI's strip.
const Case kCases[] = {
    {720, 1280, true, 1.0f, 1.0f, 0.9375f},
    {1080, 2340, false, 0.82051f, 0.82051f, 0.76923f},
    {1536, 2048, false, 1.33333f, 1.0f, 1.25f},
    {1920, 1080, false, 1.33333f, 1.0f, 1.25f},
};

}  // namespace

TEST_F(ScreenFixture, DeviceFiguresAndEveryAdaptorPerScreen) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        DeviceUtil::Reset();
        Screen(c.w, c.h);
        // Set before Start reads it. Of the six adaptors below only root is expected to use it:
        // 0.82051 * 0.5 = 0.41026 on the tall phone, but a plain 1 on the standard screen.
        ScreenAdaptorRoot::adjustScaleRadio = 0.5f;
        auto* plain = Adaptor<ScreenAdaptor>();
        auto* moving = Adaptor<ScreenAdaptor>();
        moving->adjustPos = true;
        auto* root = Adaptor<ScreenAdaptorRoot>();
        auto* equal = Adaptor<ScreenAdaptorEqualRatio>({0, 0, 0}, Vec3(2.0f));
        auto* bar = Adaptor<SetUIScale>();
        auto* barAd = Adaptor<SetUIScale>();
        barAd->adOn = true;
        e.Step();  // Start

        EXPECT_EQ(DeviceUtil::IsStandardScreen(), c.standard);
        EXPECT_NEAR(DeviceUtil::adjustScaleX, c.adjustX, 1e-4f);
        EXPECT_NEAR(DeviceUtil::adjustScaleY, 1.0f, 1e-6f);
        EXPECT_NEAR(DeviceUtil::uiScale, c.h / 1280.0f, 1e-6f);
        float xs = c.standard ? 1.0f : c.adjustX;
        EXPECT_NEAR(plain->transform().localScale().x, xs, 1e-4f);
        EXPECT_NEAR(plain->transform().localScale().y, 1.0f, 1e-6f);
        EXPECT_NEAR(plain->transform().localPosition().x, 100.0f, 1e-4f);
        EXPECT_NEAR(moving->transform().localPosition().x, 100.0f * xs, 1e-3f);
        EXPECT_NEAR(moving->transform().localPosition().y, 50.0f, 1e-6f);
        EXPECT_NEAR(root->transform().localScale().x, c.standard ? 1.0f : c.adjustX * 0.5f, 1e-4f);
        EXPECT_NEAR(equal->transform().localScale().x, 2.0f * c.equal, 1e-4f);
        EXPECT_NEAR(equal->transform().localScale().z, 2.0f * c.equal, 1e-4f);
        EXPECT_NEAR(bar->transform().localScale().x, c.barScale, 1e-4f);
        // The bar's y moves by half of what 80 units gain from the scaling: at 1.25 that is 0.25 *
        // 80 / 2 = 10, which gives -350, or -270 with adOn, whose base is 80 higher.
        EXPECT_NEAR(bar->transform().localPosition().y, (c.barScale - 1.0f) * 80.0f * 0.5f - 360.0f, 1e-3f);
        EXPECT_NEAR(barAd->transform().localPosition().y, (c.barScale - 1.0f) * 80.0f * 0.5f - 280.0f, 1e-3f);
        for (ScreenFit* f : std::initializer_list<ScreenFit*>{plain, moving, root, equal, bar, barAd})
            eng::GameObject::Destroy(&f->gameObject());
        // The destroyed adaptors are cleared in a step of their own, so the next case's size
        // change meets none of them.
        e.Step();
    }
}

// The factor has to be applied to the values held before the first fit. Going from 1080 x 2340 to
// 1536 x 2048, x becomes 200 * 1.33333 = 266.67; scaling the already fitted 164.1 would give
// 218.8.
TEST_F(ScreenFixture, ResizeRefitsFromTheAuthoredValues) {
    Screen(1080, 2340);
    auto* a = Adaptor<ScreenAdaptor>({200.0f, 0.0f, 0.0f});
    a->adjustPos = true;
    auto* equal = Adaptor<ScreenAdaptorEqualRatio>();
    e.Step();
    EXPECT_NEAR(a->transform().localPosition().x, 200.0f * 0.82051f, 1e-2f);
    // Back and forth: each size gives its own figures, never the product of the ones before.
    for (int round = 0; round < 3; ++round) {
        Screen(1536, 2048);
        EXPECT_NEAR(a->transform().localPosition().x, 200.0f * 1.33333f, 1e-2f);
        EXPECT_NEAR(a->transform().localScale().x, 1.33333f, 1e-4f);
        EXPECT_NEAR(equal->transform().localScale().x, 1.0f, 1e-5f);
        Screen(720, 1280);
        EXPECT_NEAR(a->transform().localPosition().x, 200.0f, 1e-4f);
        EXPECT_NEAR(a->transform().localScale().x, 1.0f, 1e-6f);
        Screen(1080, 2340);
        EXPECT_NEAR(a->transform().localPosition().x, 200.0f * 0.82051f, 1e-2f);
        EXPECT_NEAR(equal->transform().localScale().x, 0.82051f, 1e-4f);
    }
}

TEST_F(ScreenFixture, TheResizeCallbackGoesWithTheLastAdaptor) {
    Screen(1080, 2340);
    auto* first = Adaptor<ScreenAdaptor>();
    auto* second = Adaptor<ScreenAdaptor>();
    e.Step();
    ASSERT_TRUE(eng::UICamera::onScreenResize);
    eng::GameObject::Destroy(&second->gameObject());
    e.Step();
    Screen(1536, 2048);  // the one left still follows the screen
    EXPECT_NEAR(first->transform().localScale().x, 1.33333f, 1e-4f);
    eng::GameObject::Destroy(&first->gameObject());
    e.Step();
    EXPECT_FALSE(eng::UICamera::onScreenResize);
    Screen(1080, 2340);  // nothing left to call: no crash

    // Someone else's callback set later is not taken away by an adaptor that goes.
    auto* third = Adaptor<ScreenAdaptor>();
    e.Step();
    int theirs = 0;
    // Replaces the callback while third is still alive. The steps around the destruction keep the
    // size, so only the last Screen call may count, which makes theirs exactly 1.
    eng::UICamera::onScreenResize = [&theirs] { ++theirs; };
    eng::GameObject::Destroy(&third->gameObject());
    e.Step();
    Screen(720, 1280);
    EXPECT_EQ(theirs, 1);
}

// Registration has to come first, since the layout finds components by name. Two of the names are
// variants: ScreenAdaptorPos builds a ScreenAdaptor with adjustPos set, and SetUIScaleAd a
// SetUIScale with adOn set.
TEST_F(ScreenFixture, LayoutsNameTheAdaptorsAndTheirVariants) {
    RegisterScreenAdaptors();
    eng::GameObject* root = eng::ui::BuildLayout(R"({"name": "Root", "components": ["ScreenAdaptorRoot"], "children": [
        {"name": "A", "components": ["ScreenAdaptor"]}, {"name": "B", "components": ["ScreenAdaptorPos"]},
        {"name": "C", "components": ["ScreenAdaptorEqualRatio"]}, {"name": "D", "components": ["SetUIScale"]},
        {"name": "E", "components": ["SetUIScaleAd"]}]})",
                                                 nullptr, "test");
    ASSERT_NE(root, nullptr);
    auto part = [&](const char* n) { return &root->transform().Find(n)->gameObject(); };
    EXPECT_NE(root->GetComponent<ScreenAdaptorRoot>(), nullptr);
    EXPECT_FALSE(part("A")->GetComponent<ScreenAdaptor>()->adjustPos);
    EXPECT_TRUE(part("B")->GetComponent<ScreenAdaptor>()->adjustPos);
    EXPECT_NE(part("C")->GetComponent<ScreenAdaptorEqualRatio>(), nullptr);
    EXPECT_FALSE(part("D")->GetComponent<SetUIScale>()->adOn);
    EXPECT_TRUE(part("E")->GetComponent<SetUIScale>()->adOn);
}

// With no adaptor alive there is nothing to refit, yet the figures must not stay at those of the
// first size.
TEST_F(ScreenFixture, FiguresFollowAResizedWindowWithoutAnAdaptor) {
    Screen(720, 1280);
    EXPECT_TRUE(DeviceUtil::IsStandardScreen());
    Screen(1080, 2340);
    EXPECT_FALSE(DeviceUtil::IsStandardScreen());
    EXPECT_NEAR(DeviceUtil::adjustScaleX, 0.82051f, 1e-4f);
}
