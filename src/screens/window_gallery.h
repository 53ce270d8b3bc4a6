// Developer scene 101, the window gallery: opens any window with sample data over a menu-like
// background, pop-up chains included, so each screen can be looked at (and screenshotted
// offscreen) without playing to it. It keeps its record in a scratch folder or --data-dir.
//
//   runner --scene 101 --window "MainStub>SettingWin>DialogWin:NoCoin" --screenshot shot.png
//
// The gallery is a registry of window kinds: a name, the ":ARG" values it accepts, whether it
// opens full screen or as a pop-up, and how to make and fill the window. A new kind adds one
// line to RegisterGalleryWindows() (window_gallery.cpp):
//
//   Add({"SettingWin", "the settings pop-up", {}, true,
//        [](GalleryStage& s, std::string_view) { return s.Window<SettingWin>("SettingWin", "UI/SettingWin", s.ui.settingWin); }});
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "src/ui/ui_manager.h"

// What an entry builds on: the scene's window manager and the object the windows live under.
struct GalleryStage {
    UIManager& ui;
    eng::Transform& root;

    // The window kept in `slot`, made under the UI root (an object of that name) with its view
    // path the first time.
    template <class W, class Slot>
    W* Window(const char* name, const char* viewPath, Slot*& slot) {
        if (!slot) {
            W* w = eng::GameObject::Create(name, &root)->AddComponent<W>();
            w->viewTemplatePath = viewPath;
            slot = w;
        }
        return dynamic_cast<W*>(static_cast<WindowBase*>(slot));
    }
};

struct GalleryEntry {
    std::string name;
    std::string about;                // one line for the list of known windows
    std::vector<std::string> args;    // accepted ":ARG" values (the first is the default); empty: none
    bool popUp = true;                // ShowPopWin over the window before it, else ShowWin
    // Makes the window and gives it its sample data for `arg`; returns the window to open.
    std::function<WindowBase*(GalleryStage&, std::string_view arg)> open;
};

class WindowGallery {
public:
    using Step = std::pair<const GalleryEntry*, std::string>;

    // Adds a kind (a later one of the same name replaces it).
    static void Add(GalleryEntry entry);
    static const GalleryEntry* Find(std::string_view name);
    static const std::vector<GalleryEntry>& Entries();
    // "A>B:ARG>C" into its steps; false with a one-line error naming the bad part and the
    // known names.
    static bool Parse(std::string_view chain, std::vector<Step>& out, std::string& error);
    // Opens the chain in order: full-screen kinds with ShowWin, pop-ups over the window before
    // them. A chain that starts with a pop-up gets "MainStub" below it.
    static bool Open(GalleryStage& stage, std::string_view chain, std::string& error);

    // The chain scene 101 opens (the command line's --window); empty: "MainStub".
    static inline std::string request;
};

// The gallery's own window kinds (idempotent).
void RegisterGalleryWindows();
// Scene 101.
void BuildWindowGalleryScene(eng::Engine& e);
