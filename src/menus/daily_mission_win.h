// The daily mission window. Here: the daily task's day roll-over and the questions the menus
// and the run ask before a run; the window's buildings and buttons come with the menus.
#pragma once

#include <ctime>
#include <string>

#include "src/ui/ui_manager.h"

struct PlayerData;

class DailyMissionWin : public WindowBase {
public:
    // The day's task can be claimed now; draws a new task on the first check of a day.
    static bool CheckMission();
    static bool CheckMission(std::time_t now);
    // A ladder step can be paid now (5 stars and the row's coins).
    static bool CheckHack();
    // Either of the two.
    static bool CheckDailyMission();

    // Local date-time text as the record stores it ("2026-12-23 09:30:00").
    static std::string FormatTime(std::time_t t);
    // The stored text back as a time; false when it cannot be read.
    static bool ParseTime(const std::string& text, std::time_t& out);

private:
    static void DrawTask(PlayerData& record, std::time_t now);
};
