// The daily task: one collecting task per calendar day, drawn at the first check of the day.
#include "src/menus/daily_mission_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/ui_find.h"
#include "src/data/csv_data.h"
#include "src/host/flurry_manager.h"
#include "src/menus/dialog_win.h"
#include "src/menus/open_box_win.h"
#include "src/menus/shop_win.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/widgets.h"

namespace {
// Runs the daily collecting task and a ladder of buildings paid for with stars and coins, both
// kept in the one PlayerData record. CheckMission rolls the task over to a new day, so it has to
// run before the task fields are read. RewardClick turns a finished task into a chest through
// OpenBoxWin; HackIt pays for one ladder step, saves, and lets UpdateHackData redraw the ladder.
// currentUpdateIndex is the building being worked on and buildingIndex the one on display, which
// is what lets the arrows browse the others.
PlayerData* Record() {
    PlayerDataManager* m = PlayerDataManager::instance;
    return m && m->playerData ? &*m->playerData : nullptr;
}

// Calendar day of a local time as one comparable number (yyyymmdd).
int DayOf(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0: 126, 11 and 23 give 20260000 + 1200 + 23 =
    // 20261223, so a later day is the larger number.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
}  // namespace

// The text carries no time zone, so ParseTime reads it back as local time of the device it runs
// on.
std::string DailyMissionWin::FormatTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool DailyMissionWin::ParseTime(const std::string& text, std::time_t& out) {
    std::tm local{};
    // Catches text after the seconds: "2026-12-23 09:30:00x" yields seven matches instead of six
    // and is refused by both forms.
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday,
                        &local.tm_hour, &local.tm_min, &local.tm_sec, &tail);
    if (n != 6) {
        // The older general form: month/day/year, a 12-hour clock with AM/PM (or 24 hours).
        char half[3] = {};
        // The first scan may have filled some fields before it failed, so they are cleared.
        local = std::tm{};
        n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2s%c", &local.tm_mon, &local.tm_mday, &local.tm_year,
                        &local.tm_hour, &local.tm_min, &local.tm_sec, half, &tail);
        // Six matches are a 24-hour time and seven one with AM or PM; eight mean trailing text.
        if (n != 6 && n != 7) return false;
        if (n == 7) {
            bool pm = std::strcmp(half, "PM") == 0, am = std::strcmp(half, "AM") == 0;
            if ((!pm && !am) || local.tm_hour < 1 || local.tm_hour > 12) return false;
            // The % 12 turns 12 into 0 before the half day is added: 12 AM becomes 0, 12 PM
            // becomes 12 and 9 PM becomes 21.
            local.tm_hour = local.tm_hour % 12 + (pm ? 12 : 0);
        }
    }
    // Checked here because mktime would accept such values and carry them over, turning month 13
    // into January of the next year. Second 60 is let through for a leap second.
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour < 0 ||
        local.tm_hour > 23 || local.tm_min < 0 || local.tm_min > 59 || local.tm_sec < 0 || local.tm_sec > 60)
        return false;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // Makes mktime work out daylight saving for that date; the 0 left by the initialiser would
    // declare standard time and move summer times by an hour.
    local.tm_isdst = -1;
    out = std::mktime(&local);
    return out != static_cast<std::time_t>(-1);
}

// Overwrites whatever task was there, finished or not, so no progress carries over to the next
// day. The change is in memory only; nothing is saved here.
void DailyMissionWin::DrawTask(PlayerData& record, std::time_t now) {
    record.lastMissionDate = FormatTime(now);
    record.missionNeedID = eng::Random::Range(0, 5);
    record.missionHaveNum = 0;
    record.missionNeedNum = eng::Random::Range(3, 8);
    record.isDailyMissionOn = true;
}

// Claimable means the task is still on and the count has reached the need: 5 of 5 is, 4 of 5 is
// not, and neither is 5 of 5 once claimed. A date from yesterday draws a new task, which starts at
// 0 and so returns false.
bool DailyMissionWin::CheckMission(std::time_t now) {
    PlayerData* record = Record();
    if (!record) return false;
    std::time_t drawn = 0;
    // An unreadable date counts as none: the day's task is drawn again.
    if (!record->lastMissionDate.empty() && ParseTime(record->lastMissionDate, drawn) && DayOf(drawn) >= DayOf(now)) {
        // A date ahead of today (the clock was set back) becomes today without a new task,
        // so a clock moved forward and back again draws at most once per real day.
        if (DayOf(drawn) > DayOf(now)) record->lastMissionDate = FormatTime(now);
        return record->isDailyMissionOn && record->missionHaveNum >= record->missionNeedNum;
    }
    DrawTask(*record, now);
    return false;
}

std::time_t DailyMissionWin::Now() { return CountDownLabel::Clock::to_time_t(CountDownLabel::Now()); }

bool DailyMissionWin::CheckMission() { return CheckMission(Now()); }

bool DailyMissionWin::CheckHack() {
    PlayerData* record = Record();
    const std::optional<std::vector<TaskData>>* rows = CSVData::instance ? &CSVData::instance->taskData : nullptr;
    if (!record || !rows || !*rows) return false;
    int level = record->currentMissionLevel;
    // The level is tested before it indexes a row; one equal to the row count means the ladder is
    // finished. Five stars are enough, four are not.
    if (level < 0 || level >= static_cast<int>((*rows)->size()) || record->starsRemain < 5) return false;
    return record->coin >= (**rows)[static_cast<size_t>(level)].price;
}

bool DailyMissionWin::CheckDailyMission() {
    // Run first and kept in a variable: placed after the || it would be skipped whenever CheckHack
    // is true, and the new day's task would not be drawn.
    bool mission = CheckMission();
    return CheckHack() || mission;
}

// ---- the window ----

namespace {
const char* const kFivePatchName[5] = {"daoju_shouji", "daoju_WenJianJia", "daoju_PenQiPing", "daoju_SD", "daoju_DiTu"};

// Null when the tables are not loaded. A loaded but empty table is still returned, so the caller
// has to test for that.
const std::vector<TaskData>* TaskRows() {
    const CSVData* data = CSVData::instance;
    return data && data->taskData ? &*data->taskData : nullptr;
}

// The dialog of a type over the current window (the dialog window lives in the menus).
void OpenDialog(DialogType type) {
    UIManager* ui = UIManager::instance();
    if (!ui || !ui->dialogWin) return;
    DialogWin::dialogType = type;
    ui->ShowPopWin(ui->dialogWin);
}
}  // namespace

// Finds the parts by their layout names. The methods that use them test each pointer, so a part
// that was not found is passed over.
void DailyMissionView::Bind() {
    eng::ui::PartFinder parts(&gameObject(), gameObject().name());
    closeBt = parts.Get<eng::UIButton>("closeBt");
    addGemsBt = parts.Get<eng::UIButton>("addGemsBt");
    left = parts.Get<eng::UIButton>("left");
    right = parts.Get<eng::UIButton>("right");
    getStarsBt = parts.Get<eng::UIButton>("getStarsBt");
    hackItBt = parts.Get<eng::UIButton>("hackItBt");
    dailyReward = parts.Get<eng::UIButton>("dailyReward");
    for (int i = 0; i < 3; ++i) {
        buildings[i] = parts.Get<eng::GameObject>("building" + std::to_string(i));
        buildingsTex[i] = parts.Get<eng::UISprite>("building" + std::to_string(i) + "/Fill");
    }
    percentTrans = parts.Get<eng::GameObject>("percentTrans");
    percentTxt = parts.Get<eng::UILabel>("percentTxt");
    starTxt = parts.Get<eng::UILabel>("starTxt");
    coinsTxt = parts.Get<eng::UILabel>("coinsTxt");
    rewardTxt = parts.Get<eng::UILabel>("rewardTxt");
    starsRemainTxt = parts.Get<eng::UILabel>("starsRemainTxt");
    itemNeedTxt = parts.Get<eng::UILabel>("itemNeedTxt");
    refreshTimeTxt = parts.Get<CountDownLabel>("refreshTimeTxt");
    itemNeedIcon = parts.Get<eng::UISprite>("itemNeedIcon");
    light = parts.Get<eng::GameObject>("light");
    redSign = parts.Get<eng::GameObject>("redSign");
    refreshTimeGObj = parts.Get<eng::GameObject>("refreshTimeGObj");
    itemNeedGObj = parts.Get<eng::GameObject>("itemNeedGObj");
}

void DailyMissionView::Show() {
    WindowView::Show();
    PopPanel();
}

void DailyMissionView::ShowBuilding(int index, float percent) {
    if (index < 0 || index > 2) {
        eng::Log::Error("ShowBuilding index error!!  index : {}", index);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (buildings[i]) buildings[i]->SetActive(i == index);
    // The raw value also carries the state, so it is read before the clamp: callers pass -1 for a
    // building not reached yet and 100 for a finished one. After the clamp, -1 would look like a
    // building at 0%.
    bool marker = percent >= 0.0f && percent <= 0.99f;
    percent = std::clamp(percent, 0.0f, 1.0f);
    if (percentTrans) {
        percentTrans->SetActive(marker);
        eng::Vec3 p = percentTrans->transform().localPosition();
        // Places the marker between the building's own bottom and top: building 0 at 0.5 gives
        // -213 + 223 * 0.5 = -101.5.
        p.y = buildingBottom[index] + (buildingTop[index] - buildingBottom[index]) * percent;
        percentTrans->transform().SetLocalPosition(p);
    }
    if (hackItBt) hackItBt->gameObject().SetActive(marker);
    // The price goes with the button; a finished building says so instead.
    if (eng::GameObject* cost = TryPart("Cost")) cost->SetActive(marker);
    // A building not reached yet has no marker either; the clamped value, 0 there and 1 when
    // finished, tells the two apart.
    if (eng::GameObject* done = TryPart("AllDone")) done->SetActive(!marker && percent >= 1.0f);
    if (buildingsTex[index]) buildingsTex[index]->fillAmount = percent;
}

// Here percent is a whole number such as 45, while ShowBuilding takes the fraction 0.45.
void DailyMissionView::SetPercentLabel(int star, int coin, int percent) {
    if (starTxt) starTxt->text = "x" + std::to_string(star);
    if (coinsTxt) coinsTxt->text = "x" + std::to_string(coin);
    if (percentTxt) percentTxt->text = std::to_string(percent) + "%";
}

void DailyMissionView::SetLevelLabel(float reward, int starsRemain) {
    if (rewardTxt) rewardTxt->text = "multiple score x" + std::to_string(static_cast<int>(reward));
    if (starsRemainTxt) starsRemainTxt->text = std::to_string(starsRemain);
}

void DailyMissionWin::Register() {
    gameView = view ? dynamic_cast<DailyMissionView*>(view) : nullptr;
    if (!gameView) {
        // Only a view of the wrong type is logged; having no view at all is passed over in
        // silence.
        if (view) eng::Log::Error("DailyMissionWin: the view at {} is not a DailyMissionView", viewTemplatePath);
        return;
    }
    gameView->Bind();
    auto bind = [](eng::UIButton* b, std::function<void()> fn) {
        if (b) b->onClick.push_back(std::move(fn));
    };
    bind(gameView->closeBt, [this] { Close(); });
    bind(gameView->addGemsBt, [this] { Shop(); });
    bind(gameView->left, [this] { Left(); });
    bind(gameView->right, [this] { Right(); });
    bind(gameView->getStarsBt, [this] { GetStars(); });
    bind(gameView->hackItBt, [this] { HackIt(); });
    bind(gameView->dailyReward, [this] { RewardClick(); });
    // The countdown tells this object at midnight.
    OnMessage("FinishCountDown", [this] { FinishCountDown(); });
}

void DailyMissionWin::Show() {
    WindowBase::Show();
    PlayerDataManager* m = PlayerDataManager::instance;
    // Points at the manager's own record, not a copy, so RewardClick and HackIt change the data
    // that gets saved.
    playerData = m && m->playerData ? &*m->playerData : nullptr;
    if (!playerData) return;
    ShowDailyMission();
    UpdateHackData();
}

void DailyMissionWin::ShowDailyMission() {
    // Must come before the flag and counts are read: on a new day it draws a task and turns the
    // flag back on.
    bool claimable = CheckMission();
    PlayerDataManager* m = PlayerDataManager::instance;
    // Fetched again because FinishCountDown comes here without going through Show.
    playerData = m && m->playerData ? &*m->playerData : nullptr;
    if (!gameView || !playerData) return;
    if (gameView->light) gameView->light->SetActive(claimable);
    // False once the reward has been claimed; the item count then gives way to a countdown to
    // midnight.
    bool on = playerData->isDailyMissionOn;
    if (eng::GameObject* pill = gameView->TryPart("ClaimPill")) pill->SetActive(on);
    if (gameView->itemNeedGObj) gameView->itemNeedGObj->SetActive(on);
    if (gameView->refreshTimeGObj) gameView->refreshTimeGObj->SetActive(!on);
    if (on) {
        // Keeps a stored id outside 0-4 from reading past the icon names.
        int id = std::clamp(playerData->missionNeedID, 0, 4);
        if (gameView->itemNeedIcon) gameView->itemNeedIcon->spriteName = kFivePatchName[id];
        if (gameView->itemNeedTxt)
            gameView->itemNeedTxt->text = std::to_string(playerData->missionHaveNum) + "/" + std::to_string(playerData->missionNeedNum);
    } else if (gameView->refreshTimeTxt) {
        gameView->refreshTimeTxt->StartShow(&gameObject(), CountDownLabel::NextMidnight(CountDownLabel::Now()));
    }
}

void DailyMissionWin::RewardClick() {
    if (!playerData) return;
    // A claimed task keeps its full count, so it passes this test and is stopped without a dialog
    // by the flag test below.
    if (playerData->missionHaveNum < playerData->missionNeedNum) {
        OpenDialog(DialogType::NoItem);
        return;
    }
    if (!playerData->isDailyMissionOn) return;
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    // A fresh level-1 chest, whatever was opened last. The task is closed first so that the
    // chest's one save holds both; a chest that cannot open leaves the task open.
    playerData->isDailyMissionOn = false;
    if (!OpenBoxWin::Request(*ui, ui->openBoxWin, 1, true)) {
        playerData->isDailyMissionOn = true;
        return;
    }
    FlurryManager::DailyTask();
    ShowDailyMission();
}

// Finds the row the player is on, and brings the display back to its building. Rows already at 100
// are stepped over: with progress 50, 100, 0 and level 1, the level becomes 2 and the third row is
// shown.
void DailyMissionWin::UpdateHackData() {
    const std::vector<TaskData>* rows = TaskRows();
    if (!rows || !playerData || rows->empty()) return;
    int count = static_cast<int>(rows->size());
    finishedAll = false;
    while (true) {
        int level = playerData->currentMissionLevel;
        // Past the last row (or a stored level beyond it): everything is taken over.
        if (level >= count) {
            finishedAll = true;
            currentUpdateIndex = 2;
            break;
        }
        // A negative stored level is repaired in the record itself, since it is used as an index
        // next.
        if (level < 0) playerData->currentMissionLevel = level = 0;
        const TaskData& row = (*rows)[static_cast<size_t>(level)];
        taskData = &row;
        currentUpdateIndex = std::clamp(row.pic - 1, 0, 2);
        if (row.progress >= 100) {
            ++playerData->currentMissionLevel;
            continue;
        }
        buildingIndex = currentUpdateIndex;
        if (gameView) {
            gameView->ShowBuilding(buildingIndex, static_cast<float>(row.progress) / 100.0f);
            gameView->SetPercentLabel(5, row.price, row.progress);
            gameView->SetLevelLabel(row.multiplyScore, playerData->starsRemain);
            if (gameView->redSign) gameView->redSign->SetActive(CheckHack());
        }
        SetLeftRightBt();
        return;
    }
    buildingIndex = 2;
    // The level no longer points at a row, so the last one supplies the score multiplier. The
    // empty table was ruled out at the top, which keeps count - 1 valid.
    taskData = &(*rows)[static_cast<size_t>(count - 1)];
    if (gameView) {
        gameView->ShowBuilding(2, 100.0f);
        gameView->SetLevelLabel(taskData->multiplyScore, playerData->starsRemain);
        if (gameView->redSign) gameView->redSign->SetActive(false);
    }
    SetLeftRightBt();
}

void DailyMissionWin::HackIt() {
    if (!playerData || finishedAll || !taskData) return;  // nothing left to take over
    // Stars are tested before coins, so a player short of both is told about stars only. Nothing
    // is taken until both tests have passed.
    if (playerData->starsRemain <= 4) {
        OpenDialog(DialogType::NoStar);
        return;
    }
    PlayerDataManager* m = PlayerDataManager::instance;
    int coins = m ? m->CoinNum() : playerData->coin;
    if (coins < taskData->price) {
        OpenDialog(DialogType::NoCoin);
        return;
    }
    playerData->starsRemain -= 5;
    if (m)
        m->CoinNum(coins - taskData->price);
    else
        playerData->coin -= taskData->price;
    ++playerData->currentMissionLevel;
    FlurryManager::Task(playerData->currentMissionLevel);
    // One save holds the stars, the coins and the new level together. Steps UpdateHackData then
    // makes over finished rows need no save, as they are worked out again from the stored level.
    if (m) m->Save();
    UpdateHackData();
}

void DailyMissionWin::SetLeftRightBt() {
    if (!gameView) return;
    if (gameView->left) gameView->left->gameObject().SetActive(buildingIndex != 0);
    if (gameView->right) gameView->right->gameObject().SetActive(buildingIndex != 2);
}

// Buildings before the current one are drawn full and later ones empty, using the values outside
// 0-1 that ShowBuilding reads as states. The current one takes its progress from the table.
void DailyMissionWin::BuildingIndexChange() {
    if (!gameView) return;
    if (buildingIndex < currentUpdateIndex)
        gameView->ShowBuilding(buildingIndex, 100.0f);
    else if (buildingIndex > currentUpdateIndex)
        gameView->ShowBuilding(buildingIndex, -1.0f);
    else
        UpdateHackData();
    SetLeftRightBt();
}

void DailyMissionWin::Left() {
    // Adding 2 steps back by one without going negative: 2 gives 1, and 0 gives 2. The left arrow
    // is hidden at 0, so that wrap is only a guard.
    buildingIndex = (buildingIndex + 2) % 3;
    BuildingIndexChange();
}

void DailyMissionWin::Right() {
    buildingIndex = (buildingIndex + 1) % 3;
    BuildingIndexChange();
}

void DailyMissionWin::Shop() {
    UIManager* ui = UIManager::instance();
    if (ui && ui->shopWin) ui->ShowPopWin(ui->shopWin);
}

void RegisterDailyMissionViews() { RegisterViewKind<DailyMissionView>("DailyMissionView"); }
