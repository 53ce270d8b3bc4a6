// The small pop-ups on their real layouts: the dialog's texts and outcomes, the shop it leads
// to, the settings switches and their save, the exit window's layout and buttons.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "src/menus/dialog_win.h"
#include "src/menus/exit_win.h"
#include "src/menus/host_hook.h"
#include "src/menus/info_win.h"
#include "src/menus/setting_win.h"
#include "src/menus/shop_win.h"

namespace {

// Counts its shows and refreshes when a pop-up over it closes, as the shop does.
struct CountingShop : ShopWin {
    int shows = 0;
    // May stay null, and then nothing is noted. The shop test points it at the list the main
    // window writes to, so the order between the two windows can be checked.
    std::vector<std::string>* events = nullptr;
    using WindowBase::Show;
    // Notes the scroll position before the window goes up, cut to a whole number (150.0f becomes
    // "150"). It then goes straight to WindowBase::Show, so no show code of ShopWin's own runs
    // here.
    void Show() override {
        ++shows;
        if (events) events->push_back("shop shows at " + std::to_string(static_cast<int>(position)));
        WindowBase::Show();
    }
    void ChildWinBack(WindowBase*) override { Show(); }
};

// The dialog's type and answer, the shop's position and the host hook are shared by the whole
// program and would carry over between tests. SetUp gives the last three known values, and Open
// sets the type.
class DialogTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        dialog = Add<DialogWin>("DialogWin", "UI/DialogWin");
        mgr->dialogWin = dialog;
        // Copies each message into hostCalls, since a string_view may not outlive the call. The
        // lambda holds this, so TearDown empties the hook before the test object goes.
        HostHook::call = [this](std::string_view m) { hostCalls.emplace_back(m); };
        DialogWin::yesClick = true;
        ShopWin::position = 0.0f;
    }
    void TearDown() override {
        HostHook::call = nullptr;
        MenuTest::TearDown();
    }
    // The type is set first because the show call takes no argument for it. The step then gives
    // the window a frame before its texts are read or its buttons tapped.
    void Open(DialogType type) {
        DialogWin::dialogType = type;
        mgr->ShowPopWin(dialog);
        engine.Step();
    }
    DialogView& View() { return *dialog->gameView; }

    DialogWin* dialog = nullptr;
    std::vector<std::string> hostCalls;
};

TEST_F(DialogTest, EachTypeShowsItsThreeTextsExactly) {
    struct Case {
        DialogType type;
        const char* content;
        const char* yes;
        const char* no;
    };
    // The runs of spaces at the start, in the middle and at the end are part of the expected
    // texts; the comparison trims nothing.
    const Case cases[] = {
        {DialogType::ShowRate, "       Would you like to           rate us 5 stars on the               Google Play?",
         "Yes", "No"},
        {DialogType::NoCoin, "Not enough Coins. Switch to the Shop?", "Shop", "No"},
        {DialogType::NoGem, "Not enough Gems. Switch to the Shop?", "Shop", "No"},
        {DialogType::NoPatch, "Not enough Clips. Open chests to get more. ", "staging", "No"},
        {DialogType::NoItem, "      Not enough items. Complete missions to get more.", "mission", "No"},
        {DialogType::NoStar, "       Not enough stars. Complete missions to get more.  ", "mission", "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Open(c.type);
        ASSERT_NE(dialog->gameView, nullptr);
        EXPECT_EQ(View().contentTxt->text, c.content);
        EXPECT_EQ(View().yesTxt->text, c.yes);
        EXPECT_EQ(View().noTxt->text, c.no);
        dialog->No();
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

TEST_F(DialogTest, YesNoCloseAndBackSetYesClickAndHandBackToTheCaller) {
    enum How { Yes, No, Close, BackKey };
    struct Case {
        How how;
        bool yesClick;
    };
    for (const Case& c : {Case{Yes, true}, Case{No, false}, Case{Close, false}, Case{BackKey, false}}) {
        SCOPED_TRACE(static_cast<int>(c.how));
        // Starts from the opposite of the expected value, so a button that leaves the flag alone
        // fails: for Yes it begins false and must turn true.
        DialogWin::yesClick = !c.yesClick;
        Open(DialogType::NoStar);  // no shop or host call in the way
        // The main window keeps its notes from earlier rounds, so each round counts from here:
        // exactly one more hand-back, neither missing nor doubled.
        size_t backs = main->backs.size();
        switch (c.how) {
            case Yes: Tap(View().yesBt); break;
            case No: Tap(View().noBt); break;
            case Close: Tap(View().closeBt); break;
            case BackKey: Back(); break;
        }
        EXPECT_EQ(DialogWin::yesClick, c.yesClick);
        EXPECT_FALSE(dialog->isShowing);
        EXPECT_EQ(mgr->currentWin, main);
        ASSERT_EQ(main->backs.size(), backs + 1);
        EXPECT_EQ(main->backs.back(), dialog);
    }
}

TEST_F(DialogTest, TheRatingQuestionIsAskedOnceWhicheverButtonClosesIt) {
    enum How { Yes, No, Close, BackKey };
    for (How how : {Yes, No, Close, BackKey}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Each round makes the question due again: not yet asked, and a star in the first level's
        // slot. The ASSERT below confirms it, so the later false must come from opening and
        // closing the dialog.
        Record().hasShowRate = false;
        Record().levelStar()[0] = 1;
        hostCalls.clear();
        ASSERT_TRUE(PlayerDataManager::ShouldShowRate());
        Open(DialogType::ShowRate);
        switch (how) {
            case Yes: Tap(View().yesBt); break;
            case No: Tap(View().noBt); break;
            case Close: Tap(View().closeBt); break;
            case BackKey: Back(); break;
        }
        EXPECT_FALSE(PlayerDataManager::ShouldShowRate());
        EXPECT_EQ(hostCalls, how == Yes ? std::vector<std::string>{"Rate"} : std::vector<std::string>{});
    }
}

TEST_F(DialogTest, ShopDialogsHideFirstThenOpenTheShopOrRefreshTheOneBelow) {
    auto* shop = Add<CountingShop>("ShopWin", "");
    shop->events = &events;
    mgr->shopWin = shop;

    // From the main menu: the main window hears of the dialog first, then the shop opens over it.
    Open(DialogType::NoGem);
    Tap(View().yesBt);
    EXPECT_EQ(events, (std::vector<std::string>{"MainWin back from DialogWin", "shop shows at 0"}));
    EXPECT_EQ(mgr->currentWin, shop);
    EXPECT_EQ(shop->callerWin, main);

    // From inside the shop: the same shop shows again, still over the main menu.
    events.clear();
    // A value other than 0 makes the reset checked below visible. The position is static, so this
    // is the same variable as ShopWin::position.
    shop->position = 40.0f;  // where the list was scrolled to
    Open(DialogType::NoCoin);
    EXPECT_EQ(dialog->callerWin, shop);
    Tap(View().yesBt);
    EXPECT_TRUE(shop->isShowing);
    EXPECT_EQ(mgr->currentWin, shop);
    EXPECT_EQ(shop->callerWin, main) << "no second shop over the first";
    EXPECT_EQ(ShopWin::position, 0.0f);
    // Only the last event is compared, so the shop may show more than once on the way as long as
    // it ends at 0.
    EXPECT_EQ(events.back(), "shop shows at 0");

    // The pieces dialog opens the shop at its chest offers.
    shop->Hide();
    // Cleared after the Hide, so anything noted while the shop closes stays out of the comparison
    // below.
    events.clear();
    Open(DialogType::NoPatch);
    Tap(View().yesBt);
    // The position was 0 after the previous part, so the 150 must have been set on the way from
    // the dialog, before the shop's Show noted it.
    EXPECT_EQ(events, (std::vector<std::string>{"MainWin back from DialogWin", "shop shows at 150"}));
}

// The windows are stacked main, daily, dialog. Yes has to close the upper two and No only the
// dialog, so the daily window is shown again before the second half.
TEST_F(DialogTest, MissionDialogsSendThePlayerBackPastTheDailyMissionWindow) {
    auto* daily = Add<NotingWin>("DailyMissionWin", "");
    mgr->dailyMissionWin = daily;
    mgr->ShowPopWin(daily);
    Open(DialogType::NoItem);
    Tap(View().yesBt);
    EXPECT_FALSE(daily->isShowing);
    EXPECT_EQ(mgr->currentWin, main);
    // A "no" leaves the daily window up.
    mgr->ShowPopWin(daily);
    Open(DialogType::NoItem);
    Tap(View().noBt);
    EXPECT_TRUE(daily->isShowing);
    EXPECT_EQ(mgr->currentWin, daily);
}

class SettingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        setting = Add<SettingWin>("SettingWin", "UI/SettingWin");
        mgr->settingWin = setting;
    }
    // A failed ASSERT in here returns from Open only, not from the test that called it.
    void Open() {
        mgr->ShowPopWin(setting);
        engine.Step();
        ASSERT_NE(setting->gameView, nullptr);
    }
    eng::AudioSource* Music() { return audio->music->GetComponent<eng::AudioSource>(); }
    SettingWin* setting = nullptr;
};

TEST_F(SettingTest, MusicToggledTwiceKeepsPlayingWithTheOnIcon) {
    Record().isMusicOn = true;
    Open();
    SettingWinView& v = *setting->gameView;
    EXPECT_EQ(v.musicIcon->spriteName, "sheZhi_YinYue");
    Tap(v.musicBt);
    EXPECT_FALSE(Record().isMusicOn);
    EXPECT_FALSE(audio->music->activeSelf()) << "music stops at once";
    EXPECT_EQ(v.musicIcon->spriteName, "sheZhi_YinYueJinZhi");
    Tap(v.musicBt);
    EXPECT_TRUE(Record().isMusicOn);
    EXPECT_TRUE(audio->music->activeSelf());
    // An active object alone would not prove this: the source has to be running again after its
    // object was switched off.
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_EQ(v.musicIcon->spriteName, "sheZhi_YinYue");
}

TEST_F(SettingTest, SoundToggleWritesTheRecordAndClosingSavesIt) {
    Record().isSoundOn = true;
    Open();
    SettingWinView& v = *setting->gameView;
    EXPECT_EQ(v.soundIcon->spriteName, "sheZhi_LaBa");
    Tap(v.soundBt);
    EXPECT_FALSE(Record().isSoundOn);
    EXPECT_FALSE(audio->isSoundOn);
    EXPECT_EQ(v.soundIcon->spriteName, "sheZhi_LaBaJinZhi");
    EXPECT_FALSE(std::filesystem::exists(DataHelper::FilePath())) << "nothing written while the window is open";
    Tap(v.okBt);
    EXPECT_FALSE(setting->isShowing);
    // Looks at the saved copy, because the live record was already false before the window closed
    // and would prove nothing about the save.
    std::optional<PlayerData> saved = DataHelper::Load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->isSoundOn);
    // Shown again, the window reads the record anew.
    Open();
    EXPECT_EQ(setting->gameView->soundIcon->spriteName, "sheZhi_LaBaJinZhi");
}

TEST_F(SettingTest, WithoutARecordTheWindowSaysSoAndTheSwitchesDoNothing) {
    // Kept so the manager can be put back for the second half, which needs it present but without
    // its data.
    PlayerDataManager* owner = PlayerDataManager::instance;
    PlayerDataManager::instance = nullptr;
    Open();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "PlayerDataManager.instance is null"));
    setting->Music();
    EXPECT_TRUE(audio->music->activeSelf());
    PlayerDataManager::instance = owner;
    record->playerData.reset();
    setting->Hide();
    Open();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "PlayerDataManager.instance.playerData is null"));
}

TEST_F(MenuTest, ExitLaysOutItsBlocksAndAnswersItsButtons) {
    auto* exitWin = Add<ExitWin>("ExitWin", "UI/ExitWin");
    std::vector<std::string> calls;
    HostHook::call = [&](std::string_view m) { calls.emplace_back(m); };
    // This first show and hide get the view built so that its blocks can be moved. With both
    // blocks at zero, the positions checked below must come from the next show, not from the
    // layout or this one.
    exitWin->Show();
    exitWin->Hide();
    ASSERT_NE(exitWin->gameView, nullptr);
    ExitView& v = *exitWin->gameView;
    v.upObj->transform().SetLocalPosition({0, 0, 0});
    v.lowerObj->transform().SetLocalPosition({0, 0, 0});
    mgr->ShowPopWin(exitWin);
    engine.Step();
    EXPECT_EQ(v.upObj->transform().localPosition(), eng::Vec3(0.0f, 96.2f, 0.0f));
    EXPECT_EQ(v.lowerObj->transform().localPosition(), eng::Vec3(0.0f, 251.2f, 0.0f));
    // Those numbers are in an 800-high layout: in the 1280-high panel they land 1.6 times higher.
    eng::Transform& panel = v.FindPart("Panel")->transform();
    // 1280 / 800 = 1.6, so 96.2 becomes 153.92 and 251.2 becomes 401.92. Each block's world
    // position is brought into the panel's space, and the small tolerance absorbs float rounding
    // in the transforms.
    EXPECT_NEAR(panel.InverseTransformPoint(v.upObj->transform().position()).y, 96.2f * 1.6f, 0.01f);
    EXPECT_NEAR(panel.InverseTransformPoint(v.lowerObj->transform().position()).y, 251.2f * 1.6f, 0.01f);

    Tap(v.moreGameBt);
    EXPECT_EQ(calls, std::vector<std::string>{"MoreGames"});
    EXPECT_TRUE(exitWin->isShowing);
    Back();
    EXPECT_FALSE(exitWin->isShowing);
    EXPECT_EQ(mgr->currentWin, main);
    mgr->ShowPopWin(exitWin);
    engine.Step();
    Tap(v.noBt);
    EXPECT_FALSE(exitWin->isShowing);
    EXPECT_FALSE(engine.quitRequested());
    // Yes goes last, since the check after No needs the quit request still unset.
    mgr->ShowPopWin(exitWin);
    engine.Step();
    Tap(v.yesBt);
    EXPECT_TRUE(engine.quitRequested());
    // The lambda refers to the local calls, which ends with this body.
    HostHook::call = nullptr;
}

TEST_F(MenuTest, InfoClosesWithEitherButton) {
    auto* info = Add<InfoWin>("InfoWin", "UI/InfoWin");
    for (bool ok : {true, false}) {
        mgr->ShowPopWin(info);
        engine.Step();
        ASSERT_NE(info->gameView, nullptr);
        Tap(ok ? info->gameView->okBt : info->gameView->closeBt);
        EXPECT_FALSE(info->isShowing);
        EXPECT_EQ(mgr->currentWin, main);
    }
    // One hand-back per close, added up over both rounds.
    EXPECT_EQ(main->backs.size(), 2u);
}

}  // namespace
