// Scene 1: what a run needs, created in the order the run controller expects (the runner
// before the controller, which finds it when it is created).
#include "src/run/run_scene.h"

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/items/game_item_manager.h"
#include "src/items/pickups.h"
#include "src/items/scene_objects_manager.h"
#include "src/player/player_state.h"
#include "src/track/building_controller.h"
#include "src/track/data_manager.h"
#include "src/track/scene_manager.h"
#include "src/menus/open_box_win.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/screens/game_scene.h"
#include "src/screens/game_win.h"
#include "src/screens/services.h"
#include "src/items/scene_objects_manager.h"
#include "src/ui/ui_manager.h"
#include "src/player/runner_builder.h"

namespace {
// The run camera's far clip: the spawner, the block placer and the pool sizes work from it,
// and the fog ends before it so nothing pops into view.
constexpr float kFarClip = 160.0f;

template <class W>
W* AddWindow(eng::GameObject* root, const char* name) {
    return eng::GameObject::Create(name, &root->transform())->AddComponent<W>();
}

}  // namespace

UIManager* BuildRunUI(eng::Engine& e) {
    eng::GameObject* root = e.CreateObject("UI Root");
    UIManager* ui = root->AddComponent<UIManager>();
    ui->cameraFade = eng::GameObject::Create("CameraFade", &root->transform())->AddComponent<CameraFade>();
    ui->gameWin = AddWindow<GameWin>(root, "GameWin");
    ui->saveMeWin = AddWindow<WindowBase>(root, "SaveMeWin");
    ui->pauseWin = AddWindow<WindowBase>(root, "PauseWin");
    ui->resultWin = AddWindow<WindowBase>(root, "ResultWin");
    ui->openBoxWin = AddWindow<OpenBoxWin>(root, "OpenBoxWin");
    return ui;
}

void BuildRunManagers(eng::Engine& e) {
    e.CreateObject("AudioManager")->AddComponent<AudioManager>();
    e.CreateObject("SceneObjectsManager")->AddComponent<SceneObjectsManager>();
    e.CreateObject("DataManager")->AddComponent<DataManager>();
    e.CreateObject("GameItemManager")->AddComponent<GameItemManager>();
    e.CreateObject("BuildingController")->AddComponent<BuildingController>();
    e.CreateObject("SceneManager")->AddComponent<SceneManager>();
}

namespace {

void BuildCamera(eng::Engine& e) {
    eng::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>()->farClipPlane = kFarClip;
    cam->AddComponent<CameraController>();
}

// The run's look, set afresh by every run: nothing carries over from the scene before.
void SetUpLook() {
    eng::RenderSettings::Reset();
    eng::RenderSettings& rs = eng::RenderSettings::Current();
    rs.skyTopColor = {0.24f, 0.56f, 0.92f};
    rs.skyHorizonColor = {0.81f, 0.91f, 1.0f};
    rs.fogColor = rs.skyHorizonColor;
    rs.fogStartDistance = kFarClip * 0.4f;
    rs.fogEndDistance = kFarClip * 0.94f;
    rs.ambientLight = {0.62f, 0.64f, 0.72f};
    eng::Shader::SetGlobalFloat("OffsetOn", 1.0f);
    eng::Shader::SetGlobalVector("_ShadowLightness", eng::Vec4(0.7f, 0.7f, 0.7f, 0.0f));
}

// The runner's magnet volume pulls coins.
void AddMagnet() {
    if (PlayerState::instance && PlayerState::instance->magnet) PlayerState::instance->magnet->AddComponent<Magnet>();
}

void BuildLight(eng::Engine& e) {
    eng::GameObject* light = e.CreateObject("Directional Light");
    light->transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<eng::Light>();
}
}  // namespace

void BuildRunScene(eng::Engine& e) {
    RegisterServiceTemplates();
    e.CreateObject("GameScene")->AddComponent<GameScene>();
    SetUpLook();
    BuildLight(e);
    BuildRunUI(e);
    BuildRunManagers(e);
    BuildRunner(e);  // before the camera and the controller, which look for it
    AddMagnet();
    BuildCamera(e);
    e.CreateObject("GameController")->AddComponent<GameController>();
}
