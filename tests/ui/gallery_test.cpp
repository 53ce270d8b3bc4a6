// The window gallery: chains from the command line, and a chain opened headless in its scene.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "src/menus/dialog_win.h"
#include "src/screens/window_gallery.h"

namespace {

TEST(GalleryChains, ParseNamesArgumentsAndDefaults) {
    // Parse looks names up among the registered windows, so this comes first. No engine or scene
    // is needed, hence a plain TEST.
    RegisterGalleryWindows();
    std::vector<WindowGallery::Step> steps;
    std::string error;
    ASSERT_TRUE(WindowGallery::Parse("MainStub>SettingWin>DialogWin:NoGem", steps, error)) << error;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].first->name, "DialogWin");
    EXPECT_EQ(steps[2].second, "NoGem");
    // The same list is passed again. Its first entry was MainStub, so finding the dialog's
    // argument there also shows that Parse replaces old steps instead of adding to them.
    ASSERT_TRUE(WindowGallery::Parse("DialogWin", steps, error));
    EXPECT_EQ(steps[0].second, "NoCoin") << "the first argument is the default";
    ASSERT_TRUE(WindowGallery::Parse("", steps, error));
    EXPECT_EQ(steps[0].first->name, "MainStub");

    struct Bad {
        const char* chain;
        const char* says;
    };
    // Each refusal is matched by a fragment of its message. Two ">" in a row count as a step
    // without a name and are refused, not skipped.
    for (const Bad& b : {Bad{"SettingsWin", "unknown window \"SettingsWin\""}, Bad{"DialogWin:NoMoney", "no \"NoMoney\""},
                         Bad{"InfoWin:Big", "takes no"}, Bad{"MainStub>>InfoWin", "unknown window \"\""}}) {
        SCOPED_TRACE(b.chain);
        EXPECT_FALSE(WindowGallery::Parse(b.chain, steps, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

// The gallery scene builds its own window manager, sound manager and windows.
class GalleryTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        ui.SetAtlas(BuildSpriteAtlas());
        eng::ui::RegisterLayoutLoader();
        RegisterSoundClips();
        WindowView::RegisterComponents();
        RegisterMenuViews();
        RegisterRecordWidgets();
    }
    // Both refer to the engine of the base class, which is built before them and destroyed after
    // them.
    eng::AudioMixer mixer{engine, 100};
    eng::UISystem ui{engine};
};

TEST_F(GalleryTest, AChainOpensHeadlessEachPopUpOverTheOneBefore) {
    // The request is static: it is set before the scene is built from it, and cleared at the end
    // so it cannot reach a later test.
    WindowGallery::request = "SettingWin>DialogWin:NoPatch";
    BuildWindowGalleryScene(engine);
    Steps(2);
    // This local hides the fixture's member of the same name, so from here on it means the window
    // manager, not the UI system.
    UIManager* ui = UIManager::instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->dialogWin, nullptr);
    ASSERT_NE(ui->settingWin, nullptr);
    ASSERT_NE(ui->mainWin, nullptr) << "a chain that starts with a pop-up gets the stand-in menu below";
    EXPECT_EQ(ui->currentWin, ui->dialogWin);
    EXPECT_EQ(ui->dialogWin->callerWin, ui->settingWin);
    EXPECT_EQ(ui->settingWin->callerWin, ui->mainWin);
    // Each pop-up lies 10 above its caller: with the menu at depth d, the settings are at d + 10
    // and the dialog at d + 20.
    EXPECT_EQ(ui->dialogWin->view->depth(), ui->settingWin->view->depth() + 10);
    EXPECT_EQ(ui->settingWin->view->depth(), ui->mainWin->view->depth() + 10);
    auto* content = ui->dialogWin->view->Part<eng::UILabel>("contentTxt");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->text, "Not enough Clips. Open chests to get more. ");
    // The stand-in menu's counters show the sample record.
    auto* coins = ui->mainWin->view->Part<eng::UILabel>("coinLabel");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->text, std::to_string(record->CoinNum()));
    // Rules out a match between two zeros.
    EXPECT_GT(record->CoinNum(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    WindowGallery::request.clear();
}

}  // namespace
