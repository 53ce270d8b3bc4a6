// The chest window: the three chest levels a run can win and the free chest. A stored chest is
// unlocked over real time (the end is kept in the record as local time text, so it runs while
// the app is closed), then opened through the opening window; the free chest comes back every
// twelve hours. Every unlock and open is saved at once.
#pragma once

#include <ctime>
#include <functional>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "src/menus/menu_views.h"
#include "src/ui/ui_manager.h"

struct PlayerData;
class CountDownLabel;

// One chest slot: its buttons and its countdown.
class ChestItem : public eng::Component {
public:
    int chestIdx = 0;  // 0-2 the chest levels, 3 the free chest
    eng::GameObject* timeGo = nullptr;
    eng::UIButton* shopBt = nullptr;
    eng::UIButton* unlockBt = nullptr;
    eng::UIButton* openBt = nullptr;
    CountDownLabel* timeLeftTxt = nullptr;
    eng::UILabel* numTxt = nullptr;
    // Told when the countdown reached zero (the window refreshes the slot).
    std::function<void(int chestIdx)> onFinish;

    void Bind();
    void SetShop();
    void SetUnlock(int num);
    void SetOpen(int num);
    void SetLeftTime(std::time_t endTime, int num);
    void FinishCountDown();

private:
    void Only(eng::GameObject* shown);
    void SetNum(int num);
};

class BoxesWinView : public WindowView {
public:
    eng::UIButton *back = nullptr, *character = nullptr, *shop = nullptr, *endlessMode = nullptr, *addGemBt = nullptr;
    ChestItem* chestItem[4] = {};
    void Bind();
};

class BoxesWin : public WindowBase {
public:
    // Unlock hours of the chest levels; the fourth is the free chest's wait.
    static constexpr double chestTimeInHour[4] = {0.25, 3, 8, 12};
    static constexpr double kFreeChestHours = 12;
    // The chest tutorial: whether it is showing (the back key waits for it), and told when the
    // window shows, with the unlock button of the first chest that can be unlocked.
    static inline std::function<bool()> boxTutorialShowing;
    static inline std::function<void(eng::UIButton*)> boxTutorialReached;

    // What a slot shows.
    enum class Slot { Shop, Unlock, Countdown, Open };
    // The state of level slot i (0-2) at `now`, with the unlock's end. An end further ahead
    // than the chest's whole unlock (the clock was set back) is pulled in to now + the whole
    // unlock and written back; text that cannot be read counts as no unlock.
    static Slot LevelSlot(PlayerData& d, int i, std::time_t now, std::time_t& end);
    // The free chest's time, started (now + 12 h) when empty or unreadable and clamped the
    // same way; true when it can be opened.
    static bool FreeChestReady(PlayerData& d, std::time_t now, std::time_t& at);

    // The main menu's sign: some chest can be unlocked or opened now.
    static bool CheckBoxes();
    // For the notification alarm: minutes until the next chest can be opened in leftTime
    // (0: one can now, -10: nothing pending), hasUnOpenBox when a stored chest waits for its
    // unlock to be started.
    static bool CheckBoxes(bool& hasUnOpenBox, int& leftTime);
    static bool CheckBoxes(bool& hasUnOpenBox, int& leftTime, std::time_t now);

    BoxesWinView* gameView = nullptr;

    using WindowBase::Show;
    void Show() override;
    void SetChest(int i);
    void SetFreeChest();
    void OnEscape() override;
    void Unlock(int i);
    void Open(int k);
    void ItemShop();
    void Shop();
    void Back();
    void Character();
    void EndlessMode();
    void GemAddOnClik() { Shop(); }

protected:
    void Register() override;
};

// On a scene object: when the app quits, tells the host when to remind the player of chests
// (and of the next morning).
class AlarmManager : public eng::Component {
public:
    void OnApplicationQuit() override;
    // The call's four minute figures at `now` (tests).
    struct Alarm {
        bool hasUnOpenBox = false;
        int boxOpenTime = 0;
        int nextDayMin = 0;
        int saleNearMin = 0;
    };
    static Alarm Compute(std::time_t now);
};

// Makes "BoxesWinView" and "ChestItem" known to layouts (idempotent).
void RegisterBoxesViews();
