// Scene 1: what a run needs, created in the order the run controller expects (the runner
// before the controller, which finds it when it is created).
#include "src/run/run_scene.h"

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "src/audio/audio_manager.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_fade.h"
#include "src/items/game_item_manager.h"
#include "src/menus/open_box_win.h"
#include "src/run/game_controller.h"
#include "src/run/global_data.h"
#include "src/run/run_look.h"
#include "src/screens/game_scene.h"
#include "src/screens/game_win.h"
#include "src/screens/services.h"
#include "src/track/scene_objects_manager.h"
#include "src/ui/ui_manager.h"
#include "src/player/runner_builder.h"

namespace {
constexpr float kGroundLength = 6000.0f;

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
    e.CreateObject("GameItemManager")->AddComponent<GameItemManager>();
}

namespace {

void BuildCamera(eng::Engine& e) {
    eng::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<CameraController>();
}

void BuildLight(eng::Engine& e) {
    eng::GameObject* light = e.CreateObject("Directional Light");
    light->transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<eng::Light>();
}

// Keeps the flat ground under the runner: once the runner is past the middle of the ground,
// the ground jumps ahead by half its length. Its top stays where it is, so nothing standing
// on it notices; an endless run never reaches its end.
class FlatGroundFollower : public eng::Component {
public:
    explicit FlatGroundFollower(float length) : length_(length) {}
    void Update() override {
        if (!runner_) {
            eng::GameObject* p = eng::GameObject::FindWithTag("Player");
            if (!p) return;
            runner_ = eng::Ref<eng::GameObject>(p);
        }
        float z = runner_->transform().position().z;
        while (z - transform().position().z > length_ * 0.25f) transform().AddPositionAxis(eng::Axis::Z, length_ * 0.5f);
    }
    // The ground must be in place before anything moves on it this frame.
    int executionOrder() const override { return -1000; }

private:
    float length_;
    eng::Ref<eng::GameObject> runner_;
};

}  // namespace

eng::GameObject* BuildFlatGround(eng::Engine& e, float length) {
    eng::GameObject* ground = e.CreateObject("Ground");
    ground->transform().SetPosition({0.0f, -0.5f, length / 2.0f - 50.0f});
    auto* box = ground->AddComponent<eng::BoxCollider>();
    box->size = {12.0f, 1.0f, length};
    AddRoadLook(ground, length);
    ground->AddComponent<FlatGroundFollower>(length);
    return ground;
}

void BuildRunScene(eng::Engine& e) {
    RegisterServiceTemplates();
    RunLook().Apply();
    e.CreateObject("GameScene")->AddComponent<GameScene>();
    BuildLight(e);
    BuildFlatGround(e, kGroundLength);
    BuildRunUI(e);
    BuildRunManagers(e);
    BuildRunner(e);  // before the camera and the controller, which look for it
    BuildCamera(e);
    e.CreateObject("GameController")->AddComponent<GameController>();
}
