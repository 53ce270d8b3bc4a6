// The menu scene: title on the first entry and main menu after; the map's tiles, marker and
// camera; taps against drags; the endless lock; the greeting; the preview's start.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/prefs.h"
#include "engine/physics/physics.h"
#include "engine/anim/animation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_pick.h"
#include "run_test_support.h"
#include "src/menus/drag_rotation.h"
#include "src/menus/level_map.h"
#include "src/menus/main_win.h"
#include "src/menus/mission_win.h"
#include "src/menus/play_win.h"
#include "src/screens/loading.h"
#include "src/screens/scenes.h"
#include "src/screens/ui_scene.h"
#include "src/ui/window_view.h"

namespace {

// Runs the real menu scene on the engine of the base fixture. SetUp prepares the record and the
// static flags, Enter loads scene 0 and steps until the wanted window is up, and the touch helpers
// queue input that the following frames act on. Tests change the record before entering when the
// map must show it, because tiles and marker are placed from it on the way in.
class MainMenu : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        eng::ui::RegisterLayoutLoader();
        // Static, so it keeps its value from test to test. True brings up the title on entering;
        // false goes straight to the main menu.
        UIScene::JustEnter = true;
        PlayWin::hasHideLoading = false;
        // With 0 here, Play on the title would go into level one and Enter could not reach the
        // map.
        eng::PlayerPrefs::SetInt("FirstEnter", 1);  // not the very first launch
        for (int n = 1; n <= GlobalDefine::TotalLevels; ++n) SetLevel(n, LevelRow(8, 900000 + n, 8, 900001, 8, 900002));
        (*data->missionData)[11].scene = 2;  // level 12 is flown
        // Otherwise the rating dialog may come up as the greeting and cover the main menu.
        Record().hasShowRate = true;
        RegisterGameScenes(engine);
    }
    // Shader globals and render settings outlive the scene, so they are put back before the next
    // test draws with them.
    void TearDown() override {
        eng::Shader::ClearGlobals();
        eng::RenderSettings::Reset();
        RunTest::TearDown();
    }
    UIManager* Ui() { return UIManager::instance(); }
    // The menu after its start: the title, or (later entries) the main menu with its map.
    void Enter(bool toMainMenu = true) {
        engine.scenes().LoadScene(0);
        // Long enough to outlast the start-up wait of a first entry. Later entries are on the main
        // menu by then, and the next line leaves early for them.
        Steps(250);
        if (!toMainMenu || Ui()->currentWin == Ui()->mainWin) return;
        static_cast<PlayWin*>(Ui()->playWin)->Play();
        Steps(40);
        // A failed ASSERT in a helper leaves just the helper; the test that called it runs on.
        ASSERT_EQ(Ui()->currentWin, Ui()->mainWin);
    }
    // Queues an event for finger 0. Nothing reacts until the engine steps, so two touches without
    // a step between them fall into the same frame.
    void Touch(eng::InputEvent::Kind k, eng::Vec2 p) { input.Push({k, 0, p.x, p.y}); }
    // Where a tile's face is on the screen.
    eng::Vec2 OnScreen(int level, float dx = 0.0f) {
        LevelOne* tile = LevelShow::instance->Tile(level);
        eng::Camera* cam = MoveCamera::instance->cam;
        // Aims a little above the tile's origin, at its face; dx moves the point sideways in world
        // units, to reach a tile's edges.
        eng::Vec3 w = tile->transform().position() + eng::Vec3(dx, 0.2f, 0);
        float sw = static_cast<float>(input.screenWidth()), sh = static_cast<float>(input.screenHeight());
        // The sizes are floats because 540 / 960 in whole numbers would be 0. The point goes from
        // world to camera to clip space, with w = 1 so that the camera's position counts.
        eng::Vec4 clip = cam->ProjectionMatrix(sw / sh) * cam->worldToCameraMatrix() * eng::Vec4(w, 1.0f);
        // Dividing by w gives -1 to 1, which is moved to 0 to 1 and scaled to pixels: 0.5 on a 540
        // wide screen becomes 0.75 * 540 = 405. The y axis grows upwards from the bottom edge.
        return {(clip.x / clip.w * 0.5f + 0.5f) * sw, (clip.y / clip.w * 0.5f + 0.5f) * sh};
    }
    void Tap(eng::Vec2 p) {
        Touch(eng::InputEvent::Kind::Down, p);
        // A frame between press and release, so that the press is handled before the finger lifts.
        engine.Step();
        Touch(eng::InputEvent::Kind::Up, p);
        Steps(2);
    }
    void Press(const char* button) {
        eng::GameObject* go = eng::GameObject::Find(button);
        ASSERT_NE(go, nullptr) << button;
        eng::Vec2 c[4];
        go->GetComponent<eng::UIEventTarget>()->ScreenCorners(c);
        // Corners 0 and 2 lie across from each other, so their mean is the middle of the button,
        // even if it is turned.
        Tap((c[0] + c[2]) * 0.5f);
    }

    // These are built on the base's engine. As members of the derived class they are destroyed
    // before it.
    eng::PhysicsWorld physics{engine};
    eng::AnimationSystem animation{engine};
    eng::UISystem ui{engine};
};

TEST_F(MainMenu, FirstEntryShowsTheTitleLaterEntriesTheMainMenu) {
    Enter(false);
    ASSERT_NE(Ui(), nullptr);
    EXPECT_EQ(Ui()->currentWin, Ui()->playWin);
    EXPECT_TRUE(PlayWin3D::instance->showing());
    EXPECT_FALSE(MoveCamera::instance->gameObject().activeSelf());  // the backdrop's camera draws
    // JustEnter is not touched here: the first entry itself must have cleared it for the main menu
    // to come up now.
    engine.scenes().LoadScene(0);
    Steps(2);
    EXPECT_EQ(Ui()->currentWin, Ui()->mainWin);  // at once, no start-up wait
    Steps(3);
    EXPECT_TRUE(MoveCamera::instance->gameObject().activeSelf());
    EXPECT_TRUE(MoveCamera::instance->uiCamera->enabled());
}

TEST_F(MainMenu, TheBackKeyGoesFromTheMainMenuToTheTitleAndThereAsksToQuit) {
    Enter();
    input.Push({eng::InputEvent::Kind::Back});
    Steps(40);  // the title's fade
    EXPECT_EQ(Ui()->currentWin, Ui()->playWin);
    // The map's camera may be gone or merely switched off; either way it must not draw over the
    // title.
    EXPECT_FALSE(MoveCamera::instance && MoveCamera::instance->gameObject().activeSelf());
    EXPECT_TRUE(PlayWin3D::instance->showing());
    input.Push({eng::InputEvent::Kind::Back});
    Steps(2);
    EXPECT_EQ(Ui()->currentWin, Ui()->exitWin);
    // The quit window remembers that it was opened from the title.
    EXPECT_EQ(Ui()->exitWin->callerWin, Ui()->playWin);
}

TEST_F(MainMenu, TheVeryFirstPlayGoesStraightIntoLevelOne) {
    eng::PlayerPrefs::SetInt("FirstEnter", 0);
    // Some other level is chosen beforehand, so that the 1 at the end can only come from Play.
    GlobalData::SelectedLevelIndex = 5;
    Enter(false);
    auto* title = static_cast<PlayWin*>(Ui()->playWin);
    EXPECT_TRUE(title->isFirst);
    title->Play();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), GlobalDefine::Loading_Scene);
    EXPECT_EQ(Loading::nextLevel, GlobalDefine::Game_Scene);
    EXPECT_EQ(GlobalData::SelectedLevelIndex, 1);
}

TEST_F(MainMenu, TilesShowTheirNumberLockAndStarsFromTheRecord) {
    auto& stars = Record().levelStar();
    // Index i holds level i + 1, so levels 1, 2, 9 and 98 have stars. A tile opens when the level
    // before it has one: 3, 10 and 99 are open, 4 and 11 are locked.
    stars[0] = 3, stars[1] = 1, stars[8] = 2, stars[97] = 1;
    Enter();
    struct Case {
        int level;
        bool open;
        int digits, stars;
    } cases[] = {{1, true, 1, 3}, {2, true, 1, 1}, {3, true, 1, 0}, {4, false, 0, 0},
                 {10, true, 2, 0}, {11, false, 0, 0}, {99, true, 2, 0}};
    for (const Case& c : cases) {
        LevelOne* t = LevelShow::instance->Tile(c.level);
        ASSERT_NE(t, nullptr) << c.level;
        EXPECT_EQ(t->levelIndex, c.level);
        EXPECT_EQ(t->bg->activeSelf(), c.open) << c.level;
        EXPECT_EQ(t->suo->activeSelf(), !c.open) << c.level;
        EXPECT_EQ(static_cast<int>(t->nums.size()), c.digits) << c.level;
        int made = 0;
        // The slots for stars not won hold null, so the filled ones are counted.
        for (auto* s : t->starsGo) made += s != nullptr;
        EXPECT_EQ(made, c.stars) << c.level;
    }
    // Two nines on the last tile.
    LevelOne* last = LevelShow::instance->Tile(99);
    // Each digit is an object of its own, so a repeated digit must give two of them.
    EXPECT_EQ(last->nums[0]->name(), "Num9");
    EXPECT_EQ(last->nums[1]->name(), "Num9");
}

TEST_F(MainMenu, TheMarkerStandsOnTheNextLevelAndTheCameraOverIt) {
    Record().nextLevel = 13;
    // Stars on levels 1 to 12 open level 13, the one the marker is to stand on.
    for (int i = 0; i < 12; ++i) Record().levelStar()[static_cast<size_t>(i)] = 1;
    Enter();
    EXPECT_EQ(LevelShow::instance->selectParticles->transform().parent(), &LevelShow::instance->Tile(13)->transform());
    EXPECT_TRUE(LevelShow::instance->selectParticles->activeInHierarchy());
    // 13 mod 9 is 4: placed as for 12; 99 at the far end; 1 near the start.
    MoveCamera* m = MoveCamera::instance;
    EXPECT_FLOAT_EQ(m->z(), MoveCamera::StartZ(12, m->zMin, m->zMax));
    EXPECT_FLOAT_EQ(MoveCamera::StartZ(13, -1.32f, 40.0f), MoveCamera::StartZ(12, -1.32f, 40.0f));
    EXPECT_FLOAT_EQ(MoveCamera::StartZ(99, -1.32f, 40.0f), 40.0f);
    // The travel is 40 + 1.32 = 41.32, and level 1 stands one 99th of it in: -1.32 + 0.417, about
    // -0.903.
    EXPECT_NEAR(MoveCamera::StartZ(1, -1.32f, 40.0f), -1.32f + 41.32f / 99.0f, 1e-4f);
}

TEST(DragSpeed, AveragesTheSamplesSoFarThenTheLastTen) {
    MoveCamera::DragSpeed s;
    // With no samples the average is 0, not a division by zero.
    EXPECT_EQ(s.avgSp(), 0.0f);
    s.addSp(10.0f);
    s.addSp(20.0f);
    // The sum is divided by the two samples taken, not by the ten places: 30 / 2 = 15.
    EXPECT_FLOAT_EQ(s.avgSp(), 15.0f);
    // Ten new samples push out the 10 and the 20. Were those still counted, the mean would be 70 /
    // 12, about 5.8.
    for (int i = 0; i < 10; ++i) s.addSp(4.0f);
    EXPECT_FLOAT_EQ(s.avgSp(), 4.0f);
    s.Clear();
    EXPECT_EQ(s.avgSp(), 0.0f);
    EXPECT_EQ(s.idx, 0);
}

TEST_F(MainMenu, DragsMoveTheMapWithinItsEndsAndSpringBack) {
    Enter();
    MoveCamera* m = MoveCamera::instance;
    float start = m->z();
    eng::Vec2 p(270.0f, 700.0f);
    // Ten pixels or less never scrolls, and a release without a drag does not glide.
    Touch(eng::InputEvent::Kind::Down, p);
    engine.Step();
    Touch(eng::InputEvent::Kind::Move, p + eng::Vec2(0, 10));
    engine.Step();
    Touch(eng::InputEvent::Kind::Up, p + eng::Vec2(0, 10));
    Steps(30);
    EXPECT_FLOAT_EQ(m->z(), start);
    // Pushing the map up at its start goes past zMin by the rubber band, then springs back.
    Touch(eng::InputEvent::Kind::Down, p);
    engine.Step();
    // Twenty pixels a frame, 200 in all, well past the ten that a touch may wander without
    // scrolling.
    for (int i = 1; i <= 10; ++i) {
        Touch(eng::InputEvent::Kind::Move, p + eng::Vec2(0, 20.0f * static_cast<float>(i)));
        engine.Step();
    }
    EXPECT_LT(m->z(), m->zMin);
    Touch(eng::InputEvent::Kind::Up, p + eng::Vec2(0, 200));
    Steps(14);  // 0.2 s and a frame
    EXPECT_FLOAT_EQ(m->z(), m->zMin);
    // A fling down the screen glides on up the map and stops at zMax at the latest.
    m->SetZ(36.0f);
    Touch(eng::InputEvent::Kind::Down, p);
    engine.Step();
    for (int i = 1; i <= 5; ++i) {
        Touch(eng::InputEvent::Kind::Move, p - eng::Vec2(0, 30.0f * static_cast<float>(i)));
        engine.Step();
    }
    // Taken while the finger is still down, so whatever z gains afterwards comes from the glide.
    float released = m->z();
    EXPECT_GT(released, 36.0f);
    Touch(eng::InputEvent::Kind::Up, p - eng::Vec2(0, 150));
    Steps(5);
    EXPECT_TRUE(m->gliding());
    EXPECT_GT(m->z(), released);
    Steps(600);
    EXPECT_FALSE(m->gliding());
    EXPECT_LE(m->z(), m->zMax);
}

TEST_F(MainMenu, ATapOnAnOpenTileOpensItsPreviewADragOrALockDoesNot) {
    Record().levelStar()[0] = 1;
    Enter();
    // A drag that ends on level 2's tile scrolls and opens nothing.
    eng::Vec2 tile2 = OnScreen(2);
    // The finger travels 18 pixels in two moves, 14 and then 4. That is more than the ten allowed
    // to a tap, so the release on an open tile must not count as one.
    Touch(eng::InputEvent::Kind::Down, tile2 - eng::Vec2(0, 18));
    engine.Step();
    Touch(eng::InputEvent::Kind::Move, tile2 - eng::Vec2(0, 4));
    engine.Step();
    Touch(eng::InputEvent::Kind::Move, tile2);
    engine.Step();
    Touch(eng::InputEvent::Kind::Up, tile2);
    Steps(3);
    EXPECT_EQ(Ui()->currentWin, Ui()->mainWin);
    // Once the map is still again, a tap on the locked level 3 does nothing; on level 2 it opens.
    MoveCamera::instance->SetZ(MoveCamera::StartZ(1, MoveCamera::instance->zMin, MoveCamera::instance->zMax));
    Steps(30);
    // The tile's place is worked out after the map has been put back and has settled, since it
    // changes whenever the camera moves.
    Tap(OnScreen(3));
    EXPECT_EQ(Ui()->currentWin, Ui()->mainWin);
    Tap(OnScreen(2));
    EXPECT_EQ(Ui()->currentWin, Ui()->missionWin);
    EXPECT_EQ(GlobalData::SelectedLevelIndex, 2);
}

TEST_F(MainMenu, EveryColumnOfTheMapStaysOnANarrowScreen) {
    struct Size {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 2340}, {1600, 900}};
    // Stars up to level 49 and level 50 as the next put the camera mid-map, with tiles on both
    // sides of it to look at.
    for (int i = 0; i < 49; ++i) Record().levelStar()[static_cast<size_t>(i)] = 1;
    Record().nextLevel = 50;
    for (const Size& sz : sizes) {
        // The screen size is set before the scene loads, so that the menu comes up with it.
        input.SetScreen(sz.w, sz.h, 160.0f);
        UIScene::JustEnter = false;
        engine.scenes().LoadScene(0);
        Steps(5);
        // Whole tiles, edge columns included, in every row between the bottom bar and the top.
        int rows = 0;
        for (int level = 40; level <= 60; ++level) {
            // The outer edges of a tile, 0.58 to either side of its middle in world units.
            eng::Vec2 left = OnScreen(level, -0.58f), right = OnScreen(level, 0.58f);
            // Rows behind the bottom bar or near the top edge are skipped: on a screen 960 high,
            // those below about 173 or above 816. The count after the loop makes sure that enough
            // rows were left to prove something.
            if (left.y < 0.18f * static_cast<float>(sz.h) || left.y > 0.85f * static_cast<float>(sz.h)) continue;
            ++rows;
            EXPECT_GT(left.x, 0.0f) << sz.w << "x" << sz.h << " level " << level;
            EXPECT_LT(right.x, static_cast<float>(sz.w)) << sz.w << "x" << sz.h << " level " << level;
        }
        EXPECT_GE(rows, 12) << sz.w << "x" << sz.h;  // four rows of three at least
    }
}

TEST_F(MainMenu, EndlessModeWaitsForLevelSeven) {
    Enter();
    Press("endlessMode");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
    ASSERT_NE(Ui()->tipsLabel, nullptr);
    EXPECT_EQ(Ui()->tipsLabel->text, "Complete level 7 to unlock ENDLESS MODE!");
    // Index 6 is level 7. The menu is not entered again, so the lock must be looked up when the
    // button is pressed.
    Record().levelStar()[6] = 1;
    Press("endlessMode");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), GlobalDefine::Loading_Scene);
    EXPECT_EQ(GlobalData::startGameMode, GameMode::EndlessMode);
    EXPECT_EQ(Loading::nextLevel, GlobalDefine::Game_Scene);
}

TEST_F(MainMenu, HubButtonsOpenTheirWindowsAndSayComingSoonWithoutOne) {
    const struct {
        const char* button;
        const char* window;
    } cases[] = {{"character", "CharacterWin"}, {"shop", "ShopWin"}, {"staging", "BoxesWin"}, {"missions", "DailyMissionWin"}};
    for (const auto& c : cases) {
        // Entered afresh for every button, because the window opened by the one before would still
        // be up.
        Enter();
        if (Ui()->currentWin != Ui()->mainWin) static_cast<WindowBase*>(Ui()->currentWin)->Hide();  // the day's greeting
        Press(c.button);
        Steps(30);
        ASSERT_NE(Ui()->currentWin, nullptr) << c.button;
        EXPECT_EQ(Ui()->currentWin->gameObject().name(), c.window) << c.button;
    }
    Enter();
    if (Ui()->currentWin != Ui()->mainWin) static_cast<WindowBase*>(Ui()->currentWin)->Hide();
    Ui()->shopWin = nullptr;  // a scene without the window
    Ui()->HideTips();
    Press("shop");
    EXPECT_EQ(Ui()->currentWin, Ui()->mainWin);
    EXPECT_NE(Ui()->tipsLabel->text.find("coming soon"), std::string::npos);
}

// The greeting: the first case that holds, the one-shot flags cleared.
TEST_F(MainMenu, TheGreetingFollowsTheResultsRequests) {
    // rateAsked means that the rating question has already been put. A star on the selected level
    // moves the choice on by one, 4 to 5, except at 99, which has no next level; without a star it
    // stays at 4.
    struct Case {
        const char* what;
        bool showLevel, showBoost, rateAsked;
        int selected, starsOfSelected;
        const char* window;  // the current window after entering
        int selectedAfter;
    } cases[] = {
        {"next after a star", true, false, true, 4, 2, "MissionWin", 5},
        {"next without a star", true, false, true, 4, 0, "MissionWin", 4},
        {"never past 99", true, false, true, 99, 3, "MissionWin", 99},
        {"boosts: the shop", false, true, true, 4, 0, "ShopWin", 4},
        {"rating first", true, false, false, 4, 1, "DialogWin", 4},
    };
    for (const Case& c : cases) {
        UIScene::JustEnter = false;
        // A new record for each case, so that stars from the case before do not decide this one.
        Record() = PlayerData{};
        Record().levelStar()[0] = 1;
        Record().levelStar()[static_cast<size_t>(c.selected - 1)] = c.starsOfSelected;
        Record().hasShowRate = c.rateAsked;
        GlobalData::ShowLevel = c.showLevel;
        GlobalData::ShowBoost = c.showBoost;
        GlobalData::SelectedLevelIndex = c.selected;
        engine.scenes().LoadScene(0);
        Steps(5);
        ASSERT_NE(Ui()->currentWin, nullptr) << c.what;
        EXPECT_EQ(Ui()->currentWin->gameObject().name(), c.window) << c.what;
        EXPECT_EQ(GlobalData::SelectedLevelIndex, c.selectedAfter) << c.what;
        EXPECT_FALSE(GlobalData::ShowBoost) << c.what;
        // In the rating case the dialog goes first and the level request stays pending, so its
        // flag is not expected to be cleared yet.
        if (c.rateAsked) {
            EXPECT_FALSE(GlobalData::ShowLevel) << c.what;
        }
    }
    // The rating dialog closed, the list is taken anew: the level request is served next.
    static_cast<WindowBase*>(Ui()->dialogWin)->Hide();
    EXPECT_EQ(Ui()->currentWin, Ui()->missionWin);
    EXPECT_FALSE(GlobalData::ShowLevel);
}

TEST_F(MainMenu, ThePreviewStartsItsLevelInItsModeAndRefusesALockedOne) {
    // Twelve levels with stars open 1 to 13, which leaves 20 locked and 12 playable.
    for (int i = 0; i < 12; ++i) Record().levelStar()[static_cast<size_t>(i)] = 3;
    Enter();
    auto* preview = static_cast<MissionWin*>(Ui()->missionWin);
    GlobalData::SelectedLevelIndex = 20;  // level 19 has no star: locked
    Ui()->ShowPopWin(preview);
    // A wrong mode on purpose: the Play that succeeds further down has to replace it with the mode
    // of its own level.
    GlobalData::startGameMode = GameMode::EndlessMode;
    preview->Play();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
    preview->Hide();
    GlobalData::SelectedLevelIndex = 12;
    Ui()->ShowPopWin(preview);
    ASSERT_NE(preview->gameView, nullptr);
    EXPECT_EQ(preview->gameView->title->text, "Level 12");
    EXPECT_EQ(preview->gameView->coinLabel->text, "x0");
    EXPECT_TRUE(preview->gameView->getRewardMark->activeSelf());
    Steps(1);
    preview->Play();
    EXPECT_EQ(engine.scenes().activeSceneIndex(), GlobalDefine::Loading_Scene);
    EXPECT_EQ(GlobalData::SelectedLevelIndex, 12);
    // The mode follows from the level's row, whose scene SetUp changed for level 12.
    EXPECT_EQ(GlobalData::startGameMode, GameMode::FLy);
    EXPECT_EQ(Loading::nextLevel, GlobalDefine::Game_Scene);
}

TEST(DragRotationTest, TurnsAboutTheWorldUpByTheDragOverTheDensity) {
    eng::Engine e;
    eng::InputSystem input(e);
    input.SetScreen(540, 960, 80.0f);  // below 100 dpi counts as 100
    e.Step();
    eng::GameObject* model = e.CreateObject("Model");
    model->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    auto* rot = e.CreateObject("Drag")->AddComponent<DragRotation>();
    rot->mTransform = &model->transform();
    // OnDrag is reached by its name as text, so renaming the method breaks this. Fifty pixels at a
    // density of 100 turn the model back by 50 degrees, from 30 to -20, which reads as 340;
    // dividing by 80 would turn it 62.5. The 80 pixels of y do nothing.
    rot->gameObject().SendMessage("OnDrag", eng::Value(eng::Vec2(50.0f, 80.0f)));
    EXPECT_NEAR(model->transform().eulerAngles().y, 360.0f + 30.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(model->transform().eulerAngles().x, 0.0f, 1e-3f);  // only about y by default
    model->SetActive(false);
    // The drag component sits on another object that stays active, so it is the model's own state
    // that has to stop the turn.
    rot->OnDrag({50.0f, 0.0f});
    model->SetActive(true);
    EXPECT_NEAR(model->transform().eulerAngles().y, 340.0f, 1e-3f);  // an inactive model stays
}

}  // namespace
