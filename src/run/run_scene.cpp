// Scene 1: what a run needs, created in the order the run controller expects (the runner
// before the controller, which finds it when it is created).
#include "src/run/run_scene.h"

#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/items/game_item_manager.h"
#include "src/items/pickups.h"
#include "src/items/scene_objects_manager.h"
#include "src/modes/building_mode_mgr.h"
#include "src/modes/fly_mode_manager.h"
#include "src/player/player_state.h"
#include "src/track/building_controller.h"
#include "src/track/data_manager.h"
#include "src/track/scene_manager.h"
#include "src/menus/open_box_win.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_look.h"
#include "src/screens/game_scene.h"
#include "src/screens/game_win.h"
#include "src/screens/pause_win.h"
#include "src/screens/result_win.h"
#include "src/screens/save_me_win.h"
#include "src/screens/screens_trace.h"
#include "src/screens/services.h"
#include "src/tutorial/tutorial.h"
#include "src/ui/ui_manager.h"
#include "src/player/runner_builder.h"

namespace {

// Hangs a new child object under the UI root and puts the window component on it; the caller
// stores the returned pointer in the UIManager.
template <class W>
W* AddWindow(eng::GameObject* root, const char* name) {
    return eng::GameObject::Create(name, &root->transform())->AddComponent<W>();
}

}  // namespace

// Fills in the UIManager's window pointers one by one. run_services::Hud and Fade hand out gameWin
// and cameraFade from here, so a window left out of this function is missing for their callers
// too.
UIManager* BuildRunUI(eng::Engine& e) {
    eng::GameObject* root = e.CreateObject("UI Root");
    UIManager* ui = root->AddComponent<UIManager>();
    root->AddComponent<eng::UICamera>();  // the windows' buttons take touches
    root->AddComponent<ScreensTrace>();
    RegisterScreenComponents();
    RegisterTutorialComponents();
    ui->cameraFade = eng::GameObject::Create("CameraFade", &root->transform())->AddComponent<CameraFade>();
    ui->gameWin = AddWindow<GameWin>(root, "GameWin");
    ui->saveMeWin = AddWindow<SaveMeWin>(root, "SaveMeWin");
    ui->pauseWin = AddWindow<PauseWin>(root, "PauseWin");
    ui->resultWin = AddWindow<ResultWin>(root, "ResultWin");
    ui->openBoxWin = AddWindow<OpenBoxWin>(root, "OpenBoxWin");
    RegisterOpenBoxViews();
    ui->openBoxWin->viewTemplatePath = "UI/OpenBoxWin";
    // The level clear's chest goes on to the results when it closes, however it closes.
    ui->openBoxWin->afterShowBox = [] {
        // Looks the controller up when the box closes, not now: BuildRunScene creates the
        // controller last, so it does not exist yet while this callback is being set. Without a
        // controller, closing the box does nothing more.
        if (GameController::instance) GameController::instance->AfterShowBox();
    };
    // The tips are optional: when the template cannot be loaded, the UI is built without them.
    if (const eng::Template* tips = eng::Resources::TryLoad("UI/Tips")) ui->AttachTips(eng::Instantiate(tips, &root->transform()));
    return ui;
}

// Components of equal executionOrder update in the order they were created, so moving a line here
// can change which manager runs first in a frame.
void BuildRunManagers(eng::Engine& e) {
    AudioManager::AddToScene(e, true);
    e.CreateObject("SceneObjectsManager")->AddComponent<SceneObjectsManager>();
    e.CreateObject("DataManager")->AddComponent<DataManager>();
    e.CreateObject("GameItemManager")->AddComponent<GameItemManager>();
    e.CreateObject("BuildingController")->AddComponent<BuildingController>();
    e.CreateObject("SceneManager")->AddComponent<SceneManager>();
    e.CreateObject("BuildingModeMgr")->AddComponent<BuildingModeMgr>();
    e.CreateObject("FlyModeManager")->AddComponent<FlyModeManager>();
    PlaneController::Build(e);
}

namespace {

void BuildCamera(eng::Engine& e) {
    eng::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    // The fog distances in RunLook come from the same constant: 160 puts the fog's end at 150.4,
    // inside the clip. A different value here alone would break that match.
    cam->AddComponent<eng::Camera>()->farClipPlane = kRunFarClip;
    CameraData::Build(e, *cam);
    cam->AddComponent<CameraController>();
}

// The runner's magnet volume pulls coins.
void AddMagnet() {
    // Depends on the runner already being built. Without a PlayerState or its magnet object this
    // adds nothing and reports nothing, so a wrong call order shows only as coins that are not
    // pulled.
    if (PlayerState::instance && PlayerState::instance->magnet) PlayerState::instance->magnet->AddComponent<Magnet>();
}

void BuildLight(eng::Engine& e) {
    eng::GameObject* light = e.CreateObject("Directional Light");
    light->transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<eng::Light>();
}
}  // namespace

// The steps find each other through static instances, not arguments, so the compiler cannot catch
// a wrong order.
void BuildRunScene(eng::Engine& e) {
    RegisterServiceTemplates();
    RunLook().Apply();
    e.CreateObject("GameScene")->AddComponent<GameScene>();
    BuildLight(e);
    // The returned manager is not needed here; later code reaches it through
    // UIManager::instance().
    BuildRunUI(e);
    BuildRunManagers(e);
    BuildRunner(e);  // before the camera and the controller, which look for it
    AddMagnet();
    BuildCamera(e);
    e.CreateObject("GameController")->AddComponent<GameController>();
}
