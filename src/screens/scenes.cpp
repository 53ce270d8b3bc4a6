// Scene table of the game.
#include "src/screens/scenes.h"

#include "src/screens/loading.h"
#ifdef RUNNER_HAVE_DEMO
#include "src/screens/demo_scene.h"
#include "src/screens/model_gallery.h"
#include "src/screens/preview_scene.h"
#endif
#ifdef RUNNER_HAVE_RUN
#include "src/run/run_scene.h"
#include "src/screens/ui_scene.h"
#include "src/ui/window_view.h"
#endif
#ifdef RUNNER_HAVE_GALLERY
#include "src/menus/menu_views.h"
#include "src/screens/window_gallery.h"
#include "src/ui/record_widgets.h"
#endif

namespace {
// Until the menus and the run have their own scenes, the street stands in.
[[maybe_unused]] void BuildPlainScene(eng::Engine& e) {
    e.CreateObject("Main Camera")->SetTag("MainCamera");
}
}  // namespace

// Scenes 0, 1 and 2 are registered in every build, with a plain camera scene where the real menu
// or run is not built in. The developer scenes depend on their own build flags.
void RegisterGameScenes(eng::Engine& e) {
#ifdef RUNNER_HAVE_RUN
    // The view kinds layouts may name in their components.
    WindowView::RegisterComponents();
#endif
#ifdef RUNNER_HAVE_GALLERY
    // The view kinds and widgets are registered here, ahead of any scene being built, so that
    // layouts can name them.
    RegisterMenuViews();
    RegisterRecordWidgets();
    e.scenes().Register(kWindowGalleryScene, "WindowGallery", BuildWindowGalleryScene);
#endif
#ifdef RUNNER_HAVE_DEMO
    // The street is built first, then the menu's controller is added if the run is part of the
    // build.
    e.scenes().Register(0, "UI", [](eng::Engine& en) {
        BuildDemoScene(en);
#ifdef RUNNER_HAVE_RUN
        en.CreateObject("UIScene")->AddComponent<UIScene>();
#endif
    });
    e.scenes().Register(100, "StreetBench", BuildStreetBenchScene);
    e.scenes().Register(102, "ModelGallery", BuildModelGalleryScene);
    e.scenes().Register(103, "Preview", BuildPreviewScene);
#else
    e.scenes().Register(0, "UI", BuildPlainScene);
#endif
#ifdef RUNNER_HAVE_RUN
    e.scenes().Register(1, "Game", BuildRunScene);
#else
    e.scenes().Register(1, "Game", BuildPlainScene);
#endif
    e.scenes().Register(2, "Loading", BuildLoadingScene);
}

// The chain is checked before it is stored, so a bad one leaves the earlier request as it was.
bool SetGalleryWindow(const std::string& chain, std::string& error) {
#ifdef RUNNER_HAVE_GALLERY
    // Parse looks names up in the registry, so the registry must be filled first.
    RegisterGalleryWindows();
    std::vector<WindowGallery::Step> steps;
    if (!WindowGallery::Parse(chain, steps, error)) return false;
    WindowGallery::request = chain;
    return true;
#else
    (void)chain;
    error = "this build has no window gallery";
    return false;
#endif
}
