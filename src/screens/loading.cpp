// Loading scene: spinner and background load of the next scene.
#include "src/screens/loading.h"

#include "engine/core/log.h"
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
    eng::GameObject* root = e.CreateObject("Loading");
    eng::GameObject* spinner = e.CreateObject("Spinner", &root->transform());
    auto* loading = root->AddComponent<Loading>();
    loading->rotationObj = &spinner->transform();
}
