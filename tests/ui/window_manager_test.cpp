// The window manager headless: pop-up depth chain and hand-back, full-screen changes that
// wait for an animated hide, the tips strip, the back key, failed views and touch blocking.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui.h"
#include "src/run/quality_manager.h"
#include "src/ui/ui_manager.h"
#include "src/ui/window_view.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// Records what the manager tells it.
struct TestWin : WindowBase {
    // Kept in call order with repeats, so a test can tell both who handed back and whether it
    // happened twice.
    std::vector<WindowBase*> backs;
    int registers = 0;
    void ChildWinBack(WindowBase* child) override { backs.push_back(child); }

protected:
    void Register() override { ++registers; }
};

// Hides over 0.3 s of game time, staying "showing" until the end, as an animated window does.
struct AnimatedWin : TestWin {
    // The guard makes a second Hide during the animation do nothing, so just one coroutine runs.
    // isShowing stays true until the coroutine ends, and that is what a window change has to wait
    // for.
    void Hide() override {
        if (isHiding || !isShowing) return;
        isHiding = true;
        StartCoroutine(HideLater());
    }
    Routine HideLater() {
        co_await WaitForSeconds(0.3f);
        // The base version must be named here. A plain Hide() would come back to the override,
        // find isHiding set and return, and the window would never close.
        WindowBase::Hide();
    }
};

// A view with a root panel at `depth`, a nested panel 5 above it, and a button "okBt".
GameObject* BuildView(Transform* parent, int depth) {
    // The nested panel lets tests see whether a depth change moves the whole view or just its
    // root. The button sits at (200, 0), the point the tap test aims at.
    GameObject* root = GameObject::Create("TestView", parent);
    root->AddComponent<UIPanel>()->depth = depth;
    root->AddComponent<WindowView>();
    GameObject* inner = GameObject::Create("Inner", &root->transform());
    inner->AddComponent<UIPanel>()->depth = depth + 5;
    GameObject* ok = GameObject::Create("okBt", &inner->transform());
    ok->transform().SetLocalPosition({200, 0, 0});
    auto* s = ok->AddComponent<UISprite>();
    // Must match the name added in SmallAtlas, the only image the tests' atlas holds.
    s->spriteName = "white";
    s->width = s->height = 100;
    ok->AddComponent<UIButton>();
    return root;
}

std::shared_ptr<Atlas> SmallAtlas() {
    auto a = std::make_shared<Atlas>();
    Image img(8, 8);
    Painter(img).FillRect({0, 0}, {8, 8}, Paint::Solid(Vec4(1.0f)));
    a->Add("white", std::move(img), Vec4(2.0f));
    a->Build();
    return a;
}

struct WindowFixture : ::testing::Test {
    // The input and UI systems are built from e, so e has to stay declared before them.
    Engine e;
    InputSystem input{e};
    UISystem ui{e};
    UIManager* mgr = nullptr;
    void SetUp() override {
        // The templates are registered in static storage shared by all tests, so they are cleared
        // before each test as well as after it.
        Resources::Clear();
        ui.SetAtlas(SmallAtlas());
        Resources::RegisterTemplate("UI/Test20", [](Transform* p) { return BuildView(p, 20); });
        // An object without a WindowView, for the case where loading works but the view script is
        // not there.
        Resources::RegisterTemplate("UI/NoScript", [](Transform* p) { return GameObject::Create("Bare", p); });
        // Has the script but no UIPanel, so its depth cannot be read from a panel.
        Resources::RegisterTemplate("UI/NoPanel", [](Transform* p) {
            GameObject* go = GameObject::Create("Flat", p);
            go->AddComponent<WindowView>();
            return go;
        });
        GameObject* root = GameObject::Create("UI Root");
        root->AddComponent<UICamera>();
        mgr = root->AddComponent<UIManager>();
    }
    void TearDown() override { Resources::Clear(); }
    template <class W = TestWin>
    W* Win(const char* name, const char* path = "UI/Test20") {
        // The window is a child of the manager and has no view yet. The path is set before the
        // first show, which is when the view is built from it.
        auto* w = GameObject::Create(name, &mgr->transform())->AddComponent<W>();
        w->viewTemplatePath = path;
        return w;
    }
    void Tap(Vec2 refPoint) {
        // Tests give points in UI coordinates while input events carry screen pixels, so the point
        // is converted first. Press and release get a step each, so they arrive in separate
        // frames.
        Vec2 px = ui.UIToScreen(refPoint);
        input.Push({K::Down, 0, px.x, px.y, 0});
        e.Step();
        input.Push({K::Up, 0, px.x, px.y, 0});
        e.Step();
    }
    void StepSeconds(float s) {
        // One step more than the product, so that truncation to int cannot leave the time short:
        // 0.5 s gives 30 + 1 = 31 steps.
        for (int i = 0; i < static_cast<int>(s * 60.0f) + 1; ++i) e.Step();
    }
};

TEST_F(WindowFixture, PopUpsChainTenAboveTheirCallerAndHandBackInTurn) {
    TestWin* main = Win("MainWin");
    TestWin* a = Win("PopA");
    TestWin* b = Win("PopB");
    TestWin* c = Win("PopC");
    mgr->ShowWin(main);
    ASSERT_NE(main->view, nullptr);
    EXPECT_EQ(main->view->depth(), 20);
    mgr->ShowPopWin(a);
    mgr->ShowPopWin(b);
    mgr->ShowPopWin(c);
    // A pop-up's depth is its caller's plus 10, whatever its template says: 20, 30, 40, 50. The
    // template of the last one has panels at 20 and 25, and both are raised by 30.
    EXPECT_EQ(a->view->depth(), 30);
    EXPECT_EQ(b->view->depth(), 40);
    EXPECT_EQ(c->view->depth(), 50);
    // Nested panels move with their view.
    EXPECT_EQ(c->view->Part<UIPanel>("Inner")->depth, 55);
    EXPECT_EQ(mgr->currentWin, c);
    EXPECT_TRUE(main->isShowing && a->isShowing && b->isShowing);  // windows below stay up

    // The window is hidden directly and not through the manager, so Hide itself must make the
    // caller current and call its ChildWinBack.
    c->Hide();
    EXPECT_EQ(mgr->currentWin, b);
    ASSERT_EQ(b->backs.size(), 1u);
    EXPECT_EQ(b->backs[0], c);
    b->Hide();
    EXPECT_EQ(mgr->currentWin, a);
    a->Hide();
    EXPECT_EQ(mgr->currentWin, main);
    // Just one entry: the other pop-ups handed back to their own callers and not to the bottom
    // window.
    ASSERT_EQ(main->backs.size(), 1u);
    EXPECT_EQ(main->backs[0], a);
    EXPECT_EQ(a->callerWin, main);  // the caller stays remembered

    // A second hide of a closed pop-up hands nothing back again.
    a->Hide();
    EXPECT_EQ(main->backs.size(), 1u);
    EXPECT_EQ(mgr->currentWin, main);

    // A pop-up already up is not opened over itself (it would become its own caller).
    mgr->ShowPopWin(b);
    mgr->ShowPopWin(b);
    EXPECT_EQ(b->callerWin, main);
    // Still 20 + 10. Had the second call opened it over itself, it would have been raised to 40.
    EXPECT_EQ(b->view->depth(), 30);
    b->Hide();
    EXPECT_EQ(mgr->currentWin, main);
}

TEST_F(WindowFixture, ChangeWaitsForAnAnimatedHideAndTheLaterOfTwoChangesWins) {
    AnimatedWin* game = Win<AnimatedWin>("GameWin");
    TestWin* pause = Win("PauseWin");
    TestWin* saveMe = Win("SaveMeWin");
    mgr->ShowWin(game);
    e.Step();
    // The change asks the current window to hide and shows the next one only when that window is
    // no longer showing.
    mgr->ChangeToNextWin(pause);
    e.Step();
    EXPECT_TRUE(game->isShowing);
    EXPECT_FALSE(pause->isShowing);
    // With the step before it this makes 14 steps, or 0.23 s, still inside the 0.3 s hide. The
    // next 13 bring it to 0.45 s, past the end.
    StepSeconds(0.2f);
    EXPECT_FALSE(pause->isShowing) << "the next window waits for the hide's end";
    StepSeconds(0.2f);
    EXPECT_FALSE(game->isShowing);
    EXPECT_TRUE(pause->isShowing);
    EXPECT_EQ(mgr->currentWin, pause);

    // Pause and death in one frame: one window shows, the later one.
    mgr->ShowWin(game);
    mgr->ChangeToNextWin(pause);
    // The hide begun by the first request is still running, so this call only replaces the window
    // that will follow it.
    mgr->ChangeToNextWin(saveMe);
    StepSeconds(0.5f);
    EXPECT_TRUE(saveMe->isShowing);
    EXPECT_EQ(mgr->currentWin, saveMe);
    EXPECT_FALSE(mgr->isChanging());
}

TEST_F(WindowFixture, TipsStayUpForTheWholeTimeOfTheLastCall) {
    GameObject* strip = GameObject::Create("Tips", &mgr->transform());
    auto* bg = strip->AddComponent<UISprite>();
    auto* label = GameObject::Create("Label", &strip->transform())->AddComponent<UILabel>();
    // Attaching finds the label and the background sprite in the strip and switches the strip off
    // until the first tip.
    mgr->AttachTips(strip);
    EXPECT_EQ(mgr->tipsLabel, label);
    EXPECT_EQ(mgr->tipsBoardTex, bg);
    EXPECT_FALSE(strip->activeSelf());

    mgr->ShowTips("Get Reward!", 200, 1.0f);
    StepSeconds(0.6f);
    // Comes about 0.6 s into the first tip, which would end at 1.0 s. The new tip must run to
    // about 1.6 s, so the strip is still up at 1.3 s and gone at 1.75 s. An old timer left running
    // would hide it too early.
    mgr->ShowTips("Complete level 7 to unlock ENDLESS MODE!", 400, 1.0f);
    EXPECT_EQ(bg->width, 400);
    EXPECT_EQ(label->text, "Complete level 7 to unlock ENDLESS MODE!");
    StepSeconds(0.7f);  // past the first call's end
    EXPECT_TRUE(strip->activeSelf());
    StepSeconds(0.4f);
    EXPECT_FALSE(strip->activeSelf());
}

TEST_F(WindowFixture, BackKeyEscapesTheCurrentWindowAndDoesNothingWithoutOne) {
    input.Push({K::Back, 0, 0, 0, 0});
    e.Step();  // no current window: nothing to do, nothing breaks
    TestWin* main = Win("MainWin");
    TestWin* pop = Win("PopA");
    mgr->ShowWin(main);
    mgr->ShowPopWin(pop);
    // One press closes one window: the pop-up goes and the window below becomes current but stays
    // open.
    input.Push({K::Back, 0, 0, 0, 0});
    e.Step();
    EXPECT_FALSE(pop->isShowing);
    EXPECT_EQ(mgr->currentWin, main);
    EXPECT_TRUE(main->isShowing);
}

TEST_F(WindowFixture, FailedViewsLogAndStillReturnToTheirCaller) {
    LogCapture cap;
    TestWin* main = Win("MainWin");
    TestWin* missing = Win("Missing", "UI/NotThere");
    TestWin* bare = Win("Bare", "UI/NoScript");
    mgr->ShowWin(main);
    mgr->ShowPopWin(missing);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI/NotThere"));
    EXPECT_EQ(missing->view, nullptr);
    EXPECT_EQ(missing->registers, 1);  // Register runs even when the load failed
    // A window without a view still counts as showing, so the Hide below does its normal work and
    // hands control back to the caller.
    EXPECT_TRUE(missing->isShowing);
    missing->Hide();
    EXPECT_EQ(mgr->currentWin, main);
    EXPECT_EQ(main->backs.size(), 1u);

    mgr->ShowPopWin(bare);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Miss Script! Can't find WindowView Script in Bare"));
    EXPECT_EQ(bare->view, nullptr);
    // The orphan stays switched off, and showing again does not build a second one.
    bare->Hide();
    mgr->ShowPopWin(bare);
    EXPECT_EQ(bare->transform().childCount(), 1);
    EXPECT_FALSE(bare->transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(WindowFixture, AViewWithoutAPanelReadsDepth100AndIgnoresWrites) {
    LogCapture cap;
    TestWin* flat = Win("Flat", "UI/NoPanel");
    mgr->ShowWin(flat);
    ASSERT_NE(flat->view, nullptr);
    EXPECT_EQ(flat->view->depth(), 100);
    flat->view->setDepth(7);
    // One error for the read and one for the write. Showing the window logged none, since the
    // count covers the whole test so far.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Can't find panel!"));
    // A pop-up over it sits at 110.
    TestWin* pop = Win("PopA");
    mgr->ShowPopWin(pop);
    EXPECT_EQ(pop->view->depth(), 110);
}

TEST_F(WindowFixture, ShowingAShownWindowKeepsItsViewAndClearsHiding) {
    TestWin* w = Win("MainWin");
    w->Show();
    // Set by hand to stand for a window shown again in the middle of its hide. Show must cancel
    // the hiding state even though it leaves the view alone.
    w->isHiding = true;
    w->view->gameObject().SetActive(false);  // proves the view is not shown again
    w->Show();
    EXPECT_FALSE(w->isHiding);
    EXPECT_FALSE(w->view->gameObject().activeSelf());
}

TEST_F(WindowFixture, ATapOnAPopUpsEmptyAreaNeverReachesTheWindowBelow) {
    TestWin* main = Win("MainWin");
    TestWin* pop = Win("PopA");
    mgr->ShowWin(main);
    e.Step();
    int mainClicks = 0, popClicks = 0;
    main->view->OnClick("okBt", [&] { ++mainClicks; });
    Tap({200, 0});
    EXPECT_EQ(mainClicks, 1);

    mgr->ShowPopWin(pop);
    // Both views come from the same template, so their buttons would lie on top of each other.
    // Moving this one to the left leaves the pop-up empty over the lower window's button.
    pop->view->FindPart("okBt")->transform().SetLocalPosition({-200, 0, 0});
    pop->view->OnClick("okBt", [&] { ++popClicks; });
    e.Step();
    Tap({200, 0});  // the main window's button, under the pop-up's empty area
    Tap({0, 500});
    EXPECT_EQ(mainClicks, 1);
    Tap({-200, 0});
    EXPECT_EQ(popClicks, 1);
    pop->Hide();
    e.Step();
    // With the pop-up gone the same point reaches the lower button again, which shows that the
    // pop-up blocked the earlier tap.
    Tap({200, 0});
    EXPECT_EQ(mainClicks, 2);
}

TEST_F(WindowFixture, LowQualityReleasesTheViewOnHideAndBuildsItAgainOnShow) {
    // The quality settings are static and outlast the fixture, hence the Reset at the end of the
    // test.
    QualityManager::hasInit = true;
    QualityManager::currentQuality = Quality::Low;
    TestWin* w = Win("ShopWin");
    w->hideWhenPoorPhone = true;
    w->Show();
    ASSERT_NE(w->view, nullptr);
    w->Hide();
    e.Step();
    EXPECT_EQ(w->view, nullptr);
    EXPECT_EQ(w->transform().childCount(), 0);
    w->Show();
    EXPECT_NE(w->view, nullptr);
    // One Register for each show. The handlers of the first show belonged to the released view, so
    // they have to be connected again.
    EXPECT_EQ(w->registers, 2);  // buttons connected to the new view
    QualityManager::Reset();
}

TEST_F(WindowFixture, PartsByNameAndLayoutViews) {
    // The layout names WindowView as text, so the type must be registered before BuildLayout can
    // create it.
    WindowView::RegisterComponents();
    const char* json = R"({"name": "DialogView", "panel": {"depth": 40}, "components": ["WindowView"],
        "children": [{"name": "Box", "children": [{"name": "contentTxt", "label": {"text": "hi"}},
                                                  {"name": "yesBt", "sprite": {"name": "white"}, "button": {}}]}]})";
    GameObject* go = ui::BuildLayout(json, nullptr, "test");
    auto* v = go->GetComponent<WindowView>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->depth(), 40);
    EXPECT_NE(v->Part<UIButton>("yesBt"), nullptr);
    // A part is found by its bare name at any depth, as with yesBt inside Box, or by a path from
    // the view's root.
    EXPECT_NE(v->Part<UILabel>("Box/contentTxt"), nullptr);
    EXPECT_TRUE(v->SetText("contentTxt", "Not enough Coins. Switch to the Shop?"));
    EXPECT_EQ(v->Part<UILabel>("contentTxt")->text, "Not enough Coins. Switch to the Shop?");
    LogCapture cap;
    EXPECT_EQ(v->Part<UIButton>("noBt"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "UI part \"noBt\" not found in \"DialogView\""));
    EXPECT_EQ(v->Part<UIButton>("contentTxt"), nullptr);  // a label is not a button
    // A missing part gives false and not a crash, so the caller can tell that no handler was
    // connected.
    EXPECT_FALSE(v->OnClick("closeBt", [] {}));
}

}  // namespace
