// The menu scene's controller.
#include "src/screens/ui_scene.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"
#include "src/run/quality_manager.h"
#include "src/screens/services.h"
#include "src/ui/ui_manager.h"

void UIScene::Awake() {
    // The first controller keeps the place. A later one goes inert and its Start does nothing.
    if (instance) {
        eng::Log::Error("");
        inert_ = true;
        return;
    }
    instance = this;
    // The template must be registered before the Load below asks for it.
    RegisterServiceTemplates();
    if (!CSVData::instance)
        if (const eng::Template* t = eng::Resources::Load("Controller/CSVData")) eng::Instantiate(t);
}

void UIScene::OnDestroy() {
    // An inert controller must not clear the pointer of the one in charge.
    if (instance == this) instance = nullptr;
}

void UIScene::Start() {
    if (inert_) return;
    UIManager* ui = UIManager::instance();
    // Chosen while JustEnter still holds, because ShowFirstWindow clears it as its first step.
    defaultWin = ui ? (JustEnter ? ui->playWin : ui->mainWin) : nullptr;
    // The run bends the world; nothing of that may stay on in the menu.
    eng::Shader::SetGlobalFloat("OffsetOn", 0.0f);
    StartCoroutine(ShowFirstWindow());
}

eng::Routine UIScene::ShowFirstWindow() {
    if (JustEnter) {
        JustEnter = false;
        // One second at low quality, two at medium, three at high.
        float wait = 1.0f;
        switch (QualityManager::CurrentQuality()) {
            case Quality::Medium: wait = 2.0f; break;
            case Quality::High: wait = 3.0f; break;
            default: break;
        }
        co_await eng::WaitForSeconds(wait);
    }
    // The manager is fetched again, since it may have gone during the wait.
    if (UIManager* ui = UIManager::instance(); ui && defaultWin) ui->ShowWin(defaultWin);
}
