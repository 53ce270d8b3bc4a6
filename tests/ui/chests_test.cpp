// Chests over the wall clock, the opening window's cards, the daily task and ladder, and the
// login reward, on their real layouts with a clock the test sets.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/random.h"
#include "menu_test_support.h"
#include "src/host/android_controller.h"
#include "src/host/host.h"
#include "src/menus/boxes_win.h"
#include "src/menus/chest_windows.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/daily_reward_win.h"
#include "src/menus/main_win.h"
#include "src/menus/open_box_win.h"
#include "src/run/quality_manager.h"
#include "src/ui/box_model.h"
#include "src/ui/ui3d_loader.h"
#include "src/tutorial/tutorial_box.h"
#include "src/ui/widgets.h"

namespace {

// A local time as the record writes it.
std::time_t At(int y, int mo, int d, int h, int mi, int s) {
    // The fields of tm count years from 1900 and months from 0, so March 2026 is stored as 126 and
    // 2.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies on that date. A fixed
    // 0 could shift summer times by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A host whose answers the test sets; notes what the saved record held when told of a bonus.
struct FakeHost : Host {
    bool connected = true;
    // Login days count from 0, and -1 means that no day is due.
    int day = 0;
    // One entry per bonus call, so the size of the list also tells how often the host was called.
    std::vector<int> bonusSavedCoins;
    std::vector<int> bonusSavedDay;
    bool IsConnectServer() override { return connected; }
    int GetLoginDay() override { return day; }
    void OnGetBonus() override {
        // Reads the stored record, not the live one, so the test can tell whether the coins were
        // saved before this call. If nothing is stored, -1 is noted.
        auto saved = DataHelper::Load();
        bonusSavedCoins.push_back(saved ? saved->coin : -1);
        bonusSavedDay.push_back(PlayerDataManager::LastCheckDay());
        day = -1;  // as a host does: nothing more due today
    }
    // The remaining answers do nothing or say no, as no test here looks at them.
    void MoreGames() override {}
    void Rate() override {}
    void HideLoading() override {}
    void SetAlarm(bool, int, int, int) override {}
    void FlurryLog(const std::string&, const std::string&, const std::string&) override {}
    void FlurryLogEvent(const std::string&) override {}
    bool CanOvantAdsOnThisVersion() override { return false; }
    bool IsOvantAdReady() override { return false; }
    void PlayOvantAds() override {}
};

// Puts the chest windows on the menu scene of MenuTest with small made-up tables and a clock that
// stands still until a test assigns now. Countdowns follow that clock, while card dealing and
// closing delays need StepSeconds.
class ChestTest : public MenuTest {
protected:
    void SetUp() override {
        // The base goes first: the data tables and the window manager used below come from it.
        MenuTest::SetUp();
        now = At(2026, 3, 10, 10, 0, 0);
        // The lambda reads the member on each call, so assigning now moves the clock for the
        // countdown labels at once. It holds a pointer to this fixture and must be removed in
        // TearDown.
        CountDownLabel::nowOverride = [this] { return CountDownLabel::Clock::from_time_t(now); };
        // 137 chest rows: 0-17 level 1, 18-66 level 2, 67-136 level 3, each 10 coins.
        data->chestData = std::vector<ChestData>(137);
        for (int r = 0; r < 137; ++r) {
            ChestData& c = (*data->chestData)[static_cast<size_t>(r)];
            // Rows 17 and 18 are the last of level 1 and the first of level 2, and 66 and 67 part
            // levels 2 and 3. The tests check a chest's level by these row limits.
            c.caseLevel = r < 18 ? 1 : r < 67 ? 2 : 3;
            // Equal limits take the chance out of the amount, so a test can expect exactly 10
            // coins.
            c.coins_min = c.coins_max = 10;
        }
        CharacterData ch;
        ch.name = "Runner";
        // The first number is the piece count that a level 1 runner's card shows as its need.
        ch.upgradePatch = {10, 20};
        data->characterData = std::vector<CharacterData>(2, ch);
        SkateData sk;
        sk.name = "Board";
        sk.upgradePatch = {5, 5, 5};
        data->skateData = std::vector<SkateData>(10, sk);
        // The tips label is optional here. Without its template the label stays unset and Tip
        // returns an empty text.
        if (const eng::Template* tips = eng::Resources::TryLoad("UI/Tips")) mgr->AttachTips(eng::Instantiate(tips, &mgr->transform()));
        // The windows must exist before the lines below fetch them from the manager.
        AddChestWindows(*mgr, mgr->transform());
        boxes = dynamic_cast<BoxesWin*>(mgr->boxesWin);
        open = mgr->openBoxWin;
        mission = dynamic_cast<DailyMissionWin*>(mgr->dailyMissionWin);
        reward = dynamic_cast<DailyRewardWin*>(mgr->dialyRewardWin);
        // The requested chest is static and outlives a test, so it is put back to a random one
        // here.
        OpenBoxWin::SetBox(0, true);
        // A fixed seed makes the random rows the same on every run.
        eng::Random::InitState(7);
    }
    void TearDown() override {
        // Taken out before the fixture goes away, because the lambda would otherwise point at a
        // destroyed object.
        CountDownLabel::nowOverride = nullptr;
        AndroidController::SetHost(nullptr);
        MenuTest::TearDown();
    }
    // Slots 0 to 2 belong to chest levels 1 to 3 and slot 3 to the free chest. It returns a
    // reference, so tests can also set or spoil a stored time through it. Check that it holds a
    // value before reading the text.
    std::optional<std::string>& Time(int i) { return Record().chestTime[static_cast<size_t>(i)]; }
    // Asking for the state can change the record: LevelSlot clamps an end time that is too far off
    // and drops one it cannot read. The end time it hands back is not needed here.
    BoxesWin::Slot Slot(int i) {
        std::time_t end = 0;
        return BoxesWin::LevelSlot(Record(), i, now, end);
    }
    // Usable only after ShowBoxes, since the items hang on the window's view.
    ChestItem& Item(int i) { return *boxes->gameView->chestItem[i]; }
    // Looks at the parents too, so a button inside a hidden group counts as not shown.
    bool Shown(eng::UIButton* b) { return b && b->gameObject().activeInHierarchy(); }
    void ShowBoxes() {
        mgr->ShowWin(boxes);
        engine.Step();
        // An assertion inside a helper leaves only the helper, so the calling test goes on after a
        // failure here.
        ASSERT_NE(boxes->gameView, nullptr);
    }
    // Lets the opening window deal every card (real clock).
    void DealAll() {
        // Each round waits 0.6 seconds and taps once, until the window closes itself. The limit of
        // 40 rounds keeps a window that never closes from hanging the test.
        for (int i = 0; i < 40 && open->isShowing; ++i) {
            StepSeconds(0.6f);
            open->BoxClick();
        }
    }
    std::string Tip() { return mgr->tipsLabel ? mgr->tipsLabel->text : std::string(); }

    // The one clock of these tests. Move it by assignment, then step the engine so that the
    // visible countdowns notice.
    std::time_t now = 0;
    BoxesWin* boxes = nullptr;
    OpenBoxWin* open = nullptr;
    DailyMissionWin* mission = nullptr;
    DailyRewardWin* reward = nullptr;
};

TEST_F(ChestTest, UnlockAtTenOpensAtQuarterPastExactlyAndTheSecondChestNeedsItsOwn) {
    // Two chests of level 1 and none of level 2, so slot 0 offers the unlock and slot 1 sends the
    // player to the shop.
    Record().chestNum = {2, 0, 0};
    ShowBoxes();
    EXPECT_TRUE(Shown(Item(0).unlockBt));
    EXPECT_TRUE(Shown(Item(1).shopBt));
    Tap(Item(0).unlockBt);
    ASSERT_TRUE(Time(0));
    // A level 1 chest takes 15 minutes, and the end time is stored, not the start.
    EXPECT_EQ(*Time(0), "2026-03-10 10:15:00");
    ASSERT_TRUE(DataHelper::Load());
    EXPECT_EQ(DataHelper::Load()->chestTime[0], Time(0));  // saved at once
    EXPECT_TRUE(Item(0).timeGo->activeInHierarchy());

    // One second before the end the chest must still be shut. Together with the next move of the
    // clock this pins the limit to the exact second.
    now = At(2026, 3, 10, 10, 14, 59);
    engine.Step();
    EXPECT_EQ(Slot(0), BoxesWin::Slot::Countdown);
    EXPECT_EQ(Item(0).timeLeftTxt->label->text, "00:00:01");
    now = At(2026, 3, 10, 10, 15, 0);
    engine.Step();  // the countdown ends and the slot turns to open while the window shows
    EXPECT_EQ(Slot(0), BoxesWin::Slot::Open);
    EXPECT_TRUE(Shown(Item(0).openBt));

    Tap(Item(0).openBt);
    EXPECT_TRUE(open->isShowing);
    EXPECT_EQ(Record().chestNum[0], 1);
    // Opening uses up the stored time along with the chest. If it stayed, the second chest would
    // open at once with no wait of its own.
    EXPECT_FALSE(Time(0));
    // Rows 0 to 17 are the level 1 chests. A row below 0 would mean that none was picked.
    EXPECT_GE(open->chestRow, 0);
    EXPECT_LT(open->chestRow, 18);
    EXPECT_EQ(Slot(0), BoxesWin::Slot::Unlock);
    EXPECT_EQ(DataHelper::Load()->chestNum[0], 1);
}

TEST_F(ChestTest, FreeChestStartsOnTheFirstCheckAndComesBackEveryTwelveHours) {
    // With no time stored, the first check cannot report a chest. It starts the wait instead:
    // 10:00 plus 12 hours is 22:00.
    EXPECT_FALSE(BoxesWin::CheckBoxes());
    ASSERT_TRUE(Time(3));
    EXPECT_EQ(*Time(3), "2026-03-10 22:00:00");
    now = At(2026, 3, 10, 21, 59, 59);
    EXPECT_FALSE(BoxesWin::CheckBoxes());
    now = At(2026, 3, 10, 22, 0, 0);
    EXPECT_TRUE(BoxesWin::CheckBoxes());
    ShowBoxes();
    EXPECT_TRUE(Shown(Item(3).openBt));
    int coins = Record().coin;
    Tap(Item(3).openBt);
    // The next wait runs from the moment of opening, 22:00, and so ends at 10:00 on the following
    // day.
    EXPECT_EQ(*Time(3), "2026-03-11 10:00:00");
    EXPECT_LT(open->chestRow, 18);  // a level-1 chest
    EXPECT_EQ(Record().coin, coins + 10);
    EXPECT_TRUE(Item(3).timeGo->activeInHierarchy());
    // Its countdown ending refreshes the free chest itself.
    open->Close();
    // Only the clock and one step are used here, with no call to CheckBoxes, so the window has to
    // bring the button back by itself.
    now = At(2026, 3, 11, 10, 0, 0);
    engine.Step();
    EXPECT_TRUE(Shown(Item(3).openBt));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

TEST_F(ChestTest, ClockMovesNeverOpenAChestEarlierThanTheMoveAndBackMovesAreClamped) {
    Record().chestNum = {0, 1, 0};
    BoxesWin::Slot slot;
    std::time_t end = 0;
    ShowBoxes();
    // Calls the window directly rather than through a tap, as only the stored time matters here.
    boxes->Unlock(1);  // 3 hours: 13:00
    EXPECT_EQ(*Time(1), "2026-03-10 13:00:00");
    struct Case {
        std::time_t clock;
        BoxesWin::Slot slot;
        // The text expected in the record after the query, because the query may rewrite it.
        const char* stored;
    };
    // The order matters, since each row starts from the time the row before left behind. In the
    // third, 10 March 13:00 is 27 hours away from 9 March 10:00, more than the 3 hours a level 2
    // chest takes, so the end becomes 9 March 13:00.
    const Case cases[] = {
        {At(2026, 3, 10, 11, 0, 0), BoxesWin::Slot::Countdown, "2026-03-10 13:00:00"},  // forward 1 h: 2 h left
        {At(2026, 3, 10, 12, 59, 59), BoxesWin::Slot::Countdown, "2026-03-10 13:00:00"},
        {At(2026, 3, 9, 10, 0, 0), BoxesWin::Slot::Countdown, "2026-03-09 13:00:00"},   // back a day: clamped to 3 h
        {At(2026, 3, 9, 12, 0, 0), BoxesWin::Slot::Countdown, "2026-03-09 13:00:00"},   // forward again: no earlier
        {At(2026, 3, 9, 13, 0, 0), BoxesWin::Slot::Open, "2026-03-09 13:00:00"},
    };
    for (const Case& c : cases) {
        now = c.clock;
        // This one call does both the judging and the clamping, so the stored text is compared
        // only after it.
        slot = BoxesWin::LevelSlot(Record(), 1, now, end);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(*Time(1), c.stored);
    }
    // Unreadable text counts as no unlock.
    Time(1) = "tomorrow";
    EXPECT_EQ(Slot(1), BoxesWin::Slot::Unlock);
    // The bad text is removed as well, so the slot can be unlocked again.
    EXPECT_FALSE(Time(1));
}

// Deal both pays the chest and returns the cards that show it. The cards are only a display: by
// the time the first one turns, everything is already in the record.
TEST_F(ChestTest, ACardPerThingDealtAndTheWholeChestIsCreditedWhenItOpens) {
    // Only runner 0 is owned, which decides below whether a piece card carries a level.
    Record().hasBoughtCharacters = {true, false};
    struct Case {
        const char* what;
        ChestData chest;
        std::vector<ChestCard::Kind> kinds;
        int coins, gems;
    };
    // Builds one chest row from a list of up to six item ids.
    auto row = [](int lvl, int n, int lo, int hi, int gems, std::vector<int> items) {
        ChestData c;
        c.caseLevel = lvl;
        c.itemNumber = n;
        c.coins_min = lo;
        c.coins_max = hi;
        c.gems = gems;
        // Pads a short list with zeros, so that all six fields can be filled without reading past
        // its end.
        items.resize(6, 0);
        c.item1 = items[0], c.item2 = items[1], c.item3 = items[2], c.item4 = items[3], c.item5 = items[4], c.item6 = items[5];
        return c;
    };
    using K = ChestCard::Kind;
    // The last row asks for 9 items but names three ids, of which 16000 and 17000 stand for
    // nothing. One piece is left, and the missing items must not produce empty cards.
    const Case cases[] = {
        {"no gems, two items", row(2, 2, 40, 40, 0, {16001, 16015}), {K::Coins, K::Piece, K::StartItem}, 40, 0},
        {"gems", row(3, 1, 5, 5, 3, {16018}), {K::Coins, K::Gems, K::StartItem}, 5, 3},
        {"negative gems pay none", row(1, 0, 1, 1, -4, {}), {K::Coins}, 1, 0},
        {"nothing ids and too many items", row(1, 9, 2, 2, 0, {16000, 17000, 16006}), {K::Coins, K::Piece}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (*data->chestData)[20] = c.chest;
        // The rows pay into the same record one after another, so each row is judged by the
        // difference from this copy.
        PlayerData before = Record();
        log.Clear();
        std::vector<ChestCard> cards = OpenBoxWin::Deal(20, Record());
        // Stops the test on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(cards.size(), c.kinds.size());
        for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].kind, c.kinds[i]);
        EXPECT_EQ(Record().coin - before.coin, c.coins);
        EXPECT_EQ(Record().gem - before.gem, c.gems);
        // Several useless ids in one chest may give one warning between them, not one for each id.
        EXPECT_LE(log.Count(eng::LogLevel::Warning), 1u);
    }
    // These are the sums over all four rows: 16001 went to runner 0, 16015 and 16018 to start
    // items 0 and 3, and 16006 to board 1.
    EXPECT_EQ(Record().characterPatch[0], 1);
    EXPECT_EQ(Record().shopStartItems[0], 1);
    EXPECT_EQ(Record().shopStartItems[3], 1);
    EXPECT_EQ(Record().skatePatch[1], 1);
    // The table has 137 rows, so row 500 must be caught before it is read.
    EXPECT_TRUE(OpenBoxWin::Deal(500, Record()).empty());  // a row out of range deals nothing

    // A piece of an owned runner shows its level and need; a board not owned only its count.
    std::vector<ChestCard> cards = OpenBoxWin::Deal(20, Record());
    // Row 20 still holds the last case, so this piece belongs to board 1, which is not owned.
    // Without a level there is no next step to count towards, and both fields are -1.
    EXPECT_EQ(cards[1].lv, -1);
    EXPECT_EQ(cards[1].numNeed, -1);
    (*data->chestData)[20] = row(1, 1, 1, 1, 0, {16001});
    cards = OpenBoxWin::Deal(20, Record());
    EXPECT_EQ(cards[1].lv, 1);
    // One piece came from the first case and one from this deal, out of the 10 that the first
    // upgrade takes.
    EXPECT_EQ(cards[1].num, 2);
    EXPECT_EQ(cards[1].numNeed, 10);
}

// Two promises are tested together: leaving early loses nothing, and the callback for the results
// screen runs only when the chest was shown as the level clear.
TEST_F(ChestTest, ClosingAfterTheFirstCardKeepsTheChestAndOnlyTheLevelClearGoesOnToTheResults) {
    ChestData c;
    c.caseLevel = 2;
    // Coins, gems and two items make four cards, so closing after the first leaves three unseen.
    c.itemNumber = 2;
    c.coins_min = c.coins_max = 30;
    c.gems = 2;
    c.item1 = 16015;
    c.item2 = 16016;
    (*data->chestData)[30] = c;
    int results = 0;
    // Counts the calls instead of just noting one, so a second call would show.
    open->afterShowBox = [&] { ++results; };
    struct Case {
        const char* how;
        bool levelClear;
    };
    // Both ways show the same row 30. What differs is the call, Request for a popup and ShowWin
    // for the level clear, and that alone must decide about the results.
    for (const Case& k : {Case{"a chest popped up (menu, shop)", false}, Case{"the level clear", true}}) {
        SCOPED_TRACE(k.how);
        results = 0;
        int coins = Record().coin, gems = Record().gem;
        OpenBoxWin::SetBox(30, false);
        if (k.levelClear)
            mgr->ShowWin(open);
        else
            ASSERT_TRUE(OpenBoxWin::Request(*mgr, open, 30, false));
        StepSeconds(0.8f);
        // The index counts the cards already dealt, so 1 means that one is showing.
        ASSERT_EQ(open->currentItemIndex, 1);  // the first card came without a tap
        EXPECT_EQ(open->gameView->nameTxt->text, "Coins");
        Tap(open->gameView->closeBt);
        EXPECT_FALSE(open->isShowing);
        // The 30 coins were on the card that was seen, but the 2 gems on the next line were not,
        // and they are paid too.
        EXPECT_EQ(Record().coin, coins + 30);
        EXPECT_EQ(Record().gem, gems + 2);
        // Read back from storage, so the unseen gems also survive leaving the game.
        EXPECT_EQ(DataHelper::Load()->gem, gems + 2);
        EXPECT_EQ(results, k.levelClear ? 1 : 0);
        if (!k.levelClear) {
            // A popup lies over the menu, and closing it must lead back there.
            EXPECT_EQ(mgr->currentWin, main);
        }
    }
    // Every card dealt: the results follow once.
    results = 0;
    // The request for row 30 from the loop still stands, so the same four cards come again.
    mgr->ShowWin(open);
    DealAll();
    EXPECT_EQ(open->currentItemIndex, 4);
    EXPECT_EQ(results, 1);
}

TEST_F(ChestTest, TheMenuOpensAFreshChestOfItsLevelAfterARunAskedForAFixedRow) {
    // Leaves a fixed row 40, a level 2 chest, in the static request. The menu must not pick it up.
    OpenBoxWin::SetBox(40, false);  // the run's level-clear chest
    Record().chestNum = {0, 0, 1};
    // An end time one second in the past makes the level 3 slot ready to open.
    Time(2) = DailyMissionWin::FormatTime(now - 1);
    ShowBoxes();
    boxes->Open(2);
    EXPECT_TRUE(OpenBoxWin::isRandom);
    // Row 67 is the first of level 3. Had the old request stayed in force, this would be 40.
    EXPECT_GE(open->chestRow, 67);
    open->Close();
    // The daily task's chest is a level-1 chest, not the last one opened.
    DailyMissionWin::CheckMission();
    // Marks the task as done, since the reward click pays only a finished one.
    Record().missionHaveNum = Record().missionNeedNum;
    mgr->ShowPopWin(mission);
    engine.Step();
    mission->RewardClick();
    EXPECT_TRUE(open->isShowing);
    // The chest opened just before was level 3, so a row under 18 shows that the task sets its own
    // level.
    EXPECT_LT(open->chestRow, 18);
    EXPECT_FALSE(Record().isDailyMissionOn);
    // The claim is stored too. Otherwise a restart would offer the same reward again.
    EXPECT_FALSE(DataHelper::Load()->isDailyMissionOn);
}

// Covers the change of day by the countdown alone: the window stays open and the test calls no
// check itself.
TEST_F(ChestTest, TheDailyTaskRollsOverAtMidnightWhileTheWindowIsOpen) {
    now = At(2026, 3, 10, 23, 59, 50);
    // Dating the task today keeps the window from drawing a new one when it opens, so the claimed
    // state is what shows.
    Record().lastMissionDate = DailyMissionWin::FormatTime(now);
    Record().isDailyMissionOn = false;  // claimed today
    Record().missionHaveNum = Record().missionNeedNum = 4;
    mgr->ShowPopWin(mission);
    engine.Step();
    ASSERT_NE(mission->gameView, nullptr);
    EXPECT_TRUE(mission->gameView->refreshTimeGObj->activeInHierarchy());
    // The label counts down to local midnight, 10 seconds after 23:59:50.
    EXPECT_EQ(mission->gameView->refreshTimeTxt->label->text, "00:00:10");
    now = At(2026, 3, 11, 0, 0, 0);
    engine.Step();
    EXPECT_TRUE(Record().isDailyMissionOn);
    // The progress was 4 of 4, so 0 proves that a new task was drawn and not just switched on
    // again.
    EXPECT_EQ(Record().missionHaveNum, 0);
    EXPECT_TRUE(mission->gameView->itemNeedGObj->activeInHierarchy());
    EXPECT_FALSE(mission->gameView->refreshTimeGObj->activeInHierarchy());
}

TEST_F(ChestTest, ADailyTaskIsDrawnOnceADayAndAClockSetBackKeepsIt) {
    EXPECT_FALSE(DailyMissionWin::CheckMission(now));
    // Any progress other than 0 serves as a marker: a new task resets it and a kept task does not.
    Record().missionHaveNum = 2;
    std::time_t tomorrow = now + 86400;
    EXPECT_FALSE(DailyMissionWin::CheckMission(tomorrow));  // a new day: a new task
    EXPECT_EQ(Record().missionHaveNum, 0);
    Record().missionHaveNum = 1;
    // The stored date is now a day ahead of the clock. Treating any other date as a new day would
    // let players redraw tasks by moving the clock back and forth.
    EXPECT_FALSE(DailyMissionWin::CheckMission(now));  // back again: kept, and the date is today
    EXPECT_EQ(Record().missionHaveNum, 1);
    std::time_t stored = 0;
    ASSERT_TRUE(DailyMissionWin::ParseTime(Record().lastMissionDate, stored));
    // The date was pulled back to the present. Left in the future, it would still match when that
    // day really comes, and no new task would be drawn.
    EXPECT_LE(stored, now);
    Record().lastMissionDate = "garbage";
    DailyMissionWin::CheckMission(now);
    // A date that cannot be read counts as an old one, so a new task is drawn rather than none for
    // ever.
    EXPECT_EQ(Record().missionHaveNum, 0);
    // The old general form is read too.
    ASSERT_TRUE(DailyMissionWin::ParseTime("3/10/2026 9:05:07 PM", stored));
    // The PM mark adds twelve hours: 9:05:07 becomes 21:05:07.
    EXPECT_EQ(stored, At(2026, 3, 10, 21, 5, 7));
    // Month 13 and day 40 must be refused, because mktime would quietly turn them into a later,
    // valid date.
    EXPECT_FALSE(DailyMissionWin::ParseTime("13/40/2026 9:05:07 PM", stored));
}

TEST_F(ChestTest, TheLadderSkipsFinishedBuildingsAndEndsAfterTheLastRow) {
    auto task = [](int pic, int progress, int price, float mult) {
        TaskData t;
        t.pic = pic;
        t.progress = progress;
        t.price = price;
        t.multiplyScore = mult;
        return t;
    };
    // Rows 0 to 2 belong to building 1 and row 3 to building 2. Row 2, at progress 100 and price
    // 0, only marks the building as finished and is never paid for.
    data->taskData = std::vector<TaskData>{task(1, 0, 100, 1), task(1, 50, 200, 2), task(1, 100, 0, 3), task(2, 0, 300, 3)};
    Record().starsRemain = 10;
    Record().coin = 1000;
    // Starts on row 1, whose price is 200.
    Record().currentMissionLevel = 1;
    mgr->ShowPopWin(mission);
    engine.Step();
    EXPECT_EQ(mission->buildingIndex, 0);
    mission->HackIt();  // pays row 1, passes the finished row 2, lands on building 2
    EXPECT_EQ(Record().currentMissionLevel, 3);
    EXPECT_EQ(mission->buildingIndex, 1);
    // A step costs 5 stars besides its price: 10 becomes 5 here, and 1000 coins become 800.
    EXPECT_EQ(Record().starsRemain, 5);
    EXPECT_EQ(Record().coin, 800);
    mission->HackIt();
    // Four rows exist, so level 4 is one past the last and means that the ladder is done.
    EXPECT_EQ(Record().currentMissionLevel, 4);
    EXPECT_TRUE(mission->finishedAll);
    // With two buildings, index 2 is past the last one as well.
    EXPECT_EQ(mission->buildingIndex, 2);
    // The multiplier comes from the last row, since the current level no longer has one.
    EXPECT_EQ(mission->gameView->rewardTxt->text, "multiple score x3");
    EXPECT_FALSE(mission->gameView->hackItBt->gameObject().activeSelf());
    EXPECT_FALSE(mission->gameView->percentTrans->activeSelf());
    // Past the end nothing more is taken, and a level stored beyond the rows ends there too.
    Record().starsRemain = 50;
    // There are stars and coins enough for another step, so only the end of the ladder can hold it
    // back.
    mission->HackIt();
    EXPECT_EQ(Record().starsRemain, 50);
    EXPECT_EQ(Record().coin, 500);
    // Level 9 with four rows would read outside the table if it were not cut back to the end.
    Record().currentMissionLevel = 9;
    mission->UpdateHackData();
    EXPECT_TRUE(mission->finishedAll);
    EXPECT_FALSE(DailyMissionWin::CheckHack());
}

TEST_F(ChestTest, TheLoginRewardPaysADueDayOnceAndRefusesWhatIsNotDue) {
    auto host = std::make_unique<FakeHost>();
    // SetHost takes over the host, so this plain pointer is kept to change its answers. It is good
    // only as long as that host stays set.
    FakeHost* h = host.get();
    AndroidController::SetHost(std::move(host));
    AndroidController::Ensure()->TakeActivity();
    struct Case {
        const char* what;
        bool connected;
        int day;
        // The last login day already paid, with -1 for none.
        int lastCheck;
        bool boardOwned;
        const char* tip;
        int coins;
    };
    // Days run from 0 to 6, so 7 is refused although 5 was the last one paid. Day 6 with board 5
    // already owned pays 2000 coins.
    const Case cases[] = {
        {"day 0 on a fresh install", true, 0, -1, false, "Get Reward!", 500},
        {"no host", false, 2, -1, false, "No Network!", 0},
        {"nothing due", true, -1, -1, false, "Not Ready!", 0},
        {"a day past the cycle", true, 7, 5, false, "Not Ready!", 0},
        {"a day already paid", true, 3, 3, false, "Not Ready!", 0},
        {"day 6 with board 5 owned", true, 6, 5, true, "Get Reward!", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h->connected = c.connected;
        h->day = c.day;
        // The notes are emptied for each row, so their size counts the calls of this row alone.
        h->bonusSavedCoins.clear();
        h->bonusSavedDay.clear();
        PlayerDataManager::LastCheckDay(c.lastCheck);
        Record().hasBoughtSkates[5] = c.boardOwned;
        int coins = Record().coin;
        mgr->ShowPopWin(reward);
        engine.Step();
        ASSERT_NE(reward->gameView, nullptr);
        Tap(reward->gameView->collectBt);
        EXPECT_EQ(Tip(), c.tip);
        EXPECT_EQ(Record().coin - coins, c.coins);
        bool paid = std::string(c.tip) == "Get Reward!";
        // The host must hear of a paid day exactly once and of a refused one not at all.
        ASSERT_EQ(h->bonusSavedCoins.size(), paid ? 1u : 0u);
        if (paid) {
            // The host noted the stored balance during the call. If the save came later, that note
            // would be lower than the balance now.
            EXPECT_EQ(h->bonusSavedCoins[0], Record().coin);  // saved before the host heard
            EXPECT_EQ(h->bonusSavedDay[0], c.day);
            EXPECT_TRUE(reward->gameView->check[c.day]->activeSelf());
            // A second tap pays nothing.
            Tap(reward->gameView->collectBt);
            // The balance is compared with the one before the first tap, so a second payment would
            // double the difference.
            EXPECT_EQ(Record().coin - coins, c.coins);
            // Just over the two seconds, to leave room for the last frame.
            StepSeconds(2.1f);
            EXPECT_FALSE(reward->isShowing);  // closed two seconds later
        } else {
            // A refused window does not close itself, so it is closed by hand before the next row
            // shows it again.
            reward->Close();
        }
    }
    EXPECT_FALSE(Record().shouldShowDaily);
}

TEST_F(ChestTest, TheAlarmCountsMinutesToTheNextChestAndToEightInTheMorning) {
    struct Case {
        const char* what;
        std::vector<int32_t> num;
        std::vector<std::optional<std::string>> times;
        bool hasUnOpen;
        // Minutes until the next chest. The first and last rows show the fixed answers for nothing
        // to wait for and for a chest that was never started.
        int box;
    };
    // The end times are measured from 10:00, so 12:30 gives 150 and 10:45 gives 45. When both are
    // running, the smaller wins.
    const Case cases[] = {
        {"nothing pending at all", {0, 0, 0}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false, -9},
        {"the free chest counting", {0, 0, 0}, {std::nullopt, std::nullopt, std::nullopt, "2026-03-10 12:30:00"}, false, 150},
        {"an unlock sooner", {0, 1, 0}, {std::nullopt, "2026-03-10 10:45:00", std::nullopt, "2026-03-10 12:30:00"}, false, 45},
        {"a chest not started", {1, 0, 0}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, true, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record().chestNum = c.num;
        Record().chestTime = c.times;
        // The clock is passed in, so the result depends on the record and this time only.
        AlarmManager::Alarm a = AlarmManager::Compute(now);
        EXPECT_EQ(a.hasUnOpenBox, c.hasUnOpen);
        EXPECT_EQ(a.boxOpenTime, c.box);
        EXPECT_EQ(a.nextDayMin, 22 * 60);  // 10:00 -> tomorrow 08:00
    }
    Record().chestNum = {0, 0, 0};
    bool un = false;
    int left = 0;
    // Before eight the next morning call is still today: 7:30 to 8:00 is 30 minutes.
    EXPECT_EQ(AlarmManager::Compute(At(2026, 3, 10, 7, 30, 0)).nextDayMin, 30);
    EXPECT_FALSE(BoxesWin::CheckBoxes(un, left, now));
}

// Goes through a whole visit with taps only and then compares the stored record with what the
// cards showed, so a payment made twice or left out anywhere shows up in the sum.
TEST_F(ChestTest, ASessionOpensTheFreeChestUnlocksOneAndCollectsTheLoginDayOnce) {
    ScriptedHost::Answers answers;
    answers.isConnectServer = true;
    answers.loginDay = 2;
    AndroidController::SetHost(std::make_unique<ScriptedHost>(answers));
    AndroidController::Ensure()->TakeActivity();
    Record().chestNum = {1, 0, 0};
    // The free chest's wait ended five seconds ago, so it can be opened straight away.
    Time(3) = DailyMissionWin::FormatTime(now - 5);
    PlayerData start = Record();
    std::vector<ChestCard> dealt;
    ShowBoxes();
    Tap(Item(3).openBt);  // the free chest
    DealAll();
    // Copied before the next chest opens, because the window keeps only the cards of its current
    // chest.
    dealt.insert(dealt.end(), open->cards.begin(), open->cards.end());
    Tap(Item(0).unlockBt);
    // Exactly the wait of a level 1 chest, so the open button appears on the next step.
    now += 15 * 60;
    engine.Step();
    Tap(Item(0).openBt);
    DealAll();
    dealt.insert(dealt.end(), open->cards.begin(), open->cards.end());
    mgr->ShowPopWin(reward);
    engine.Step();
    Tap(reward->gameView->collectBt);
    StepSeconds(2.1f);

    int coins = 0;
    for (const ChestCard& c : dealt) coins += c.kind == ChestCard::Kind::Coins ? c.num : 0;
    // The fixture's rows hold 10 coins and nothing else, so two chests give one card each.
    EXPECT_EQ(dealt.size(), 2u);
    auto saved = DataHelper::Load();
    ASSERT_TRUE(saved);
    // Two chests at 10 coins and 1000 for the login day make 1020 more than at the start.
    EXPECT_EQ(saved->coin, start.coin + coins + 1000);  // the cards and login day 2
    EXPECT_EQ(saved->chestNum[0], 0);
    EXPECT_EQ(PlayerDataManager::LastCheckDay(), 2);
    mgr->ShowPopWin(reward);
    engine.Step();
    Tap(reward->gameView->collectBt);
    // Day 2 is now recorded as the last one paid, so a second visit to the window is refused.
    EXPECT_EQ(Tip(), "Not Ready!");
    EXPECT_EQ(Record().coin, saved->coin);
}

}  // namespace

// The chest model of the opening window: one per chest level, under the scene's preview loader
// (made for a scene without one, as the run scene is), its lid opening on the real clock.
class ChestModelTest : public ChestTest {
protected:
    void SetUp() override {
        ChestTest::SetUp();
        QualityManager::Reset();
        QualityManager::hasInit = true;
        // High quality keeps a closed model for the next opening. The test for low quality changes
        // this after SetUp.
        QualityManager::currentQuality = Quality::High;
        // The last shown level is static, so it is set to a value that matches none of the three
        // levels.
        OpenBoxWin::lastBoxType = -1;
    }
    void TearDown() override {
        QualityManager::Reset();
        ChestTest::TearDown();
    }
    // Opens the first chest row of `level` as the level clear does.
    void OpenLevel(int level) {
        // Takes the first row of each level, and the false asks for that very row instead of a
        // random one.
        OpenBoxWin::SetBox(level == 1 ? 0 : level == 2 ? 18 : 67, false);
        mgr->ShowWin(open);
        engine.Step();
    }
    // Null when there is no loader, no model or only a hidden one. A test that must tell hidden
    // from destroyed has to look at the loader's box or search by name.
    eng::GameObject* Model() {
        UI3DLoader* l = UI3DLoader::instance;
        return l && l->box && l->box->activeInHierarchy() ? l->box.get() : nullptr;
    }
};

TEST_F(ChestModelTest, EachLevelShowsItsChestWhoseLidOpensWithALight) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        OpenLevel(level);
        eng::GameObject* model = Model();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name(), "Box" + std::to_string(level));
        EXPECT_EQ(OpenBoxWin::lastBoxType, level);
        EXPECT_EQ(open->gameView->boxModel->model(), model);   // the window frames it
        EXPECT_FALSE(open->gameView->boxBt->activeSelf());      // the picture stands aside
        // The extra camera runs only while a model is on show, and it is off again after the close
        // below.
        EXPECT_TRUE(UI3DLoader::instance->objCam->enabled());
        Box* box = model->GetComponent<Box>();
        ASSERT_NE(box, nullptr);
        // A single step has passed since the window came up, so the lid must still be near its
        // start.
        EXPECT_LT(box->elapsed(), 0.05f);  // it has only begun to open
        EXPECT_LT(box->lidAngle(), Box::kOpenAngle * 0.5f);
        // The game clock stands still under the level clear; the lid goes on the real clock.
        eng::Time::SetTimeScale(0.0f);
        StepSeconds(1.2f);
        // The time scale is global, so it is put back before the checks and the next level.
        eng::Time::SetTimeScale(1.0f);
        EXPECT_NEAR(box->lidAngle(), Box::kOpenAngle, 0.5f);
        EXPECT_TRUE(box->burst->activeSelf());
        open->Close();
        engine.Step();
        EXPECT_EQ(Model(), nullptr);
        EXPECT_FALSE(UI3DLoader::instance->objCam->enabled());
    }
}

TEST_F(ChestModelTest, TheSameLevelReusesItsModelShutAndAnotherLevelReplacesIt) {
    OpenLevel(2);
    eng::GameObject* first = Model();
    // Lets the lid open first. Otherwise a model that was not reset would look the same as one
    // that was.
    StepSeconds(1.0f);
    open->Close();
    engine.Step();
    OpenLevel(2);
    // The same object, not just one of the same name, so nothing was built again.
    EXPECT_EQ(Model(), first);
    // Shut again, then opening anew from the start.
    EXPECT_LT(first->GetComponent<Box>()->elapsed(), 0.05f);
    EXPECT_LT(first->GetComponent<Box>()->lidAngle(), Box::kOpenAngle * 0.5f);
    open->Close();
    OpenLevel(3);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->name(), "Box3");
    // The search goes by name over the scene, so it also finds an old model that the loader has
    // let go of but not destroyed.
    EXPECT_EQ(eng::GameObject::Find("Box2"), nullptr);  // the old one went
    EXPECT_EQ(OpenBoxWin::lastBoxType, 3);
}

TEST_F(ChestModelTest, OnLowQualityTheModelGoesWhenTheWindowCloses) {
    QualityManager::currentQuality = Quality::Low;
    OpenLevel(1);
    ASSERT_NE(Model(), nullptr);
    open->Close();
    engine.Step();
    // Looks at the loader's own slot, since Model would also return null for a model that is
    // merely hidden.
    EXPECT_FALSE(UI3DLoader::instance->box);
    EXPECT_EQ(eng::GameObject::Find("Box1"), nullptr);
    // The level is the same as before, so the choice to reuse must also check that a model still
    // exists.
    OpenLevel(1);  // made again, not looked up in an empty slot
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->name(), "Box1");
}

TEST_F(ChestModelTest, TheModelNeverOutlivesItsSceneAndTheNextSceneMakesItsOwn) {
    OpenLevel(2);
    ASSERT_NE(Model(), nullptr);
    // Filled in by the scene's build function while it loads, so it may be read only after the
    // step below.
    UIManager* next = nullptr;
    // This scene has chest windows but no preview loader, so opening a chest in it has to create
    // one.
    engine.scenes().Register(7, "Game_Scene", [&next](eng::Engine& e) {
        eng::GameObject* root = e.CreateObject("UI Root");
        root->AddComponent<eng::UICamera>();
        next = root->AddComponent<UIManager>();
        AddChestWindows(*next, next->transform());
    });
    engine.scenes().LoadScene(7);
    engine.Step();
    EXPECT_EQ(eng::GameObject::Find("Box2"), nullptr);
    // The static pointer must be cleared along with the old scene, or the next window would use a
    // destroyed loader.
    EXPECT_EQ(UI3DLoader::instance, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->openBoxWin, nullptr);
    EXPECT_EQ(OpenBoxWin::lastBoxType, 2);  // the static remembers, but the model is gone
    open = next->openBoxWin;
    OpenLevel(2);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->name(), "Box2");
    EXPECT_TRUE(open->isShowing);
}

// The first chest guided from the main menu's hint to an opened chest: the button it hands
// over is lifted above the dark blocker and takes the tap, the back key waits, it cannot start
// twice, and once the unlock has started it is over for good.
TEST_F(ChestTest, TheChestTutorialLeadsFromTheMainMenuToTheOpenedChest) {
    Record().chestNum = {1, 0, 0};
    ASSERT_TRUE(PlayerDataManager::ShouldShowBoxTutorial());
    TutorialBox* tutorial = TutorialBox::AddToScene(mgr->transform());
    ASSERT_NE(tutorial, nullptr);
    // The main menu's chest area and its button, as the menu hands them over.
    eng::GameObject* bar = eng::GameObject::Create("BottomBar", &mgr->transform());
    // Its place under the bar is where the button has to return once the tutorial lets go of it.
    eng::GameObject* boxItem = eng::GameObject::Create("boxItem", &bar->transform());
    eng::GameObject* staging = eng::GameObject::Create("staging", &boxItem->transform());
    // Called through the main menu's hook, so this also shows that adding the tutorial to the
    // scene connected it.
    MainWin::boxTutorialHint(boxItem, staging);
    EXPECT_TRUE(TutorialBox::isShowingTutorial && MainWin::boxTutorialShowing());
    EXPECT_TRUE(tutorial->bgPanel->activeInHierarchy());
    EXPECT_EQ(boxItem->transform().parent(), &tutorial->btPanel->transform()) << "lifted above the dark";
    EXPECT_EQ(tutorial->clickTex->transform().parent(), &staging->transform());
    // Different objects are passed this time, so a second start would replace the held button and
    // show on the next line.
    MainWin::boxTutorialHint(bar, bar);  // the menu shown again while it runs
    EXPECT_EQ(tutorial->obj, boxItem) << "it does not start twice";

    ShowBoxes();  // the chest button was pressed
    EXPECT_EQ(boxItem->transform().parent(), &bar->transform()) << "the menu's button is given back";
    eng::UIButton* unlock = Item(0).unlockBt;
    ASSERT_TRUE(Shown(unlock));
    eng::Transform* slot = unlock->transform().parent();
    // The unlock button now hangs directly under the tutorial's panel, which puts it above the
    // blocker.
    EXPECT_EQ(slot, &tutorial->btPanel->transform());
    Back();
    EXPECT_EQ(mgr->currentWin, boxes) << "the back key waits for the unlock";

    Tap(unlock);
    ASSERT_TRUE(Time(0)) << "the tap reached the lifted button: the chest unlocks";
    EXPECT_FALSE(TutorialBox::isShowingTutorial);
    EXPECT_FALSE(tutorial->bgPanel->activeSelf() || tutorial->btPanel->activeSelf() || tutorial->clickTex->activeSelf());
    // The button must go back to its chest slot, or it would vanish together with the hidden
    // panel.
    EXPECT_NE(unlock->transform().parent(), &tutorial->btPanel->transform());
    EXPECT_EQ(Tip(), "Chest is unlocking, come back later to get rewards");
    // This flag is what keeps the tutorial from coming back, as the chest is still there when the
    // hint is called again below.
    EXPECT_TRUE(Record().hasShowBoxTutorial);
    MainWin::boxTutorialHint(boxItem, staging);
    ShowBoxes();
    EXPECT_FALSE(TutorialBox::isShowingTutorial) << "never again";

    now = At(2026, 3, 10, 10, 15, 0);
    engine.Step();
    ASSERT_TRUE(Shown(Item(0).openBt));
    Tap(Item(0).openBt);
    EXPECT_TRUE(open->isShowing);
    Back();
    // The chest is used up by opening it, and leaving with the back key does not return it.
    EXPECT_EQ(Record().chestNum[0], 0);
}
