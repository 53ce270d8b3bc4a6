// The upgrade windows and the shop: what each tap may charge, what it refuses, what the record
// keeps, what the views show, and what the next run reads.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "src/host/flurry_manager.h"
#include "src/menus/character_win.h"
#include "src/menus/dialog_win.h"
#include "src/menus/open_box_win.h"
#include "src/menus/shop_win.h"
#include "src/menus/skate_win.h"
#include "src/menus/super_power_win.h"
#include "src/menus/uav_win.h"
#include "src/menus/upgrade_views.h"
#include "src/menus/upgrade_windows.h"
#include "src/player/pet.h"
#include "src/ui/record_widgets.h"
#include "src/ui/ui3d_loader.h"

namespace {
using upgrade::Outcome;

// Three levels cost 600 coins and 6 pieces in all. A price, gem price or piece count of 0 means
// that this way of paying does not exist for the board.
SkateData Board(int price, int gems, int patch) {
    SkateData b;
    b.name = "Board";
    b.price = price;
    b.gems = gems;
    b.patch = patch;
    b.coins = 0.1f;
    b.score = 0.125f;
    b.upgradePrice = {100, 200, 300};
    b.upgradePatch = {1, 2, 3};
    b.upgradeAddAbilityPerLevel = {0.02f, 0.02f, 0.03f};
    return b;
}

// Small tables: ten boards (0 free, 1 coins, 2 gems, 3 pieces only, 4 neither price nor
// pieces), two characters, a drone, a super power and the thirteen shop rows.
class UpgradeTest : public MenuTest {
protected:
    // Builds on MenuTest::SetUp, which provides mgr, main, data and the record. The preview
    // components are registered before the windows are built, and FlurryManager is cleared last so
    // that a test counts only the events it caused.
    void SetUp() override {
        MenuTest::SetUp();
        std::vector<SkateData> boards(10, Board(500, 0, 10));
        boards[0] = Board(0, 0, 0);
        boards[1] = Board(2000, 0, 15);
        boards[2] = Board(0, 30, 20);
        boards[3] = Board(0, 0, 25);
        boards[4] = Board(0, 0, 0);
        data->skateData = boards;
        CharacterData c0, c1;
        c0.name = "Tess";
        c1.name = "Milo";
        c1.price = 15000;
        c1.patch = 40;
        c1.score = 0.1f;
        c0.superpower = c1.superpower = 10.7f;
        for (CharacterData* c : {&c0, &c1}) {
            c->upgradePrice = {1000, 2500};
            c->upgradePatch = {5, 10};
            c->upgradeAddAbilityPerLevel = {0.02f, 0.03f};
        }
        data->characterData = std::vector<CharacterData>{c0, c1};
        UAVAData drone;
        drone.name = "Drone";
        drone.ammo = 3;
        drone.upgradePrice = {800, 1800};
        drone.upgradePatch = {3, 6};
        drone.upgradeAddAbilityPerLevel = {1.0f, 1.5f};
        data->uavaData = std::vector<UAVAData>{drone};
        SuperPowerData power;
        power.name = "Super Power";
        power.superpower = 10;
        power.upgradePrice = {1000, 2000};
        power.upgradePatch = {3, 6};
        power.upgradeAddAbilityPerLevel = {1.0f, 2.0f};
        data->superPowerData = std::vector<SuperPowerData>{power};
        std::vector<ItemShopData> shop(13);
        // Rows 2 to 8 cost 100 times their number, so the amount charged tells which row was
        // bought: row 2 is 200, row 6 is 600. The gems field holds the price in either currency;
        // of the rows these tests buy, only row 4 is paid in gems.
        for (int r = 2; r <= 8; ++r) shop[static_cast<size_t>(r)].gems = 100 * r;
        shop[4].gems = 20;  // gems
        for (int r = 9; r <= 12; ++r) {
            shop[static_cast<size_t>(r)].gems = 500;
            shop[static_cast<size_t>(r)].upgradePrice = {500, 1000, 2000, 4000, 8000};
            shop[static_cast<size_t>(r)].upgradeTime = {2, 4, 6, 9, 13};
        }
        data->itemShopData = shop;
        Record().levelStar()[4] = 1;
        RegisterPreviewComponents();
        AddUpgradeWindows(*mgr, mgr->transform());
        mgr->dialogWin = Add<DialogWin>("DialogWin", "UI/DialogWin");
        mgr->mainWin = main;
        FlurryManager::ClearSent();
    }
    void TearDown() override {
        // Statics outlive the test: checks or a scroll place left here would reach the next one.
        BottomItemSign::characterCheck = nullptr;
        BottomItemSign::boardCheck = BottomItemSign::superPowerCheck = BottomItemSign::droneCheck = nullptr;
        ShopWin::position = 0.0f;
        MenuTest::TearDown();
    }
    template <class W>
    W* Open(WindowBase* w) {
        // The step after ShowWin lets the window finish opening before a test reads its view. A
        // window of another type gives null.
        mgr->ShowWin(w);
        engine.Step();
        return dynamic_cast<W*>(w);
    }
    SkateWin* Skates() { return Open<SkateWin>(mgr->skateWin); }
    // The type alone is not enough, as dialogType is static and can still hold the value of an
    // earlier dialog.
    bool DialogUp(DialogType type) const {
        return mgr->currentWin == mgr->dialogWin && mgr->dialogWin->isShowing && DialogWin::dialogType == type;
    }
    void CloseDialog() { static_cast<DialogWin*>(mgr->dialogWin)->No(); }
    std::string Text(WindowBase* w, const char* part) {
        auto* l = w->view ? w->view->Part<eng::UILabel>(part) : nullptr;
        return l ? l->text : "<missing>";
    }
    // A part that does not exist reads as inactive too, so a false answer does not tell absent
    // from hidden. Parents count: a part under a hidden parent is inactive.
    bool Active(WindowBase* w, const char* part) {
        eng::GameObject* go = w->view ? w->view->FindPart(part) : nullptr;
        return go && go->activeInHierarchy();
    }
    bool Sent(const std::string& event, const std::string& key, const std::string& value) {
        for (const FlurryEvent& e : FlurryManager::sent())
            if (e.event == event && e.key == key && e.value == value) return true;
        return false;
    }
    // The record as the save file holds it now.
    PlayerData Saved() {
        // Reads the save back instead of looking at Record(), so a change that was made only in
        // memory shows up as a difference. When nothing loads, the test is marked failed and goes
        // on with a default record.
        std::optional<PlayerData> d = DataHelper::Load();
        EXPECT_TRUE(d.has_value());
        return d.value_or(PlayerData{});
    }
};

TEST_F(UpgradeTest, LevelLabelsRunFromOneToNPlusOneAndTheCapDoesNothing) {
    // Plenty of coins and pieces, so only the level cap can stop an upgrade.
    Record().coin = 100000;
    Record().skatePatch[0] = 100;
    SkateWin* w = Skates();
    // Stored levels run from 0 to 3 and the label adds 1. The fourth round taps UpdateItem at the
    // cap, so the totals below count three payments: 100 + 200 + 300 coins and 1 + 2 + 3 pieces.
    for (int shown = 1; shown <= 4; ++shown) {
        EXPECT_EQ(Text(w, "lvTxt"), "Lv." + std::to_string(shown));
        EXPECT_EQ(Active(w, "upgradeButton"), shown < 4) << "the button goes at the top level";
        w->UpdateItem();
    }
    EXPECT_EQ(Record().skatesLv[0], 3);
    EXPECT_EQ(Record().coin, 100000 - 600);
    EXPECT_EQ(Record().skatePatch[0], 100 - 6);
    EXPECT_TRUE(Sent("SkateLevelUP", "1", "3"));
    EXPECT_EQ(Saved().skatesLv[0], 3) << "each level-up is saved at once";
    EXPECT_EQ(mgr->currentWin, w) << "no dialog at the cap";
}

TEST_F(UpgradeTest, ShortCostArraysAndSavedLevelsPastTheTableNeverReadOutOfRange) {
    SkateData& b = (*data->skateData)[0];
    b.upgradePrice = {100};  // shorter than the gains: one level only
    // The cap is the shortest of the three arrays, min(1, 3, 3) = 1, so a level that has a gain
    // but no price cannot be reached by paying.
    EXPECT_EQ(upgrade::LevelCap(b), 1);
    Record().coin = 100000;
    Record().skatePatch[0] = 100;
    Record().skatesLv[0] = 4;  // gain array length + 1
    Record().uavLv = 3;
    Record().superPowerLv = 3;
    SkateWin* w = Skates();
    EXPECT_EQ(Text(w, "lvTxt"), "Lv.5");
    EXPECT_FALSE(Active(w, "upgradeButton"));
    EXPECT_TRUE(Active(w, "maxTag"));
    w->UpdateItem();
    EXPECT_EQ(Record().skatesLv[0], 4);
    EXPECT_EQ(Record().coin, 100000);
    EXPECT_EQ(upgrade::UpgradeUAV(*record, *data), Outcome::Nothing);
    EXPECT_FALSE(UAVWin::CheckStates());
    // 1.0 + 1.5 = 2.5 extra shots, cut to 2. A level past the end adds what there is and reads no
    // further.
    EXPECT_EQ(Pet::StartAmmo(), 3 + 2) << "the bonus sums the whole array";
    EXPECT_EQ(upgrade::SuperPowerSeconds(Record(), *data), 13);
}

TEST_F(UpgradeTest, CoinsAreAskedBeforePiecesOnEveryLevelUp) {
    struct Case {
        int coins, pieces;
        Outcome expected;
    };
    // The first level costs 800 coins and 3 pieces. With 799 and 0 both are short and the answer
    // must be NoCoin; missing pieces are reported only once the coins suffice.
    for (const Case& c : {Case{799, 0, Outcome::NoCoin}, Case{799, 3, Outcome::NoCoin}, Case{800, 2, Outcome::NoPatch},
                          Case{800, 3, Outcome::Done}}) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.pieces << " pieces");
        Record().coin = c.coins;
        Record().uavPatch = c.pieces;
        Record().uavLv = 0;
        EXPECT_EQ(upgrade::UpgradeUAV(*record, *data), c.expected);
        bool done = c.expected == Outcome::Done;
        EXPECT_EQ(Record().coin, done ? 0 : c.coins);
        EXPECT_EQ(Record().uavPatch, done ? 0 : c.pieces);
    }
    // Through the window, the refusal is a dialog and the record stays.
    Record().coin = 100;
    Record().uavPatch = 0;
    auto* w = Open<UAVWin>(mgr->uavWin);
    w->UpdateUAV();
    EXPECT_TRUE(DialogUp(DialogType::NoCoin));
    w->UpdateUAV();  // under the dialog: not the current window
    EXPECT_EQ(FlurryManager::sent().size(), 1u) << "only the window's Function event";
    CloseDialog();
    Record().coin = 5000;
    w->UpdateUAV();
    EXPECT_TRUE(DialogUp(DialogType::NoPatch));
}

TEST_F(UpgradeTest, ABoardIsPaidWithCoinsOrGemsNeverBothAndOnlyOnce) {
    struct Case {
        int board;
        int coins, gems;
        Outcome expected;
        int coinsAfter, gemsAfter;
    };
    (*data->skateData)[5] = Board(700, 40, 10);  // both prices in the table: coins win
    // Board 1 costs 2000 coins: 3000 leaves 1000, and 1999 is refused. Board 2 costs 30 gems: 100
    // leaves 70, and 29 is refused. Board 5 takes 700 coins and leaves the gems alone. Boards 3
    // and 4 have no money price, so even a rich player gets Nothing, not a refusal for lack of
    // money.
    for (const Case& c : {Case{1, 3000, 100, Outcome::Done, 1000, 100}, Case{1, 1999, 100, Outcome::NoCoin, 1999, 100},
                          Case{2, 3000, 100, Outcome::Done, 3000, 70}, Case{2, 3000, 29, Outcome::NoGem, 3000, 29},
                          Case{5, 3000, 100, Outcome::Done, 2300, 100}, Case{3, 9000, 900, Outcome::Nothing, 9000, 900},
                          Case{4, 9000, 900, Outcome::Nothing, 9000, 900}}) {
        SCOPED_TRACE(testing::Message() << "board " << c.board << " with " << c.coins << "/" << c.gems);
        // A fresh record for every case, so a board bought in the case before is not owned
        // already.
        Record() = PlayerData{};
        Record().coin = c.coins;
        Record().gem = c.gems;
        EXPECT_EQ(upgrade::BuySkateWithMoney(*record, *data, c.board), c.expected);
        EXPECT_EQ(Record().hasBoughtSkates[static_cast<size_t>(c.board)], c.expected == Outcome::Done);
        // A second tap on a board now owned charges nothing.
        EXPECT_NE(upgrade::BuySkateWithMoney(*record, *data, c.board), Outcome::Done);
        EXPECT_EQ(Record().coin, c.coinsAfter);
        EXPECT_EQ(Record().gem, c.gemsAfter);
    }
}

TEST_F(UpgradeTest, NothingUnlocksForAZeroPriceOrPieceCount) {
    // 50 pieces against a count of 0: a plain comparison would call that enough, so zero has to be
    // refused first. CheckSkate must agree, or it would point the player to a board that cannot be
    // bought.
    Record().skatePatch[4] = 50;
    EXPECT_EQ(upgrade::BuySkateWithPieces(*record, *data, 4), Outcome::Nothing);
    EXPECT_FALSE(upgrade::CheckSkate(Record(), *data, 4));
    (*data->characterData)[1].price = 0;
    (*data->characterData)[1].patch = 0;
    Record().coin = 100000;
    EXPECT_EQ(upgrade::BuyCharacterWithCoins(*record, *data, 1), Outcome::Nothing);
    EXPECT_EQ(upgrade::BuyCharacterWithPieces(*record, *data, 1), Outcome::Nothing);
    EXPECT_FALSE(Record().hasBoughtCharacters[1]);
    EXPECT_FALSE(upgrade::CheckCharacter(Record(), *data, 1));
}

TEST_F(UpgradeTest, TheBuyButtonsShowPiecesAndTheOneMoneyPriceOrNone) {
    Record().skatePatch[3] = 25;
    SkateWin* w = Skates();
    w->ShowSkate(1);
    EXPECT_EQ(Text(w, "buyBt2Txt"), "2000");
    EXPECT_EQ(w->gameView->coinOrGem->spriteName, "jinBi1");
    w->ShowSkate(2);
    EXPECT_EQ(Text(w, "buyBt2Txt"), "30");
    EXPECT_EQ(w->gameView->coinOrGem->spriteName, "baoShi");
    w->ShowSkate(3);
    EXPECT_EQ(Text(w, "buyBt1Txt"), "25/25");
    EXPECT_FALSE(Active(w, "buyButton2")) << "no price: no money button with another board's price";
    EXPECT_TRUE(w->gameView->redSigns[3]->activeInHierarchy()) << "pieces enough, no money price";
    EXPECT_FALSE(Active(w, "selectButton"));
    EXPECT_FALSE(Active(w, "LevelBadge"));
    w->Buy1();
    EXPECT_TRUE(Record().hasBoughtSkates[3]);
    EXPECT_EQ(Record().skatePatch[3], 0);
    EXPECT_TRUE(Sent("Skate", "SkateID", "4"));
    EXPECT_TRUE(Active(w, "selectButton"));
    EXPECT_EQ(Text(w, "selectTxt"), "Select");
    // Pieces are checked before ownership: an owned board with too few pieces says so.
    w->Buy1();
    EXPECT_TRUE(DialogUp(DialogType::NoPatch));
}

TEST_F(UpgradeTest, BonusBarsFillToTwiceTheFractionAndShowWholePercent) {
    SkateWin* w = Skates();
    // 12.5 percent is rounded up to 13, while the bar gets the exact fraction doubled: 2 * 0.125 =
    // 0.25.
    EXPECT_EQ(Text(w, "scoreTxt"), "13%");
    EXPECT_FLOAT_EQ(w->gameView->scoreTex->fillAmount, 0.25f);
    EXPECT_EQ(Text(w, "coinsTxt"), "10%");
    EXPECT_FLOAT_EQ(w->gameView->superpowerTex->fillAmount, 0.5f);
    Record().coin = 1000;
    Record().skatePatch[0] = 3;
    w->UpdateItem();
    w->UpdateItem();
    // 0.165 is 16.5 percent, shown as 17. Seconds are cut instead: the row's 10.7 becomes 10s
    // further down.
    EXPECT_EQ(Text(w, "scoreTxt"), "17%") << "0.125 + 0.02 + 0.02";
    auto* c = Open<CharacterWin>(mgr->characterWin);
    EXPECT_EQ(Text(c, "superpowerTxt"), "10s") << "the row's power, whole seconds";
}

TEST_F(UpgradeTest, TheBoardListScrollsTheShownBoardIntoView) {
    struct Case {
        int board;
        float y, clip;
    };
    SkateWin* w = Skates();
    // Board 2 has an offset of 56 and a board further down adds 78: board 5 gives 56 + 3 * 78 =
    // 290. Boards 0 and 1 stay at 0, and board 9 stops at 456 instead of reaching 602. The
    // content's y is 66 plus the offset and clipOffset is the offset negated, so the two move
    // together: 356 and -290.
    for (const Case& c : {Case{0, 66, 0}, Case{1, 66, 0}, Case{2, 122, -56}, Case{5, 356, -290}, Case{9, 522, -456}}) {
        SCOPED_TRACE(c.board);
        w->currentSkate = c.board;
        w->ShowSelectedSkate();
        EXPECT_FLOAT_EQ(w->gameView->scrollView->transform().localPosition().y, c.y);
        EXPECT_FLOAT_EQ(w->gameView->scrollView->clipOffset.y, c.clip);
    }
    Record().hasBoughtSkates[7] = true;
    // Show has to take the board from the record, not from what was browsed last, which was board
    // 9. Board 7 gives 56 + 5 * 78 = 446.
    Record().currentSkate = 7;
    w->Hide();
    w = Skates();
    EXPECT_EQ(w->currentSkate, 7) << "Show starts from the record's board";
    EXPECT_TRUE(w->gameView->selectedSign[7]->activeInHierarchy());
    EXPECT_FALSE(w->gameView->selectedSign[0]->activeInHierarchy());
    EXPECT_FLOAT_EQ(w->gameView->scrollView->clipOffset.y, -446.0f);
}

TEST_F(UpgradeTest, SelectingOwnedBoardsAndCharactersIsWhatTheNextRunUses) {
    Record().coin = 30000;
    SkateWin* w = Skates();
    // ShowSkate only browses; the record's board changes in Select, and just for an owned board.
    w->ShowSkate(1);
    w->Select();  // not owned yet
    EXPECT_EQ(Record().currentSkate, 0);
    w->Buy2();
    w->Select();
    EXPECT_EQ(Record().currentSkate, 1);
    EXPECT_EQ(Text(w, "selectTxt"), "Selected");
    EXPECT_TRUE(w->gameView->selectedSign[1]->activeInHierarchy());
    EXPECT_FALSE(w->gameView->selectedSign[0]->activeInHierarchy());
    auto* c = Open<CharacterWin>(mgr->characterWin);
    c->ShowCharacter2();
    c->Buy2();
    c->Select();
    EXPECT_EQ(Record().coin, 30000 - 2000 - 15000);
    EXPECT_TRUE(Sent("Character", "", ""));
    PlayerData saved = Saved();
    EXPECT_EQ(saved.currentSkate, 1);
    EXPECT_EQ(saved.currentCharacter, 1);
    EXPECT_TRUE(saved.hasBoughtCharacters[1]);
    // The run's factors: board 1 (coins 0.1, score 0.125) and character 1 (score 0.1).
    PlayerState* state = AddStandInRunner();
    state->ComputeMultipliers();
    // Bonuses add up: 1 + 0.125 + 0.1 = 1.225. Multiplying them would give 1.2375.
    EXPECT_FLOAT_EQ(state->scoreMultiply, 1.0f + 0.125f + 0.1f);
    EXPECT_FLOAT_EQ(state->coinMultiply, 1.0f + 0.1f);
}

TEST_F(UpgradeTest, CharacterCoinsAndPiecesAreSeparatePaths) {
    Record().coin = 20000;
    Record().characterPatch[1] = 40;
    auto* c = Open<CharacterWin>(mgr->characterWin);
    EXPECT_TRUE(c->gameView->lockSigns[1]->activeInHierarchy());
    c->ShowCharacter2();
    EXPECT_EQ(Text(c, "buyBt1Txt"), "40/40");
    EXPECT_EQ(Text(c, "buyBt2Txt"), "15000");
    c->Buy2();
    EXPECT_EQ(Record().coin, 5000);
    EXPECT_EQ(Record().characterPatch[1], 40) << "coins paid, pieces kept";
    c->Buy1();
    EXPECT_EQ(Record().characterPatch[1], 40) << "owned: nothing more";
    // Levelling up needs both currencies: the first level costs 1000 coins and 5 pieces, which the
    // remaining 5000 and 40 cover.
    c->UpdateCharacter();
    EXPECT_EQ(Record().charactersLv[1], 1);
    EXPECT_EQ(Text(c, "lvTxt"), "Lv.2");
}

TEST_F(UpgradeTest, TheDroneSignWaitsForLevelFiveButItsUpgradeDoesNot) {
    Record().levelStar()[4] = 0;
    Record().coin = 5000;
    Record().uavPatch = 3;
    // The record could pay the first level, 800 coins and 3 pieces; the missing star alone keeps
    // the sign off. UpdateUAV does not ask for the star.
    EXPECT_FALSE(UAVWin::CheckStates());
    auto* w = Open<UAVWin>(mgr->uavWin);
    EXPECT_FALSE(w->view->FindPart("droneSign")->activeInHierarchy());
    EXPECT_FALSE(Active(w, "upgradeMark"));
    w->UpdateUAV();
    EXPECT_EQ(Record().uavLv, 1);
    EXPECT_TRUE(Sent("UAV", "Level", "1"));
    EXPECT_EQ(Text(w, "ammoTxt"), "4");
    EXPECT_EQ(Pet::StartAmmo(), 4) << "the next run's shots";
    Record().levelStar()[4] = 2;
    Record().uavPatch = 6;
    w->ShowInfo();
    EXPECT_TRUE(UAVWin::CheckStates());
    EXPECT_TRUE(w->view->FindPart("droneSign")->activeInHierarchy());
}

TEST_F(UpgradeTest, TheSuperPowerLevelLengthensTheNextRunsFlight) {
    Record().coin = 5000;
    // 3 + 6 pieces pay for both levels; the gains of 1 and 2 bring 10 seconds to 13.
    Record().superPowerPatch = 9;
    auto* w = Open<SuperPowerWin>(mgr->superPowerWin);
    EXPECT_EQ(Text(w, "superpowerTxt"), "10s");
    w->UpdateSuperPower();
    w->UpdateSuperPower();
    EXPECT_EQ(Text(w, "superpowerTxt"), "13s");
    EXPECT_TRUE(Sent("Superpower", "Level", "2"));
    EXPECT_EQ(Saved().superPowerLv, 2);
    PlayerState* state = AddStandInRunner();
    state->ComputeMultipliers();
    EXPECT_FLOAT_EQ(PlayerState::FlyTime, 13.0f);
}

TEST_F(UpgradeTest, TheTabsChangeWindowsAndThePopUpsHandBackARefresh) {
    SkateWin* w = Skates();
    w->gameView->skateButton->onClick.Invoke();  // its own tab
    EXPECT_FALSE(mgr->isChanging());
    w->gameView->UAV->onClick.Invoke();
    // A tab change takes a few steps to finish, whereas the pop-up below is current at once.
    Steps(3);
    EXPECT_EQ(mgr->currentWin, mgr->uavWin);
    EXPECT_FALSE(w->isShowing);
    auto* u = static_cast<UAVWin*>(mgr->uavWin);
    u->gameView->addJewsBt->onClick.Invoke();
    EXPECT_EQ(mgr->currentWin, mgr->shopWin);
    Record().coin = 777;
    // Closing hands control back to the window that opened the pop-up, which redraws itself;
    // without this it would keep the coin count from before.
    static_cast<ShopWin*>(mgr->shopWin)->Close();
    EXPECT_EQ(mgr->currentWin, u);
    EXPECT_EQ(Text(u, "update2Txt"), "777/800") << "refreshed on return";
    Back();
    Steps(3);
    EXPECT_EQ(mgr->currentWin, main);
}

// ---- the shop ----

class ShopTest : public UpgradeTest {
protected:
    void SetUp() override {
        UpgradeTest::SetUp();
        box = Add<OpenBoxWin>("OpenBoxWin", "");
        mgr->openBoxWin = box;
    }
    ShopWin* OpenShop(float at = 0.0f) {
        // Set before the pop-up is shown, since the shop scrolls to it on opening. Hide puts it
        // back to 0.
        ShopWin::position = at;
        mgr->ShowPopWin(mgr->shopWin);
        engine.Step();
        return static_cast<ShopWin*>(mgr->shopWin);
    }
    ShopItem* Item(ShopWin* s, int row) {
        // Looks by table row, not by place in the view, so the tests do not depend on the order of
        // the items.
        for (ShopItem* i : s->gameView->Items())
            if (i->index_ == row) return i;
        ADD_FAILURE() << "no row " << row;
        return nullptr;
    }
    std::string Extend(ShopItem* i) { return i->extendTxt->gameObject().activeInHierarchy() ? i->extendTxt->text : "<hidden>"; }
    OpenBoxWin* box = nullptr;
};

TEST_F(ShopTest, StartItemsShowWhatIsOwnedAndBoostsTheirLevelUpToMax) {
    Record().coin = 100000;
    ShopWin* s = OpenShop();
    ShopItem* item = Item(s, 6);
    EXPECT_EQ(Extend(item), "<hidden>");
    item->OnClick();
    EXPECT_EQ(Extend(item), "own:1");
    // Row 6 is slot 1 of the start items, while the event counts rows from 1 and so reports 7.
    EXPECT_EQ(Record().shopStartItems[1], 1);
    EXPECT_EQ(Record().coin, 100000 - 600);
    EXPECT_TRUE(Sent("ItemBuyNumber", "ItemBuy", "7"));
    ShopItem* boost = Item(s, 10);
    const int prices[] = {500, 1000, 2000, 4000, 8000};
    for (int lv = 0; lv < 5; ++lv) {
        SCOPED_TRACE(lv);
        // At stored level lv the label reads lv + 1 and the price is entry lv: lv:1 and 500 before
        // the first tap. The fifth tap uses the last entry.
        EXPECT_EQ(Extend(boost), "lv:" + std::to_string(lv + 1));
        EXPECT_EQ(boost->gemTxt->text, std::to_string(prices[lv]));
        boost->OnClick();
    }
    EXPECT_EQ(Extend(boost), "MAX");
    EXPECT_FALSE(boost->itemBt->isEnabled);
    EXPECT_FALSE(boost->priceGroup->activeInHierarchy());
    int coins = Record().coin;
    // Called directly, past the disabled button: the item itself must refuse at the top level and
    // charge nothing.
    boost->OnClick();
    EXPECT_EQ(Record().coin, coins);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "maxLv!"));
    EXPECT_TRUE(Sent("Boosts", "2", "5"));
    EXPECT_EQ(Saved().updateItemsLv[1], 5);
    EXPECT_EQ(PlayerState::GetBoostTime(10), 13) << "the next run's double score: the last level's time";
}

TEST_F(ShopTest, AChestIsChargedOncePerTapAndTheShopBelowItsPopUpSellsNothing) {
    Record().coin = 5000;
    ShopWin* s = OpenShop(150.0f);
    EXPECT_FLOAT_EQ(s->gameView->scrollContent->transform().localPosition().y, 150.0f);
    // Content and clip move in opposite directions by the same amount, so the visible window stays
    // where it is.
    EXPECT_FLOAT_EQ(s->gameView->scrollContent->clipOffset.y, -150.0f);
    ShopItem* chest = Item(s, 2);
    chest->OnClick();
    // Row 2 costs 200. The chest window becomes current, and from then on the shop's items refuse
    // taps, so row 5 is not sold either.
    EXPECT_EQ(Record().coin, 4800);
    EXPECT_EQ(mgr->currentWin, box);
    EXPECT_EQ(OpenBoxWin::boxIdx, 1);
    EXPECT_TRUE(OpenBoxWin::isRandom);
    chest->OnClick();  // a second tap while the chest is being opened
    Item(s, 5)->OnClick();
    EXPECT_EQ(Record().coin, 4800);
    EXPECT_EQ(box->callerWin, s);
    eng::Transform& list = s->gameView->scrollContent->transform();
    list.SetLocalPosition({0.0f, 420.0f, 0.0f});  // the player scrolled on meanwhile
    // Hiding the chest returns to the shop without applying position again, which would throw the
    // list back to 150.
    box->Hide();
    EXPECT_EQ(mgr->currentWin, s);
    EXPECT_FLOAT_EQ(list.localPosition().y, 420.0f) << "the list keeps its place on return";
    chest->OnClick();
    EXPECT_EQ(Record().coin, 4600);
    s->Hide();
    EXPECT_FLOAT_EQ(ShopWin::position, 0.0f);
}

TEST_F(ShopTest, GemChestsAskForGemsAndMissingMoneyOpensTheDialog) {
    Record().coin = 100000;
    Record().gem = 19;
    ShopWin* s = OpenShop();
    Item(s, 4)->OnClick();
    EXPECT_TRUE(DialogUp(DialogType::NoGem));
    EXPECT_EQ(Record().coin, 100000);
    CloseDialog();
    Record().gem = 20;
    Item(s, 4)->OnClick();
    EXPECT_EQ(Record().gem, 0);
    EXPECT_EQ(Record().coin, 100000);
    // The shop must be the current window again, or the next tap would be ignored instead of
    // opening the coin dialog.
    box->Hide();
    Record().coin = 10;
    Item(s, 9)->OnClick();
    EXPECT_TRUE(DialogUp(DialogType::NoCoin));
    EXPECT_EQ(Record().updateItemsLv[0], 0);
}

TEST_F(ShopTest, WithoutAChestWindowNothingIsCharged) {
    // The chest window is looked for before the charge: paying first would take 300 coins for a
    // chest that cannot be opened.
    mgr->openBoxWin = nullptr;
    Record().coin = 5000;
    ShopWin* s = OpenShop();
    Item(s, 3)->OnClick();
    EXPECT_EQ(Record().coin, 5000);
}

}  // namespace
