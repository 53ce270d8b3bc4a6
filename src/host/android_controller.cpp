// The host bridge: the process's host, the persistent bridge object and its static calls.
#include "src/host/android_controller.h"

#include "engine/core/log.h"
#include "src/host/rewarded_ad_receiver.h"
#include "src/ui/device_util.h"

namespace {
// Owns the host apart from any bridge, so SetHost can run before the bridge exists. The bridge
// keeps just a raw pointer into this holder.
std::unique_ptr<Host>& ProcessHost() {
    static std::unique_ptr<Host> host;
    return host;
}
}  // namespace

void AndroidController::SetHost(std::unique_ptr<Host> host) {
    // The assignment below destroys the old host, so the bridge lets go of its pointer first.
    if (instance && instance->activity_ == ProcessHost().get()) instance->activity_ = nullptr;
    ProcessHost() = std::move(host);
    // A living bridge switches to the new host at once; with no bridge yet, Awake picks the host
    // up later.
    if (instance) instance->TakeActivity();
}

Host* AndroidController::processHost() { return ProcessHost().get(); }

AndroidController* AndroidController::Ensure() {
    if (instance) return instance;
    eng::GameObject* go = eng::GameObject::Create("AndroidController");
    // Awake sets instance, and the return below counts on that having happened when AddComponent
    // comes back: RewardedAdReceiver uses the result without a null test.
    go->AddComponent<AndroidController>();
    return instance;
}

void AndroidController::TakeActivity() {
    activity_ = ProcessHost().get();
    if (!activity_) return;
    // The hook captures this bridge, which is why OnDestroy has to clear it. Calling TakeActivity
    // again just overwrites both hooks.
    activity_->callGame = [this](const std::string& method, const std::string& arg) { CallGame(method, arg); };
    activity_->frameNow = [] { return eng::Time::frameCount(); };
}

void AndroidController::Awake() {
    if (instance) {
        // Marks the second copy, so that its OnDestroy leaves the first bridge's instance and host
        // hooks alone.
        surplus_ = true;
        eng::GameObject::DestroySurplus(&gameObject());
        return;
    }
    instance = this;
    eng::GameObject::DontDestroyOnLoad(&gameObject());
    DeviceUtil::Init();
    TakeActivity();
}

void AndroidController::Update() {
    // A host's timed work advances only through this call; the scripted video, for one, finishes
    // inside Tick.
    if (activity_) activity_->Tick(eng::Time::frameCount());
}

void AndroidController::OnDestroy() {
    if (surplus_ || instance != this) return;
    instance = nullptr;
    // The host outlives the bridge: it must not call back into a bridge that is gone.
    if (activity_) {
        activity_->callGame = nullptr;
        activity_->frameNow = nullptr;
    }
}

void AndroidController::CallGame(const std::string& method, const std::string& arg) {
    // Host calls are matched by exact name. The argument is passed on unread, and an unknown name
    // ends in a warning.
    if (method == "FinishOvantAd") {
        if (RewardedAdReceiver::instance)
            RewardedAdReceiver::instance->FinishOvantAd(arg);
        else
            eng::Log::Warning("Host called FinishOvantAd with no receiver");
        return;
    }
    eng::Log::Warning("Host called unknown method \"{}\"", method);
}

// The static calls below fetch their host here, so one null test covers both a missing bridge and
// a bridge without a host.
Host* AndroidController::Active() { return instance ? instance->activity_ : nullptr; }

bool AndroidController::IsConnectServer() {
    Host* h = Active();
    return h ? h->IsConnectServer() : false;
}

int AndroidController::GetLoginDay() {
    Host* h = Active();
    // With no host the answer is -1, the same value the hosts give when no login day is due.
    return h ? h->GetLoginDay() : -1;
}

void AndroidController::OnGetBonus() {
    if (Host* h = Active()) h->OnGetBonus();
}

void AndroidController::showMoreGames() {
    if (Host* h = Active()) h->MoreGames();
}

void AndroidController::Rating() {
    if (Host* h = Active()) h->Rate();
}

void AndroidController::HideLoading() {
    if (Host* h = Active()) h->HideLoading();
}

void AndroidController::SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin) {
    if (Host* h = Active()) h->SetAlarm(hasUnOpenBox, boxOpenTime, nextDayMin, saleNearMin);
}

void AndroidController::FlurryLog(const std::string& event, const std::string& key, const std::string& value) {
    if (Host* h = Active()) h->FlurryLog(event, key, value);
}

void AndroidController::FlurryLog(const std::string& event) {
    if (Host* h = Active()) h->FlurryLogEvent(event);
}

bool AndroidController::CheckOvantAdShow() {
    Host* h = Active();
    // The answer is also kept in the static field, so other code can read it without a host call.
    // Losing the host turns it back to false at the next check.
    canShowOvantAds = h ? h->CanOvantAdsOnThisVersion() : false;
    return canShowOvantAds;
}

bool AndroidController::CheckOvantAdReady() {
    Host* h = Active();
    // FinishOvantAd clears this field, so a further video shows up as ready only after another
    // call here.
    isOvantAdReady = h ? h->IsOvantAdReady() : false;
    return isOvantAdReady;
}

void AndroidController::PlayOvantAd() {
    if (Host* h = Active()) h->PlayOvantAds();
}
