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
    // Whole minutes of an endless run.
    static void PlayEndlessModeTime(int minutes);
    // "Level_retry", "Level_exit", "Level_next": the results' retry, the pause window's home,
    // the results' next, on level lv.
    static void PlayLevelRetry(int lv);
    static void PlayLevelExit(int lv);
    static void PlayLevelNext(int lv);
    // "OpenItem": start item `id` (index + 1) used at the start of a run.
    static void OpenItem(int id);

    // Events raised so far in this process, oldest first (tests and the debug overlay).
    static const std::vector<FlurryEvent>& sent();
    static void ClearSent();

private:
    static void Log(std::string event, std::string key, std::string value);
};
