// Analytics events of the run. Each call writes the event name to the debug log and hands it
// to the host bridge; without a host activity nothing is sent.
#pragma once

#include <string>
#include <vector>

struct FlurryEvent {
    std::string event;
    std::string key;
    std::string value;
};

class FlurryManager {
public:
    // "Level_start": every start of level lv.
    static void PlayLevel(int lv);
    // "Level_firstplay": the first start of level lv.
    static void PlayLevelFirst(int lv);
    // "Level_win": a run of lv ended with at least one star.
    static void PlayLevelWin(int lv);
    // "Level_firstwin": as Level_win, when lv had no star before.
    static void PlayLevelFirstWin(int lv);
    // "Level_star": all missions done on lv without three stars before.
    static void PlayLevelStar(int lv);
    // "Level_fail": a run of lv ended without a star.
    static void PlayLevelFail(int lv);
    // "Endless": an endless run started.
    static void PlayEndlessMode();
    // "Endless_time": the whole minutes of an endless run, sent as a band.
    static void PlayEndlessModeTime(int minutes);
    // "1" under a minute, "1-5", "5-10", ">10" from ten minutes on.
    static std::string EndlessTimeBand(int minutes);
    // "Level_retry", "Level_exit", "Level_next": the results' retry, the pause window's home,
    // the results' next, on level lv.
    static void PlayLevelRetry(int lv);
    static void PlayLevelExit(int lv);
    static void PlayLevelNext(int lv);
    // "OpenItem": start item `id` (index + 1) used at the start of a run.
    static void OpenItem(int id);
    // Chests, the daily task, the score ladder and the login reward.
    // "ChestGet": a chest of level n picked up in a run.
    static void ChestGet(int n);
    static void ChestOpen(int n);
    static void Task(int lv);
    static void DailyTask();
    static void DailyBonus(int day);

    // The shop and upgrade windows' events.
    // "Funcion" (the event's name as the service knows it), key "Name": a menu button or window.
    static void Function(const std::string& name);
    // "Character": a character unlocked.
    static void BuyCharacter();
    // "Skate", "SkateID" n: board n (index + 1) unlocked.
    static void BuySkate(int n);
    // "SkateLevelUP": key n (board index + 1), value the new stored level.
    static void SkateLvUp(int n, int lv);
    // "UAV" / "Superpower", "Level": the drone's / super power's new stored level.
    static void UAVLvUp(int lv);
    static void SuperpwerLvUp(int lv);
    // "ItemBuyNumber", "ItemBuy" id: shop row id - 1 bought.
    static void ItemBuy(int id);
    // "Boosts": key id (boost 1 to 4), value its new level.
    static void BoostUpdate(int id, int lv);

    // "Tutorial": a step of the guided start (1: the first launch's play button).
    static void Tutorial(int step);

    // Events raised so far in this process, oldest first (tests and the debug overlay).
    static const std::vector<FlurryEvent>& sent();
    static void ClearSent();

private:
    static void Log(std::string event, std::string key, std::string value);
};
