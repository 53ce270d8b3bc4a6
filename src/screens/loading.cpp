// Loading scene: a sky-blue screen with the title and a turning spinner ("UI/Loading"), then
// the background load of the next scene.
#include "src/screens/loading.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"

void Loading::Start() { StartCoroutine(LoadNext()); }

eng::Routine Loading::LoadNext() {
    // Nothing to collect by hand: memory of the old scene went with its objects.
    co_await eng::WaitForSeconds(1.0f);
    async = engine().scenes().LoadSceneAsync(nextLevel);
}

void Loading::Update() {
    if (rotationObj) rotationObj->AddLocalEulerAxis(eng::Axis::Z, -(eng::Time::smoothDeltaTime() * speed));
}

void BuildLoadingScene(eng::Engine& e) {
    eng::SceneLook{}.Apply();  // a flat, plain look: nothing of the scene before shows through
    eng::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    eng::GameObject* root = e.CreateObject("Loading");
    auto* loading = root->AddComponent<Loading>();
    eng::GameObject* view = nullptr;
    if (const eng::Template* t = eng::Resources::TryLoad("UI/Loading")) view = eng::Instantiate(t, &root->transform());
    eng::Transform* spinner = view ? view->transform().Find("Spinner") : nullptr;
    if (!spinner) {
        // Without the layout the controller still turns something and loads on.
        eng::Log::Warning("Loading: no \"UI/Loading\" layout with a Spinner");
        spinner = &e.CreateObject("Spinner", &root->transform())->transform();
    }
    loading->rotationObj = spinner;
}
