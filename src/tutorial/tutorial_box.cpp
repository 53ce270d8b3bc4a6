// The chest tutorial: a highlighted button lifted above a dark blocker, a hand on it.
#include "src/tutorial/tutorial_box.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_find.h"
#include "src/menus/boxes_win.h"
#include "src/menus/main_win.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui_manager.h"

void TutorialBox::Awake() {
    instance = this;
    eng::GameObject* root = &gameObject();
    clickTex = eng::ui::FindPart<eng::GameObject>(root, "clickTex");
    btPanel = eng::ui::FindPart<eng::GameObject>(root, "btPanel");
    bgPanel = eng::ui::FindPart<eng::GameObject>(root, "bgPanel");
    for (eng::GameObject* o : {bgPanel, clickTex, btPanel})
        if (o) o->SetActive(false);
}

void TutorialBox::OnDestroy() {
    // The scene is going: no back key stays held for the next one.
    if (instance == this) {
        instance = nullptr;
        isShowingTutorial = false;
    }
}

TutorialBox* TutorialBox::AddToScene(eng::Transform& parent) {
    const eng::Template* t = eng::Resources::TryLoad("UI/TutorialBox");
    eng::GameObject* go = t ? eng::Instantiate(t, &parent) : nullptr;
    if (!go) {
        eng::Log::Warning("TutorialBox: no overlay \"UI/TutorialBox\"; the first chest is not guided");
        return nullptr;
    }
    auto* tutorial = go->AddComponent<TutorialBox>();
    MainWin::boxTutorialHint = [](eng::GameObject* boxItem, eng::GameObject* staging) {
        if (instance) instance->ShowMainWainClick(boxItem, staging);
    };
    MainWin::boxTutorialShowing = [] { return isShowingTutorial; };
    BoxesWin::boxTutorialShowing = [] { return isShowingTutorial; };
    BoxesWin::boxTutorialReached = [](eng::UIButton* openBt) {
        if (!instance) return;
        instance->OnBoxClick();
        instance->ShowBoxWin(openBt);
    };
    return tutorial;
}

void TutorialBox::PointAt(eng::GameObject* button) {
    if (!clickTex || !button) return;
    clickTex->transform().SetParent(&button->transform(), false);
    clickTex->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    clickTex->SetActive(true);
}

void TutorialBox::HighLight(eng::GameObject* target) {
    if (!target || !btPanel) return;
    objParent_ = target->transform().parent();
    target->SetActive(false);
    // The panel stays in the overlay and the object moves into it where it stands on screen:
    // a panel put inside a window's tree would sort that window's own widgets with it.
    target->transform().SetParent(&btPanel->transform(), true);
    if (bgPanel) bgPanel->SetActive(true);
    btPanel->SetActive(true);
    target->SetActive(true);
}

void TutorialBox::Undo() {
    if (clickTex && clickTex->transform().parent() != &transform()) clickTex->transform().SetParent(&transform(), false);
    if (obj && btPanel && obj->transform().parent() == &btPanel->transform())
        obj->transform().SetParent(objParent_ ? objParent_ : &transform(), true);
}

void TutorialBox::ShowMainWainClick(eng::GameObject* highLightObj, eng::GameObject* clickBt) {
    // Once is enough: a second main-menu showing while it runs keeps the first, and after the
    // first unlock it never comes back.
    if (isShowingTutorial || !highLightObj || !clickBt || !PlayerDataManager::ShouldShowBoxTutorial()) return;
    isShowingTutorial = true;
    obj = highLightObj;
    bt = clickBt;
    PointAt(bt);
    HighLight(obj);
}

void TutorialBox::OnBoxClick() { Undo(); }

void TutorialBox::ShowBoxWin(eng::UIButton* openBt) {
    if (!isShowingTutorial) return;
    // Only a button the player can see and press: else the dark screen would hold them.
    // No chest waits to be unlocked (one is already on its way): nothing is left to teach.
    if (!openBt || !openBt->gameObject().activeInHierarchy()) {
        Finish();
        PlayerDataManager::ShouldShowBoxTutorial(true);
        return;
    }
    obj = bt = &openBt->gameObject();
    openBt_ = openBt;
    openClick_ = openBt->onClick.Add([this] { OnOpenClick(); });
    PointAt(bt);
    HighLight(obj);
}

void TutorialBox::OnOpenClick() {
    if (openBt_ && openClick_) openBt_->onClick.Remove(openClick_);
    openBt_ = nullptr;
    openClick_ = {};
    Finish();
    if (UIManager* ui = UIManager::instance()) ui->ShowTips("Chest is unlocking, come back later to get rewards", 430, 3.0f);
    PlayerDataManager::ShouldShowBoxTutorial(true);
}

void TutorialBox::Finish() {
    Undo();
    for (eng::GameObject* o : {bgPanel, clickTex, btPanel})
        if (o) o->SetActive(false);
    isShowingTutorial = false;
}
