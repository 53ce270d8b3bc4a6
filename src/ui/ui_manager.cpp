// The window manager: current window, full-screen changes, pop-ups, back key, tips.
#include "src/ui/ui_manager.h"

#include <climits>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "src/run/quality_manager.h"
#include "src/ui/window_view.h"
#include "src/ui/device_util.h"

namespace {

// A pop-up's view gets an invisible cover below all its widgets, as wide as any window, so a
// tap on the pop-up's empty area stops there instead of pressing the window below.
void EnsureTouchBlocker(WindowView& v) {
    if (v.TryPart("PopupBlocker")) return;
    eng::GameObject* go = eng::GameObject::Create("PopupBlocker", &v.transform());
    go->SetLayer(v.gameObject().layer());
    auto* w = go->AddComponent<eng::UIWidget>();
    w->width = 8000;
    w->height = 8000;
    w->depth = INT_MIN / 2;
    go->AddComponent<eng::UIEventTarget>();
}

}  // namespace

WindowBase* WindowBase::SetView(std::string path, bool releaseOnLowQuality) {
    viewTemplatePath = std::move(path);
    hideWhenPoorPhone = releaseOnLowQuality;
    return this;
}

void WindowBase::LoadView() {
    const eng::Template* t = eng::Resources::Load(viewTemplatePath);
    if (!t) return;  // the resource layer has logged the missing path
    eng::GameObject* go = eng::Instantiate(t, &transform());
    if (!go) return;
    go->SetLayer(gameObject().layer());
    go->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    go->transform().SetLocalRotation(eng::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    go->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    WindowView* v = go->GetComponent<WindowView>();
    if (!v) {
        eng::Log::Error("Miss Script! Can't find WindowView Script in {}", go->name());
        go->SetActive(false);
        return;
    }
    view = v;
    go->SetActive(false);
    isShowing = false;
}

void WindowBase::Show() {
    // One load per view: a template that failed is not instantiated again on every show.
    if (!view && !triedLoad_) {
        triedLoad_ = true;
        if (!viewTemplatePath.empty()) LoadView();
        Register();
    }
    if (view && !isShowing) view->Show();
    isShowing = true;
    isHiding = false;
}

void WindowBase::Show(WindowBase* caller) {
    callerWin = caller;
    Show();
}

void WindowBase::Hide() {
    bool wasShowing = isShowing || isHiding;
    if (view) view->Hide();
    isShowing = false;
    isHiding = false;
    if (view && hideWhenPoorPhone && QualityManager::CurrentQuality() == Quality::Low) {
        // Weak devices give the view's memory back; the next show builds it again.
        eng::GameObject::Destroy(&view->gameObject());
        view = nullptr;
        triedLoad_ = false;
    }
    if (callerWin && wasShowing)
        if (UIManager* ui = UIManager::instance()) ui->PopWinBack(callerWin);
}

UIManager* UIManager::instance() {
    if (!instance_)
        if (eng::Engine* e = eng::Engine::CurrentOrNull()) instance_ = e->FindObjectOfType<UIManager>();
    return instance_;
}

void UIManager::Awake() {
    if (!instance_) instance_ = this;
    DeviceUtil::Init();
}

void UIManager::Start() {
    if (tipsObject && !tipsBoardTex) tipsBoardTex = tipsObject->GetComponentInChildren<eng::UISprite>(true);
}

void UIManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UIManager::Update() {
    if (eng::Input::GetBackKeyDown() && currentWin) currentWin->OnEscape();
}

void UIManager::ShowWin(WindowBase* win) {
    if (!win) return;
    currentWin = win;
    win->Show();
}

void UIManager::ChangeToNextWin(WindowBase* win) {
    if (!win) return;
    StartCoroutine(ChangeRoutine(win, ++changeSerial_));
}

eng::Routine UIManager::ChangeRoutine(eng::Ref<WindowBase> next, uint64_t serial) {
    changing_ = true;
    if (currentWin) currentWin->Hide();
    while (currentWin && currentWin->isShowing) co_await eng::NextFrame();
    // A later change has taken over: it shows its own window.
    if (serial != changeSerial_) co_return;
    changing_ = false;
    if (next) ShowWin(next.get());
}

void UIManager::ShowPopWin(WindowBase* win) {
    if (!win) return;
    // A pop-up already up would become its own caller (or stack a second deal): refuse.
    if (win->isShowing) {
        eng::Log::Warning("UIManager: {} is already showing", win->gameObject().name());
        return;
    }
    WindowBase* caller = currentWin;
    int d = caller && caller->view ? caller->view->depth() : 0;
    win->Show(caller);
    currentWin = win;
    if (win->view) {
        win->view->setDepth(d + 10);
        EnsureTouchBlocker(*win->view);
    }
}

void UIManager::PopWinBack(WindowBase* win) {
    WindowBase* child = currentWin;
    currentWin = win;
    if (win) win->ChildWinBack(child);
}

void UIManager::AttachTips(eng::GameObject* strip) {
    tipsObject = strip;
    if (!strip) return;
    tipsLabel = strip->GetComponentInChildren<eng::UILabel>(true);
    tipsBoardTex = strip->GetComponentInChildren<eng::UISprite>(true);
    strip->SetActive(false);
}

void UIManager::ShowTips(std::string_view text, int width, float seconds) {
    CancelInvoke("HideTips");
    if (tipsBoardTex) tipsBoardTex->width = width;
    if (tipsLabel) tipsLabel->text = std::string(text);
    if (tipsObject) tipsObject->SetActive(true);
    Invoke("HideTips", seconds, [this] { HideTips(); });
}

void UIManager::HideTips() {
    if (tipsObject) tipsObject->SetActive(false);
}

void UIManager::SetUIBG(bool visible) {
    if (blackBG) blackBG->SetActive(visible);
    if (bgCam) bgCam->SetEnabled(visible);
}

void UIManager::SetResultBG(bool visible) {
    if (resultBG) resultBG->SetActive(visible);
    if (bgCam) bgCam->SetEnabled(visible);
}

void UIManager::LoadRunningTutorial() {
    const eng::Template* t = eng::Resources::Load("UI/TutorialRunning");
    if (!t) return;
    if (eng::GameObject* go = eng::Instantiate(t, &transform())) go->SetActive(true);
}

void UIManager::LoadBuildingTutorial() {
    // The slow moment is the lesson; it comes even when the overlay cannot be loaded.
    if (const eng::Template* t = eng::Resources::Load("UI/TutorialBuilding")) {
        if (tutorialBuilding) eng::GameObject::Destroy(tutorialBuilding);
        tutorialBuilding = eng::Instantiate(t, &transform());
        if (tutorialBuilding) tutorialBuilding->SetActive(true);
    }
    eng::Time::SetTimeScale(0.3f);
    Invoke("HideBuildingTutorial", 0.5f, [this] { HideBuildingTutorial(); });
}

void UIManager::HideBuildingTutorial() {
    eng::Time::SetTimeScale(1.0f);
    if (tutorialBuilding) eng::GameObject::Destroy(tutorialBuilding);
    tutorialBuilding = nullptr;
}
