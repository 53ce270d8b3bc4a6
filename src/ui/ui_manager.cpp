// The window manager: current window, full-screen changes and pop-ups.
#include "src/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"

void WindowBase::LoadView() {
    const eng::Template* t = eng::Resources::Load(viewTemplatePath);
    if (!t) return;  // the resource layer has logged the missing path
    eng::GameObject* go = eng::Instantiate(t, &transform());
    if (!go) return;
    go->SetLayer(gameObject().layer());
    view = go;
    go->SetActive(false);
    isShowing = false;
}

void WindowBase::Show() {
    // A window without a view path has nothing to build yet; it still tracks its state.
    if (!view && !triedLoad_ && !viewTemplatePath.empty()) {
        triedLoad_ = true;
        LoadView();
        Register();
    }
    if (view && !isShowing) view->SetActive(true);
    isShowing = true;
    isHiding = false;
}

void WindowBase::Show(WindowBase* caller) {
    callerWin = caller;
    Show();
}

void WindowBase::Hide() {
    if (view) view->SetActive(false);
    isShowing = false;
    if (callerWin) {
        WindowBase* caller = callerWin;
        callerWin = nullptr;
        if (UIManager* ui = UIManager::instance()) ui->PopWinBack(caller);
    }
}

UIManager* UIManager::instance() {
    if (!instance_)
        if (eng::Engine* e = eng::Engine::CurrentOrNull()) instance_ = e->FindObjectOfType<UIManager>();
    return instance_;
}

void UIManager::Awake() {
    if (!instance_) instance_ = this;
}

void UIManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UIManager::ShowWin(WindowBase* win) {
    if (!win) return;
    currentWin = win;
    win->Show();
}

void UIManager::ChangeToNextWin(WindowBase* win) {
    if (!win) return;
    StartCoroutine(ChangeRoutine(win));
}

eng::Routine UIManager::ChangeRoutine(eng::Ref<WindowBase> next) {
    eng::Ref<WindowBase> old = currentWin;
    if (old) old->Hide();
    while (old && old->isHiding) co_await eng::NextFrame();
    if (next) ShowWin(next.get());
}

void UIManager::ShowPopWin(WindowBase* win) {
    if (!win) return;
    WindowBase* caller = currentWin;
    currentWin = win;
    win->Show(caller);
}

void UIManager::PopWinBack(WindowBase* win) {
    WindowBase* child = currentWin;
    currentWin = win;
    if (win) win->ChildWinBack(child);
}

void UIManager::LoadRunningTutorial() {
    const eng::Template* t = eng::Resources::Load("UI/TutorialRunning");
    if (!t) return;
    if (eng::GameObject* go = eng::Instantiate(t, &transform())) go->SetActive(true);
}

void UIManager::LoadBuildingTutorial() {
    if (const eng::Template* t = eng::Resources::Load("UI/TutorialBuilding"))
        if (eng::GameObject* go = eng::Instantiate(t, &transform())) {
            go->SetActive(true);
            buildingTutorial_ = eng::Ref<eng::GameObject>(go);
        }
    eng::Time::SetTimeScale(0.3f);
    Invoke("HideBuildingTutorial", 0.5f, [this] { HideBuildingTutorial(); });
}

void UIManager::HideBuildingTutorial() {
    eng::Time::SetTimeScale(1.0f);
    if (eng::GameObject* go = buildingTutorial_.get()) eng::GameObject::Destroy(go);
    buildingTutorial_ = {};
}
