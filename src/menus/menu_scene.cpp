// Scene 0: the level map and its camera, the title's backdrop, the windows of the menu and the
// window manager that switches them.
#include "src/menus/menu_scene.h"

#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_pick.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_fade.h"
#include "src/menus/dialog_win.h"
#include "src/menus/drag_rotation.h"
#include "src/menus/exit_win.h"
#include "src/menus/info_win.h"
#include "src/menus/level_map.h"
#include "src/menus/main_win.h"
#include "src/menus/menu_views.h"
#include "src/menus/menu_windows.h"
#include "src/menus/mission_win.h"
#include "src/menus/play_win.h"
#include "src/menus/setting_win.h"
#include "src/screens/screens_trace.h"
#include "src/tutorial/tutorial_box.h"
#include "src/screens/services.h"
#include "src/screens/ui_scene.h"
#include "src/ui/record_widgets.h"
#include "src/ui/screen_adaptor.h"
#include "src/ui/ui3d_loader.h"
#include "src/ui/window_view.h"

namespace {
template <class W>
W* Make(eng::Transform& root, const char* name, const char* viewPath) {
    W* w = eng::GameObject::Create(name, &root)->AddComponent<W>();
    w->viewTemplatePath = viewPath;
    return w;
}

void SetUpLook() {
    eng::SceneLook look;
    eng::RenderSettings& rs = look.settings;
    rs.skyTopColor = {0.24f, 0.56f, 0.92f};
    rs.skyHorizonColor = {0.81f, 0.91f, 1.0f};
    rs.fogColor = rs.skyHorizonColor;
    rs.fogStartDistance = 60.0f;  // the street far off; the map is nearer than this
    rs.fogEndDistance = 150.0f;
    rs.ambientLight = {0.64f, 0.66f, 0.74f};
    look.offsetOn = 0.0f;
    look.Apply();
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform().SetLocalEulerAngles({50.0f, 25.0f, 0.0f});
    sun->AddComponent<eng::Light>()->intensity = 0.75f;
}
}  // namespace

void RegisterMainMenuViews() {
    RegisterMenuViews();
    RegisterRecordWidgets();
    RegisterDragRotation();
    RegisterScreenAdaptors();  // the layouts keep their edges on narrow screens
    RegisterViewKind<MissionView>("MissionView");
}

void BuildMenuScene(eng::Engine& e) {
    RegisterServiceTemplates();
    RegisterMainMenuViews();
    // The tables and the record outlive the scene; made here when the menu is the first scene.
    if (!CSVData::instance) eng::Instantiate(eng::Resources::Load("Controller/CSVData"));
    if (!PlayerDataManager::instance) eng::Instantiate(eng::Resources::Load("Controller/PlayerData"));
    SetUpLook();
    eng::Camera* mapCam = BuildLevelMap(e);
    PlayWin3D* backdrop = BuildPlayWin3D(e, &mapCam->gameObject());
    // On the first visit the street rolls at once, under the start-up wait before the title.
    if (UIScene::JustEnter) backdrop->Show();
    AudioManager::AddToScene(e, false);

    eng::GameObject* loaderGo = eng::GameObject::Create("UI3DLoader", nullptr, false);
    loaderGo->AddComponent<UI3DLoader>()->UseGamePreviews();
    loaderGo->SetActive(true);

    eng::GameObject* rootGo = e.CreateObject("UI Root");
    eng::Transform& root = rootGo->transform();
    rootGo->AddComponent<eng::UICamera>();
    UIManager* ui = rootGo->AddComponent<UIManager>();
    rootGo->AddComponent<ScreensTrace>();
    RegisterScreenComponents();
    ui->cameraFade = eng::GameObject::Create("CameraFade", &root)->AddComponent<CameraFade>();
    ui->playWin = Make<PlayWin>(root, "PlayWin", "UI/PlayWin");
    auto* main = Make<MainWin>(root, "MainWin", "UI/MainWin");
    main->UICam = mapCam->gameObject().GetComponent<eng::TouchPicker>();
    main->mapCamera = &mapCam->gameObject();
    ui->mainWin = main;
    ui->missionWin = Make<MissionWin>(root, "MissionWin", "UI/MissionWin");
    ui->dialogWin = Make<DialogWin>(root, "DialogWin", "UI/DialogWin");
    ui->settingWin = Make<SettingWin>(root, "SettingWin", "UI/SettingWin");
    ui->exitWin = Make<ExitWin>(root, "ExitWin", "UI/ExitWin");
    // A finished rewarded video in the menu pays a gem and says so here.
    ui->infoWin = Make<InfoWin>(root, "InfoWin", "UI/InfoWin");
    AddMenuWindows(*ui, root);
    TutorialBox::AddToScene(root);
    if (const eng::Template* tips = eng::Resources::TryLoad("UI/Tips")) ui->AttachTips(eng::Instantiate(tips, &root));
}
