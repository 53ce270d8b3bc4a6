// The chest window, its four slots, the chest checks of the menu sign and the alarm.
#include "src/menus/boxes_win.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_find.h"
#include "src/host/android_controller.h"
#include "src/host/flurry_manager.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/open_box_win.h"
#include "src/menus/shop_win.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/screens/loading.h"
#include "src/ui/widgets.h"

namespace {

// Works out the state of the chests from saved counts and times, shows it, and carries out
// unlocking and opening. Slots 0 to 2 have a count and a timed unlock; slot 3 is the free chest,
// with a time but no count. LevelSlot and FreeChestReady hold the rules for the window, the menu
// sign and the alarm, and may correct a stored time in memory while answering. Unlock and Open
// check the state again before they change the record, then redraw the slot. A finished countdown
// comes back through onFinish and redraws its slot the same way.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

void Save() {
    if (PlayerDataManager::instance) PlayerDataManager::instance->Save();
}

// Rounded to whole seconds, so half an hour gives 1800.
std::time_t Hours(double h) { return static_cast<std::time_t>(std::llround(h * 3600.0)); }

// The stored time of entry i, or false when empty or unreadable.
bool StoredTime(const PlayerData& d, int i, std::time_t& out) {
    const auto& s = d.chestTime[static_cast<size_t>(i)];
    return s && !s->empty() && DailyMissionWin::ParseTime(*s, out);
}

// Minutes from now to `t`, as the alarm counts them (whole minutes, rounded up past 0.9).
int MinutesUntil(std::time_t now, std::time_t t) {
    double m = std::difftime(t, now) / 60.0;
    // The cast cuts off the fraction: 4.95 minutes count as 5, but 4.5 count as 4.
    return static_cast<int>(m + 0.1);
}

}  // namespace

// ---- the slot ----

void ChestItem::Bind() {
    eng::GameObject* go = &gameObject();
    timeGo = eng::ui::FindPart<eng::GameObject>(go, "timeGo");
    shopBt = eng::ui::FindPart<eng::UIButton>(go, "shopBt");
    unlockBt = eng::ui::FindPart<eng::UIButton>(go, "unlockBt");
    openBt = eng::ui::FindPart<eng::UIButton>(go, "openBt");
    timeLeftTxt = eng::ui::FindPart<CountDownLabel>(go, "timeLeftTxt");
    numTxt = eng::ui::FindPart<eng::UILabel>(go, "numTxt");
    // Missing parts are only reported; the methods below test each pointer before using it.
    if (!timeGo || !openBt || !timeLeftTxt) eng::Log::Error("ChestItem {}: parts missing", go->name());
    OnMessage("FinishCountDown", [this] { FinishCountDown(); });
}

// Passing null hides all four, which is what happens when the wanted button is missing.
void ChestItem::Only(eng::GameObject* shown) {
    for (eng::GameObject* g : {shopBt ? &shopBt->gameObject() : nullptr, unlockBt ? &unlockBt->gameObject() : nullptr,
                               openBt ? &openBt->gameObject() : nullptr, timeGo})
        if (g) g->SetActive(g == shown);
    if (timeLeftTxt && shown != timeGo) timeLeftTxt->SetEnabled(false);
}

// A count of 0 hides the label. The free chest relies on this, as it has no count to show.
void ChestItem::SetNum(int num) {
    if (!numTxt) return;
    numTxt->gameObject().SetActive(num > 0);
    numTxt->text = "x" + std::to_string(num);
}

void ChestItem::SetShop() {
    Only(shopBt ? &shopBt->gameObject() : nullptr);
    if (numTxt) numTxt->gameObject().SetActive(false);
}

void ChestItem::SetUnlock(int num) {
    Only(unlockBt ? &unlockBt->gameObject() : nullptr);
    SetNum(num);
}

void ChestItem::SetOpen(int num) {
    Only(openBt ? &openBt->gameObject() : nullptr);
    SetNum(num);
}

void ChestItem::SetLeftTime(std::time_t endTime, int num) {
    Only(timeGo);
    SetNum(num);
    if (timeLeftTxt) timeLeftTxt->StartShow(&gameObject(), CountDownLabel::Clock::from_time_t(endTime));
}

void ChestItem::FinishCountDown() {
    // The slot passes its own index, and the window decides from it which rule to apply.
    if (onFinish) onFinish(chestIdx);
}

void BoxesWinView::Bind() {
    eng::ui::PartFinder parts(&gameObject(), gameObject().name());
    back = parts.Get<eng::UIButton>("back");
    character = parts.Get<eng::UIButton>("character");
    shop = parts.Get<eng::UIButton>("shop");
    endlessMode = parts.Get<eng::UIButton>("endlessMode");
    addGemBt = parts.Get<eng::UIButton>("addGemBt");
    for (int i = 0; i < 4; ++i) {
        chestItem[i] = parts.Get<ChestItem>("chestItem" + std::to_string(i));
        if (chestItem[i]) {
            chestItem[i]->chestIdx = i;
            chestItem[i]->Bind();
        }
    }
}

// ---- the chest rules ----

BoxesWin::Slot BoxesWin::LevelSlot(PlayerData& d, int i, std::time_t now, std::time_t& end) {
    // The count is tested first, so a leftover time on an empty slot has no effect. The end time
    // is meaningful only for Open and Countdown. Changes to the record are not saved here.
    end = 0;
    if (d.chestNum[static_cast<size_t>(i)] <= 0) return Slot::Shop;
    auto& text = d.chestTime[static_cast<size_t>(i)];
    if (!StoredTime(d, i, end)) {
        // StoredTime gives false for both missing and unreadable text. Only the latter is
        // reported, and clearing it keeps the warning from coming back at every check.
        if (text && !text->empty()) {
            eng::Log::Warning("BoxesWin: unlock time \"{}\" of chest {} is not readable; the unlock starts again", *text, i + 1);
            text.reset();
        }
        return Slot::Unlock;
    }
    // A clock turned back leaves no end further ahead than the whole unlock.
    std::time_t latest = now + Hours(chestTimeInHour[i]);
    // If an unlock takes 3 hours and the stored end is 8 hours ahead, the end is pulled in to 3
    // hours from now.
    if (end > latest) {
        end = latest;
        text = DailyMissionWin::FormatTime(end);
    }
    return end <= now ? Slot::Open : Slot::Countdown;
}

// The free chest's time is written whenever it is missing, unreadable or too far ahead, so after
// this call slot 3 has one. A first call therefore starts the wait.
bool BoxesWin::FreeChestReady(PlayerData& d, std::time_t now, std::time_t& at) {
    std::time_t latest = now + Hours(kFreeChestHours);
    bool stored = StoredTime(d, 3, at);
    if (!stored || at > latest) {
        at = latest;  // started now, or pulled in after the clock was set back
        d.chestTime[3] = DailyMissionWin::FormatTime(at);
    }
    return at <= now;
}

bool BoxesWin::CheckBoxes() {
    PlayerData* d = Record();
    if (!d) return false;
    std::time_t now = DailyMissionWin::Now(), end = 0;
    for (int i = 0; i < 3; ++i) {
        Slot s = LevelSlot(*d, i, now, end);
        if (s == Slot::Unlock || s == Slot::Open) return true;
    }
    // Must be read before FreeChestReady, which writes a time when there is none and would make
    // the chest look started.
    bool started = StoredTime(*d, 3, end);
    bool ready = FreeChestReady(*d, now, end);
    return started && ready;
}

bool BoxesWin::CheckBoxes(bool& hasUnOpenBox, int& leftTime) { return CheckBoxes(hasUnOpenBox, leftTime, DailyMissionWin::Now()); }

// leftTime becomes 0 when a chest can be opened, the shortest wait in minutes when some are
// counting down, and -10 when there is nothing to wait for. hasUnOpenBox is set but never cleared
// here, so the caller must start it at false.
bool BoxesWin::CheckBoxes(bool& hasUnOpenBox, int& leftTime, std::time_t now) {
    // Larger than a real wait, so the first countdown replaces it in the minimum.
    leftTime = 1000000;
    PlayerData* d = Record();
    if (!d) {
        leftTime = -10;
        return false;
    }
    std::time_t end = 0;
    for (int i = 0; i < 3; ++i) {
        switch (LevelSlot(*d, i, now, end)) {
            case Slot::Shop: break;
            // Ends the search at once, so leftTime is not settled on this path and the flag
            // carries the answer.
            case Slot::Unlock: hasUnOpenBox = true; return true;
            case Slot::Open: leftTime = 0; return true;
            case Slot::Countdown: leftTime = std::min(leftTime, MinutesUntil(now, end)); break;
        }
    }
    bool started = StoredTime(*d, 3, end);
    bool ready = FreeChestReady(*d, now, end);
    // A wait that began only with this call is left out of leftTime; the next check counts it.
    if (started) {
        if (ready) {
            leftTime = 0;
            return true;
        }
        leftTime = std::min(leftTime, MinutesUntil(now, end));
    }
    if (leftTime > 999999) leftTime = -10;
    return false;
}

// ---- the window ----

void BoxesWin::Register() {
    // A missing or wrong view leaves gameView null, and the methods that draw slots then do
    // nothing visible.
    gameView = view ? dynamic_cast<BoxesWinView*>(view) : nullptr;
    if (!gameView) {
        if (view) eng::Log::Error("BoxesWin: the view at {} is not a BoxesWinView", viewTemplatePath);
        return;
    }
    // Finds the buttons, so it has to come before the handlers are attached.
    gameView->Bind();
    auto bind = [](eng::UIButton* b, std::function<void()> fn) {
        // Handlers are added and not replaced; registering the same view twice would run each
        // action twice per click.
        if (b) b->onClick.push_back(std::move(fn));
    };
    bind(gameView->back, [this] { Back(); });
    bind(gameView->character, [this] { Character(); });
    bind(gameView->shop, [this] { Shop(); });
    bind(gameView->endlessMode, [this] { EndlessMode(); });
    bind(gameView->addGemBt, [this] { GemAddOnClik(); });
    for (int i = 0; i < 4; ++i) {
        ChestItem* item = gameView->chestItem[i];
        if (!item) continue;
        // The free chest is neither bought nor unlocked, so it gets only the open action.
        if (i < 3) {
            bind(item->shopBt, [this] { ItemShop(); });
            bind(item->unlockBt, [this, i] { Unlock(i); });
        }
        bind(item->openBt, [this, i] { Open(i); });
        // The free chest's countdown refreshes the free chest, not a fifth slot.
        item->onFinish = [this](int idx) {
            if (idx == 3)
                SetFreeChest();
            else
                SetChest(idx);
        };
    }
}

void BoxesWin::Show() {
    WindowBase::Show();
    // The slots are drawn before the tutorial looks for its button, because the search below
    // accepts only an unlock button that is active on screen.
    for (int i = 0; i < 3; ++i) SetChest(i);
    SetFreeChest();
    if (boxTutorialShowing && boxTutorialShowing() && boxTutorialReached && PlayerDataManager::ShouldShowBoxTutorial()) {
        PlayerData* d = Record();
        eng::UIButton* unlock = nullptr;
        for (int i = 0; i < 3 && d && gameView && !unlock; ++i) {
            ChestItem* item = gameView->chestItem[i];
            if (d->chestNum[static_cast<size_t>(i)] >= 1 && item && item->unlockBt && item->unlockBt->gameObject().activeInHierarchy())
                unlock = item->unlockBt;
        }
        // Called with null when no slot offers an unlock, so the receiver has to cope with that.
        boxTutorialReached(unlock);
    }
}

void BoxesWin::SetChest(int i) {
    PlayerData* d = Record();
    if (!d || i < 0 || i > 2) return;
    std::time_t end = 0;
    Slot s = LevelSlot(*d, i, DailyMissionWin::Now(), end);
    ChestItem* item = gameView ? gameView->chestItem[i] : nullptr;
    if (!item) return;
    int n = d->chestNum[static_cast<size_t>(i)];
    switch (s) {
        case Slot::Shop: item->SetShop(); break;
        case Slot::Unlock: item->SetUnlock(n); break;
        case Slot::Open: item->SetOpen(n); break;
        case Slot::Countdown: item->SetLeftTime(end, n); break;
    }
}

void BoxesWin::SetFreeChest() {
    PlayerData* d = Record();
    if (!d) return;
    std::time_t at = 0;
    // Asking also starts the wait if none is stored, so the slot has an end time to count down to.
    bool ready = FreeChestReady(*d, DailyMissionWin::Now(), at);
    ChestItem* item = gameView ? gameView->chestItem[3] : nullptr;
    if (!item) return;
    if (ready)
        item->SetOpen(0);
    else
        item->SetLeftTime(at, 0);
}

void BoxesWin::Unlock(int i) {
    PlayerData* d = Record();
    if (!d || i < 0 || i > 2 || d->chestNum[static_cast<size_t>(i)] <= 0) return;
    std::time_t now = DailyMissionWin::Now(), end = 0;
    if (LevelSlot(*d, i, now, end) != Slot::Unlock) return;  // one unlock per level at a time
    // Only the end time is stored. The count stays as it is until the chest is opened.
    d->chestTime[static_cast<size_t>(i)] = DailyMissionWin::FormatTime(now + Hours(chestTimeInHour[i]));
    Save();
    SetChest(i);
}

void BoxesWin::Open(int k) {
    PlayerData* d = Record();
    UIManager* ui = UIManager::instance();
    if (!d || !ui || k < 0 || k > 3) return;
    std::time_t now = DailyMissionWin::Now(), end = 0;
    OpenBoxWin* win = ui->openBoxWin;
    // While the opening window is up a second tap is ignored, so one tap cannot use up two chests.
    if (!win || win->isShowing) return;
    // Only a chest that is due opens (a stale button, a clock moved back since it showed).
    if (k == 3 ? !FreeChestReady(*d, now, end) : LevelSlot(*d, k, now, end) != Slot::Open) {
        if (k == 3) SetFreeChest(); else SetChest(k);
        return;
    }
    // Counted from 1, so the free chest is reported as 4.
    FlurryManager::ChestOpen(k + 1);
    auto& time = d->chestTime[static_cast<size_t>(k)];
    // A copy and not a reference, since the line has to survive the change below for the undo.
    std::optional<std::string> oldTime = time;
    if (k == 3) {
        time = DailyMissionWin::FormatTime(now + Hours(kFreeChestHours));
    } else {
        // Without a time the next chest of this kind needs its own unlock: a count of 2 drops to 1
        // and the slot returns to Unlock.
        time.reset();
        d->chestNum[static_cast<size_t>(k)] -= 1;
    }
    // The opening window credits the chest and saves once, with the slot's change in it.
    if (!OpenBoxWin::Request(*ui, win, k == 3 ? 1 : k + 1, true)) {
        time = oldTime;
        if (k != 3) d->chestNum[static_cast<size_t>(k)] += 1;
    }
    if (k == 3) SetFreeChest(); else SetChest(k);
}

void BoxesWin::ItemShop() {
    // Set before the shop is shown.
    ShopWin::position = 150.0f;  // the chest offers
    Shop();
}

void BoxesWin::Shop() {
    UIManager* ui = UIManager::instance();
    if (ui && ui->shopWin) ui->ShowPopWin(ui->shopWin);
}

void BoxesWin::OnEscape() {
    // During the tutorial the escape key must not leave the window.
    if (boxTutorialShowing && boxTutorialShowing()) return;
    Back();
}

void BoxesWin::Back() {
    UIManager* ui = UIManager::instance();
    if (ui && ui->mainWin) ui->ChangeToNextWin(ui->mainWin);
}

void BoxesWin::Character() {
    UIManager* ui = UIManager::instance();
    if (ui && ui->characterWin) ui->ChangeToNextWin(ui->characterWin);
}

void BoxesWin::EndlessMode() {
    PlayerData* d = Record();
    UIManager* ui = UIManager::instance();
    if (!d) return;
    const auto& stars = d->levelStar();
    // Levels count from 1 and the stars from 0, so level 7 would be entry 6. A list too short to
    // hold the entry counts as locked.
    size_t idx = static_cast<size_t>(GlobalDefine::EndlessUnlockLevel - 1);
    if (idx >= stars.size() || stars[idx] <= 0) {
        if (ui) ui->ShowTips("Complete level 7 to unlock!", 200, 1.0f);
        return;
    }
    // The mode and the target scene are set first, because the load below goes to the loading
    // scene and not straight to the game.
    GlobalData::startGameMode = GameMode::EndlessMode;
    Loading::nextLevel = GlobalDefine::Game_Scene;
    engine().scenes().LoadScene(GlobalDefine::Loading_Scene);
}

// ---- the alarm ----

AlarmManager::Alarm AlarmManager::Compute(std::time_t now) {
    Alarm a;
    int left = 0;
    // Takes the same `now` as the morning reminder, so both waits are measured from one moment.
    BoxesWin::CheckBoxes(a.hasUnOpenBox, left, now);
    a.boxOpenTime = static_cast<int>(left + 0.1);  // the host's minute rule: -10 goes out as -9
    std::tm local{};
    localtime_r(&now, &local);
    std::tm next = local;
    next.tm_hour = 8;
    next.tm_min = 0;
    next.tm_sec = 0;
    // At 7:30 the reminder is 30 minutes away; at 8:00 sharp it is already tomorrow's. A day past
    // the end of the month is carried over by mktime.
    if (local.tm_hour >= 8) next.tm_mday += 1;
    // Lets mktime work out daylight saving for the target day, as the clocks may change overnight.
    next.tm_isdst = -1;
    a.nextDayMin = MinutesUntil(now, std::mktime(&next));
    a.saleNearMin = 0;
    return a;
}

void AlarmManager::OnApplicationQuit() {
    Alarm a = Compute(DailyMissionWin::Now());
    AndroidController::SetAlarm(a.hasUnOpenBox, a.boxOpenTime, a.nextDayMin, a.saleNearMin);
}

void RegisterBoxesViews() {
    RegisterViewKind<BoxesWinView>("BoxesWinView");
    // Registered under its own name because each slot is a component of its own, which
    // BoxesWinView::Bind looks up by type.
    eng::ui::RegisterComponent("ChestItem", [](eng::GameObject& go) { go.AddComponent<ChestItem>(); });
}
