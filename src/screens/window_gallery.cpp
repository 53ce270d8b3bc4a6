// The window gallery: a registry of window kinds and scene 101, which opens a chain of them
// over the demonstration street with a sample record.
#include "src/screens/window_gallery.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/ui/ui.h"
#include "src/audio/audio_manager.h"
#include "src/menus/boxes_win.h"
#include "src/menus/chest_windows.h"
#include "src/menus/daily_mission_win.h"
#include "src/menus/daily_reward_win.h"
#include "src/menus/dialog_win.h"
#include "src/menus/open_box_win.h"
#include "src/menus/exit_win.h"
#include "src/menus/info_win.h"
#include "src/menus/setting_win.h"
#include "src/menus/upgrade_windows.h"
#include "src/data/csv_data.h"
#include "src/screens/services.h"
#include "src/ui/window_view.h"
#ifdef RUNNER_HAVE_DEMO
#include "src/screens/demo_scene.h"
#endif
#ifdef RUNNER_HAVE_MAIN_MENU
#include "src/menus/main_win.h"
#include "src/menus/menu_scene.h"
#include "src/menus/mission_win.h"
#include "src/run/global_data.h"
#include "src/menus/play_win.h"
#include "src/tutorial/tutorial_box.h"
#endif

namespace {

// Built on first use, so it does not depend on the order in which static objects are set up.
std::vector<GalleryEntry>& Registry() {
    static std::vector<GalleryEntry> entries;
    return entries;
}

// The stand-in main menu the pop-ups open over: counters, title and menu buttons. Its gear
// opens the settings and the back key the exit window, as the menus will.
class GalleryMainWin : public WindowBase {
public:
    // Borrowed: GalleryDirector owns the stage, and the MainStub entry sets this pointer. Without
    // it the back key does nothing.
    GalleryStage* stage = nullptr;
    void OnEscape() override {
        if (!stage) return;
        UIManager& ui = stage->ui;
        ui.ShowPopWin(stage->Window<ExitWin>("ExitWin", "UI/ExitWin", ui.exitWin));
    }

protected:
    void Register() override {
        if (!view || !stage) return;
        view->OnClick("settingBt", [this] {
            UIManager& ui = stage->ui;
            ui.ShowPopWin(stage->Window<SettingWin>("SettingWin", "UI/SettingWin", ui.settingWin));
        });
    }
};

// Opens the requested chain once the scene has been built and woken.
class GalleryDirector : public eng::Component {
public:
    // Windows and their handlers keep pointers to the stage, so it has to live as long as they can
    // be used.
    std::unique_ptr<GalleryStage> stage;
    std::string chain;
    // BuildWindowGalleryScene fills in stage and chain after adding the component, so the work
    // waits for Start.
    void Start() override {
        std::string error;
        if (!WindowGallery::Open(*stage, chain, error)) eng::Log::Error("Window gallery: {}", error);
    }
    bool UsesFrameCalls() const override { return false; }
};

// Lists the registry for error messages, with the arguments after a colon, as in "ExitWin,
// BoxesWin:states|empty".
std::string KnownNames() {
    std::string names;
    for (const GalleryEntry& e : Registry()) {
        names += names.empty() ? "" : ", ";
        names += e.name;
        if (!e.args.empty()) {
            names += ":";
            for (size_t i = 0; i < e.args.size(); ++i) names += (i ? "|" : "") + e.args[i];
        }
    }
    return names;
}

// Coins, gems and a few stars for a record that is new (one loaded from --data-dir stays).
void FillSampleRecord() {
    PlayerDataManager* m = PlayerDataManager::instance;
    if (!m) return;
    // Gives the gallery an empty record to fill when none was loaded.
    if (!m->playerData) m->playerData = PlayerData{};
    // A record that came from a file is the user's own choice and is left as it is.
    if (m->loadedFromFile()) return;
    PlayerData& d = *m->playerData;
    d.coin = 12500;
    d.gem = 48;
    const int stars[] = {3, 3, 2, 3, 1, 2, 3};
    // Fills the first seven entries, 17 stars in all, and leaves the later ones alone.
    for (size_t i = 0; i < std::size(stars); ++i) d.levelStar()[i] = stars[i];
}

// Chests in each slot state: level 1 stored, not started; level 2 unlocking; level 3 ready;
// the free chest counting down. "empty" leaves only the free chest.
void GallerySampleChests(bool states) {
    PlayerDataManager* m = PlayerDataManager::instance;
    if (!m || !m->playerData) return;
    PlayerData& d = *m->playerData;
    std::time_t now = DailyMissionWin::Now();
    // One count for each chest level: two of level 1 and one each of levels 2 and 3, or none at
    // all.
    d.chestNum = states ? std::vector<int32_t>{2, 1, 1} : std::vector<int32_t>{0, 0, 0};
    // Four times for three levels, the last one being the free chest's. An entry left unset has no
    // time running, which is how level 1 shows as not started.
    d.chestTime = std::vector<std::optional<std::string>>(4);
    if (states) {
        // 2 h 14 min 37 s ahead, 8077 seconds, so the countdown has every part of its display in
        // use.
        d.chestTime[1] = DailyMissionWin::FormatTime(now + 2 * 3600 + 14 * 60 + 37);
        // A time one minute in the past makes this chest ready.
        d.chestTime[2] = DailyMissionWin::FormatTime(now - 60);
    }
    d.chestTime[3] = DailyMissionWin::FormatTime(now + 9 * 3600 + 41 * 60 + 5);
}

// The daily task and ladder for a look: a task under way, one done, one claimed, the end.
void GallerySampleMission(std::string_view arg) {
    PlayerDataManager* m = PlayerDataManager::instance;
    if (!m || !m->playerData) return;
    PlayerData& d = *m->playerData;
    d.lastMissionDate = DailyMissionWin::FormatTime(DailyMissionWin::Now());
    d.missionNeedID = 2;
    d.missionNeedNum = 5;
    // "open" stands at 3 of 5; the other arguments show a full 5 of 5.
    d.missionHaveNum = arg == "open" ? 3 : 5;
    // Only "claimed" switches the task off, which tells it from "done" with the same numbers.
    d.isDailyMissionOn = arg != "claimed";
    d.starsRemain = 12;
    d.currentMissionLevel = 1;
    if (arg == "last" && CSVData::instance && CSVData::instance->taskData)
        d.currentMissionLevel = static_cast<int32_t>(CSVData::instance->taskData->size());
}
// The menu's windows take a first launch for a fresh start, which would drop the sample record.
[[maybe_unused]] void NoFirstLaunch() { eng::PlayerPrefs::SetInt("FirstEnter", 1); }

}  // namespace

// An entry with a known name replaces the old one in place, so names stay unique and the order
// holds. A new one may move the whole vector, so pointers from Find or Parse must not be kept
// across an Add.
void WindowGallery::Add(GalleryEntry entry) {
    for (GalleryEntry& e : Registry())
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    Registry().push_back(std::move(entry));
}

// Null for an unknown name; names are compared exactly, upper and lower case included.
const GalleryEntry* WindowGallery::Find(std::string_view name) {
    for (const GalleryEntry& e : Registry())
        if (e.name == name) return &e;
    return nullptr;
}

const std::vector<GalleryEntry>& WindowGallery::Entries() { return Registry(); }

// Cuts the chain at each ">" and each step at its first ":". "MainStub>DialogWin:NoGem" has 24
// characters: the first step ends at 8, the second starts at 9 and ends at 24, and start becomes
// 25, which ends the loop. On an error, out may hold the steps read so far, so use it only when
// the result is true.
bool WindowGallery::Parse(std::string_view chain, std::vector<Step>& out, std::string& error) {
    out.clear();
    if (chain.empty()) chain = "MainStub";
    size_t start = 0;
    // "<=" lets a trailing ">" produce one more, empty step, so "MainStub>" is refused as an
    // unknown window and not quietly accepted.
    while (start <= chain.size()) {
        size_t end = chain.find('>', start);
        if (end == std::string_view::npos) end = chain.size();
        std::string_view step = chain.substr(start, end - start);
        size_t colon = step.find(':');
        // With no colon the count is npos, and substr then takes the whole step.
        std::string_view name = step.substr(0, colon);
        std::string arg = colon == std::string_view::npos ? std::string() : std::string(step.substr(colon + 1));
        const GalleryEntry* e = Find(name);
        if (!e) {
            error = fmt::format("unknown window \"{}\" (known: {})", name, KnownNames());
            return false;
        }
        // Tests for the colon and not the text after it, so "ExitWin:" is refused as well.
        if (e->args.empty() && colon != std::string_view::npos) {
            error = fmt::format("window {} takes no \":{}\"", e->name, arg);
            return false;
        }
        if (!e->args.empty()) {
            // The first listed argument is the default: "DialogWin" and "DialogWin:" both mean
            // "NoCoin". This is why some lists below do not start with their smallest value.
            if (arg.empty()) arg = e->args.front();
            if (std::find(e->args.begin(), e->args.end(), arg) == e->args.end()) {
                error = fmt::format("window {} has no \"{}\" (known: {})", e->name, arg, KnownNames());
                return false;
            }
        }
        out.emplace_back(e, std::move(arg));
        start = end + 1;
    }
    return true;
}

// Parses the whole chain before opening anything, so a wrong name opens no window. If a window
// cannot be made later on, those opened before it stay up.
bool WindowGallery::Open(GalleryStage& stage, std::string_view chain, std::string& error) {
    std::vector<Step> steps;
    if (!Parse(chain, steps, error)) return false;
    // A pop-up needs something beneath it, so "ExitWin" alone opens as MainStub and then ExitWin.
    // A successful parse gives at least one step, so front() is valid.
    if (steps.front().first->popUp)
        if (const GalleryEntry* base = Find("MainStub")) steps.insert(steps.begin(), Step(base, ""));
    for (const auto& [entry, arg] : steps) {
        WindowBase* w = entry->open ? entry->open(stage, arg) : nullptr;
        if (!w) {
            error = fmt::format("window {} could not be made", entry->name);
            return false;
        }
        // A pop-up goes over the current window; anything else, or a pop-up with nothing below it,
        // is shown as a window of its own.
        if (entry->popUp && stage.ui.currentWin)
            stage.ui.ShowPopWin(w);
        else
            stage.ui.ShowWin(w);
    }
    return true;
}

void RegisterGalleryWindows() {
    // Both SetGalleryWindow and the scene builder call this, so a filled registry is left alone.
    // An entry added from elsewhere before the first call would keep all of these out.
    if (!Registry().empty()) return;
    using W = WindowGallery;
    // Each entry gives a name, a description, the allowed arguments with the default first,
    // whether it is a pop-up, and the function that makes the window. That function returns the
    // window without showing it; Open does that.
    W::Add({"MainStub", "a stand-in main menu (counters, title, menu buttons) to open pop-ups over", {}, false,
            [](GalleryStage& s, std::string_view) {
                auto* w = s.Window<GalleryMainWin>("MainStub", "UI/GalleryMain", s.ui.mainWin);
                if (w) w->stage = &s;
                return w;
            }});
    W::Add({"DialogWin", "the yes/no dialog of a type", {"NoCoin", "NoGem", "NoPatch", "NoItem", "NoStar", "ShowRate"},
            true, [](GalleryStage& s, std::string_view arg) {
                const std::pair<const char*, DialogType> types[] = {
                    {"ShowRate", DialogType::ShowRate}, {"NoCoin", DialogType::NoCoin}, {"NoGem", DialogType::NoGem},
                    {"NoPatch", DialogType::NoPatch},   {"NoItem", DialogType::NoItem}, {"NoStar", DialogType::NoStar}};
                // The type is static and is set before the window is made, so the dialog can take
                // its look from it.
                for (const auto& [name, type] : types)
                    if (arg == name) DialogWin::dialogType = type;
                return s.Window<DialogWin>("DialogWin", "UI/DialogWin", s.ui.dialogWin);
            }});
    W::Add({"SettingWin", "the music and sound switches", {}, true, [](GalleryStage& s, std::string_view) {
                return s.Window<SettingWin>("SettingWin", "UI/SettingWin", s.ui.settingWin);
            }});
    W::Add({"ExitWin", "the quit question", {}, true, [](GalleryStage& s, std::string_view) {
                return s.Window<ExitWin>("ExitWin", "UI/ExitWin", s.ui.exitWin);
            }});
    W::Add({"InfoWin", "the notice after a rewarded video", {}, true, [](GalleryStage& s, std::string_view) {
                return s.Window<InfoWin>("InfoWin", "UI/InfoWin", s.ui.infoWin);
            }});
    // Shared by the five entries below. They capture it by copy, because they stay in the registry
    // after this function has returned.
    auto upgrades = [](GalleryStage& s, std::string_view name, std::string_view arg) {
        return OpenUpgradeGalleryWindow(s.ui, s.root, name, arg);
    };
    W::Add({"SkateWin", "the boards (ARG: the board shown)", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, false, [=](GalleryStage& s, std::string_view a) { return upgrades(s, "SkateWin", a); }});
    W::Add({"UAVWin", "the drone's upgrade", {}, false, [=](GalleryStage& s, std::string_view a) { return upgrades(s, "UAVWin", a); }});
    W::Add({"SuperPowerWin", "the super power's upgrade", {}, false, [=](GalleryStage& s, std::string_view a) { return upgrades(s, "SuperPowerWin", a); }});
    W::Add({"CharacterWin", "the two runners (ARG: the one shown)", {"0", "1"}, false, [=](GalleryStage& s, std::string_view a) { return upgrades(s, "CharacterWin", a); }});
    W::Add({"ShopWin", "the shop (ARG: where its list opens)", {"top", "chests", "boosts"}, true, [=](GalleryStage& s, std::string_view a) { return upgrades(s, "ShopWin", a); }});
    W::Add({"BoxesWin", "the chest slots: locked, unlocking, ready, free (states) or empty", {"states", "empty"}, false,
            [](GalleryStage& s, std::string_view arg) {
                // The chest windows must be in the UI before the opener returns one of them. The
                // sample chests are then set before Open shows the window.
                AddChestWindows(s.ui, s.root);
                GallerySampleChests(arg == "states");
                return s.ui.boxesWin;
            }});
    W::Add({"OpenBoxWin", "a chest of level 1, 2 or 3 dealing its cards", {"2", "1", "3"}, true,
            [](GalleryStage& s, std::string_view arg) {
                AddChestWindows(s.ui, s.root);
                // Parse lets through only "1", "2" and "3", so the last branch stands for "2".
                OpenBoxWin::SetBox(arg == "1" ? 1 : arg == "3" ? 3 : 2, true);
                return s.ui.openBoxWin;
            }});
    W::Add({"DailyMissionWin", "the daily task (open, done, claimed) and the score ladder (last: every row taken)",
            {"open", "done", "claimed", "last"}, true, [](GalleryStage& s, std::string_view arg) {
                AddChestWindows(s.ui, s.root);
                // Written on each opening, so a task changed in an earlier look is set up again.
                GallerySampleMission(arg);
                return s.ui.dailyMissionWin;
            }});
    W::Add({"DailyRewardWin", "the seven-day login reward with N days collected", {"3", "0", "6"}, true,
            [](GalleryStage& s, std::string_view arg) {
                AddChestWindows(s.ui, s.root);
                // The stored day counts from zero: "3" days collected stores 2, and "0" stores -1.
                // stoi cannot fail here, as Parse admits only the listed numbers.
                PlayerDataManager::LastCheckDay(std::stoi(std::string(arg)) - 1);
                return s.ui.dialyRewardWin;
            }});
#ifdef RUNNER_HAVE_MAIN_MENU
    W::Add({"PlayWin", "the title (its rolling street is the menu scene's)", {}, false, [](GalleryStage& s, std::string_view) {
                NoFirstLaunch();
                PlayWin::hasHideLoading = true;
                return s.Window<PlayWin>("PlayWin", "UI/PlayWin", s.ui.playWin); }});
    W::Add({"MainWin", "the main menu's hub (its level map is the menu scene's)", {}, false, [](GalleryStage& s, std::string_view) {
                NoFirstLaunch();
                // The menu's view kinds have to be known before the layout that names them is
                // made.
                RegisterMainMenuViews();
                return s.Window<MainWin>("MainWin", "UI/MainWin", s.ui.mainWin); }});
    W::Add({"BoxTutorial", "the first chest guided: on the main menu (menu) or in the chest window (chests)", {"menu", "chests"}, false,
            [](GalleryStage& s, std::string_view arg) -> WindowBase* {
                NoFirstLaunch();
                RegisterMainMenuViews();
                AddChestWindows(s.ui, s.root);
                if (PlayerDataManager* m = PlayerDataManager::instance; m && m->playerData) {
                    // One chest of level 1 with no time running, and the tutorial marked as not
                    // yet shown, so the guide has a chest to start on. All of it is set before the
                    // windows are made.
                    m->playerData->chestNum = {1, 0, 0};
                    m->playerData->chestTime = std::vector<std::optional<std::string>>(4);
                    m->playerData->hasShowBoxTutorial = false;
                    m->playerData->hasShowRate = true;
                }
                // The menu's windows first, as the menu scene makes them, then the overlay.
                auto* main = s.Window<MainWin>("MainWin", "UI/MainWin", s.ui.mainWin);
                TutorialBox::AddToScene(s.root);
                if (arg == "chests") {
                    // As after the main menu's step: the chest button was pressed.
                    TutorialBox::isShowingTutorial = true;
                    return s.ui.boxesWin;
                }
                return main; }});
    W::Add({"MissionWin", "the level preview of level ARG", {"2", "1", "7", "12", "50", "99"}, true,
            [](GalleryStage& s, std::string_view arg) {
                NoFirstLaunch();
                RegisterMainMenuViews();
                // The level is passed through static state, so it is set before the window is
                // made.
                GlobalData::SelectedLevelIndex = std::stoi(std::string(arg));
                return s.Window<MissionWin>("MissionWin", "UI/MissionWin", s.ui.missionWin); }});
#endif
}

// Goes from data to view: the registry and services, the sample record, the street and sound, the
// UI root, and last the director, which opens the chain in its Start.
void BuildWindowGalleryScene(eng::Engine& e) {
    RegisterGalleryWindows();
    RegisterServiceTemplates();
    // A second holder of a service removes itself, so these are safe on a scene reload.
    for (const char* service : {"Controller/CSVData", "Controller/PlayerData"})
        if (const eng::Template* t = eng::Resources::Load(service)) eng::Instantiate(t);
    // Comes after the services, because it does nothing while there is no PlayerDataManager.
    FillSampleRecord();
#ifdef RUNNER_HAVE_DEMO
    BuildDemoStreet(e);
#else
    e.CreateObject("Main Camera")->SetTag("MainCamera");
#endif
    AudioManager::AddToScene(e, false);
    eng::GameObject* root = e.CreateObject("UI Root");
    root->AddComponent<eng::UICamera>();
    UIManager* ui = root->AddComponent<UIManager>();
    // The tips are optional: without their template the windows open all the same.
    if (const eng::Template* tips = eng::Resources::TryLoad("UI/Tips")) ui->AttachTips(eng::Instantiate(tips, &root->transform()));
    auto* director = e.CreateObject("WindowGallery")->AddComponent<GalleryDirector>();
    // The stage refers to this UI manager and root, so both have to exist by now.
    director->stage = std::make_unique<GalleryStage>(GalleryStage{*ui, root->transform()});
    // The text that SetGalleryWindow stored. If none was set, the chain is empty and Parse opens
    // MainStub.
    director->chain = WindowGallery::request;
}
