// The finished rewarded video: a gem in the menu, a revive in the run.
#include "src/host/rewarded_ad_receiver.h"

#include "engine/core/log.h"
#include "src/host/android_controller.h"
#include "src/run/global_data.h"
#include "src/save/player_data_manager.h"
#include "src/ui/ui_manager.h"

namespace {
// The load count serves as a stamp for the scene a handler belongs to. Without an engine it is -1
// both when stamped and when compared, so the handler still counts as current.
int SceneLoads() {
    eng::Engine* e = eng::Engine::CurrentOrNull();
    return e ? e->scenes().loadCount() : -1;
}
}  // namespace

RewardedAdReceiver* RewardedAdReceiver::Ensure() {
    if (!instance) eng::GameObject::Create("RewardedAdReceiver")->AddComponent<RewardedAdReceiver>();
    return instance;
}

// Keeps the handler together with the current load count. One set at count 4 is ignored once the
// count reaches 5, so it is not run for a scene that has gone.
void RewardedAdReceiver::SetRunVideoFinished(std::function<void()> handler) {
    onRunVideoFinished_ = std::move(handler);
    handlerSceneLoad_ = SceneLoads();
}

bool RewardedAdReceiver::hasRunVideoFinished() {
    return onRunVideoFinished_ && handlerSceneLoad_ == SceneLoads();
}

void RewardedAdReceiver::Awake() {
    if (instance) {
        surplus_ = true;
        eng::GameObject::DestroySurplus(&gameObject());
        return;
    }
    instance = this;
    eng::GameObject::DontDestroyOnLoad(&gameObject());
    // The bridge must exist and hold the host before the next line asks its question; otherwise
    // the answer would be false.
    AndroidController::Ensure()->TakeActivity();
    AndroidController::CheckOvantAdShow();
}

void RewardedAdReceiver::OnDestroy() {
    if (!surplus_ && instance == this) instance = nullptr;
}

void RewardedAdReceiver::FinishOvantAd(const std::string& arg) {
    (void)arg;
    // Done before the scene is looked at, so the flag is cleared on each path below, including the
    // early returns.
    AndroidController::isOvantAdReady = false;
    int scene = engine().scenes().activeSceneIndex();
    if (scene == GlobalDefine::UI_Scene) {
        // The gem and the window are tested separately, so a missing window does not cost the
        // player the gem.
        if (PlayerDataManager* m = PlayerDataManager::instance)
            m->GemNum(m->GemNum() + 1);
        else
            eng::Log::Warning("Rewarded video finished with no player record: no gem");
        UIManager* ui = UIManager::instance();
        if (ui && ui->infoWin)
            ui->ShowPopWin(ui->infoWin);
        else
            eng::Log::Warning("Rewarded video finished with no info window to show");
        return;
    }
    if (scene == GlobalDefine::Loading_Scene) return;  // between scenes nothing is waiting for it
    // Asked before the move, because the test also needs the stored handler to be set.
    bool live = hasRunVideoFinished();
    std::function<void()> handler = std::move(onRunVideoFinished_);
    // A moved-from std::function has no guaranteed state, so it is emptied by hand. Doing this
    // before the call makes the handler good for one video and lets it register a successor; a
    // stale handler is dropped here too.
    onRunVideoFinished_ = nullptr;
    if (live) handler();
}
