// The bridge to the host the game runs beside: one persistent object kept across scene loads
// (a second one removes itself). Each static call goes to the host it took at creation; with
// none it does nothing and answers its default.
//
//   AndroidController::SetHost(std::make_unique<DesktopHost>(dataFolder));  // start-up
//   RewardedAdReceiver::Ensure();        // a scene's controller: the bridge and the receiver
//   if (AndroidController::isOvantAdReady) AndroidController::PlayOvantAd();
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "src/host/host.h"

class AndroidController : public eng::Component {
public:
    static inline AndroidController* instance = nullptr;
    // What the host answered to "CanOvantAdsOnThisVersion" (asked once at start).
    static inline bool canShowOvantAds = false;
    // What the host last answered to "IsOvantAdReady"; cleared when a video finishes.
    static inline bool isOvantAdReady = false;

    // The process's host, taken by the bridge when it is created (null: no host).
    static void SetHost(std::unique_ptr<Host> host);
    static Host* processHost();
    // The bridge, created (persistent, named "AndroidController") when there is none.
    static AndroidController* Ensure();
    // The host this bridge calls, or null.
    Host* activity() const { return activity_; }
    // Makes sure the bridge holds the process's host (taken again if it was set later).
    void TakeActivity();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static bool IsConnectServer();
    static int GetLoginDay();
    static void OnGetBonus();
    static void showMoreGames();
    static void Rating();
    static void HideLoading();
    static void SetAlarm(bool hasUnOpenBox, int boxOpenTime, int nextDayMin, int saleNearMin);
    static void FlurryLog(const std::string& event, const std::string& key, const std::string& value);
    static void FlurryLog(const std::string& event);
    static bool CheckOvantAdShow();
    static bool CheckOvantAdReady();
    static void PlayOvantAd();

private:
    static Host* Active();
    void CallGame(const std::string& method, const std::string& arg);
    Host* activity_ = nullptr;
    bool surplus_ = false;
};
